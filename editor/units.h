#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "charset.h"

namespace console {

// The line's text as the editor reads it, in units: what a key moves over
// or erases whole. A unit is an extended grapheme cluster (graphemes.h): a
// character with the marks, joiners and selectors that go with it, a flag,
// an emoji sequence, a Hangul syllable of jamo, an Indic conjunct; a
// control character alone (or CR LF); or a byte that begins no whole
// character. Free functions of the text in UTF-8, so that every part of
// the editor reads it alike; offsets are bytes, at a unit's start unless
// said otherwise. How a unit is shown, and in how many columns, is the
// row's business (appearance.h).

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

// Whether `key`, a whole key, is text to put in the line: not a control
// character, C0 or C1, nor a sequence that begins with one.
bool isText(std::string_view key);

// Columns of the character that begins at `at`, alone, anywhere but at a
// tab: a byte that begins no character shows as one cell.
int characterColumns(std::string_view text, std::size_t at);

// Whether the unit at `at` is printable ASCII alone: a printable byte that
// nothing non-ASCII follows (which could be a mark of it).
bool isPlainAt(std::string_view text, std::size_t at);

// The end of the unit at `at`; the text's end for `at` past it.
std::size_t unitAfter(std::string_view text, std::size_t at);

// The start of the unit that ends at `at`, which is greater than 0.
std::size_t unitBefore(std::string_view text, std::size_t at);

// Whether `at` is where one unit ends and the next begins (or the text's
// start or end). Reads the text from its start.
bool isUnitEdge(std::string_view text, std::size_t at);

// Whether `added`, put into `text` at `at` (a unit's edge), goes with the
// unit before it, as a mark or a joiner or a selector does.
bool joinsTheUnitBefore(std::string_view text, std::size_t at, std::string_view added);

// Whether the unit at `at` is of a word of letters and digits, as its
// first character is: General_Category L* or N*, or where the terminal's
// set is `charset`, as its C library says.
bool isWordUnit(std::string_view text, std::size_t at, const Charset* charset = nullptr);

// `key`, a whole character of the terminal's `charset` (or a byte that
// begins none), in UTF-8: the line's own text.
std::string inUtf8(std::string_view key, const Charset& charset);

// How many bytes of printable ASCII begin at `at`, up to `most`: each a
// unit and a column, but that a mark may follow the last.
std::size_t plainRun(std::string_view text, std::size_t at, std::size_t most);

// How many bytes of printable ASCII end at `at`, up to `most`, each a unit
// of one column: not the first of the run where a character before it
// might take it into its unit.
std::size_t plainRunBefore(std::string_view text, std::size_t at, std::size_t most);

}  // namespace console
