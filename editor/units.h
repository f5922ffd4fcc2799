#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// The line's text as the editor reads it, in units: what a key moves over
// or erases whole. A unit is a UTF-8 character with the zero-width marks
// that follow it (which the terminal puts in its cell), a control
// character alone (shown as ^X, so no mark joins it), or a byte that
// begins no character. Each unit takes the columns that Unicode's data
// gives its character (unicode_width.h); a tab takes those to the next
// stop. Free functions of the text, so that every part of the editor reads
// it alike. Offsets are bytes, at a unit's start unless said otherwise.

// Columns between tab stops.
inline constexpr int tabStop = 8;

// The column of the first tab stop after `column`.
constexpr int nextTabStop(int column) { return (column / tabStop + 1) * tabStop; }

// A C0 control character or DEL.
constexpr bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A blank: what separates the Windows console's words.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Printable ASCII: one byte, one column, one character.
constexpr bool isPrintable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// Columns of the character that begins at `at`, drawn anywhere but at a
// tab: a byte that begins no character shows as one cell.
int characterColumns(std::string_view text, std::size_t at);

// Whether a zero-width character begins at `at`: a mark that the terminal
// puts in the cell of the character before it.
bool isMark(std::string_view text, std::size_t at);

// Whether the unit at `at` is printable ASCII alone: a printable byte that
// no mark follows (what follows is ASCII, or nothing).
bool isPlainAt(std::string_view text, std::size_t at);

// The end of the unit at `at`; the text's end for `at` past it.
std::size_t unitAfter(std::string_view text, std::size_t at);

// The start of the unit that ends at `at`, which is greater than 0.
std::size_t unitBefore(std::string_view text, std::size_t at);

// Columns of the unit at `at` drawn at `column` of the row: a tab's to the
// next stop, a control character's two (^X) where `echoControl` shows it
// so and none otherwise, the character's for any other; its marks take
// none.
int unitColumns(std::string_view text, std::size_t at, int column, bool echoControl);

// How many bytes of printable ASCII begin at `at`, up to `most`: each a
// unit and a column, but that a mark may follow the last.
std::size_t plainRun(std::string_view text, std::size_t at, std::size_t most);

// How many bytes of printable ASCII end at `at`, up to `most`: each a unit
// of one column, as the unit before them ends at a unit's start.
std::size_t plainRunBefore(std::string_view text, std::size_t at, std::size_t most);

}  // namespace console
