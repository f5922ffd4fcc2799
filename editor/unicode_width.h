#pragma once

namespace console {

// The Unicode version whose character database the tables were generated
// from: the newest age that its DerivedAge gives a character.
extern const char* const unicodeVersion;

// Columns that the code point `code` takes on a terminal, by the Unicode
// Character Database (tools/unicode_tables.py says how): 0 for marks that
// combine with the character before and for format characters, 2 for East
// Asian wide and fullwidth ones, 1 for every other, controls included.
[[nodiscard]] int columnsOf(char32_t code);

// Whether terminals draw a code point in other columns than columnsOf
// gives; a cluster with such a character in it is measured on the
// terminal itself where it can be (width_probes.h).
enum class WidthVariance : unsigned char {
  none,       // every terminal draws it so
  ambiguous,  // East Asian ambiguous: one column, or two where the terminal's users want
  other,      // a joiner, selector or modifier of emoji, a flag's letter, or newer than
              // many a terminal's tables: terminals join it to what it follows, or not
};
[[nodiscard]] WidthVariance widthVarianceOf(char32_t code);

// Whether a terminal draws nothing of `code`, or acts on it: a default
// ignorable code point (a zero width space, a joiner, a selector, a
// bidirectional mark, ...) or a C1 control. The row shows it in a form of
// its own where it has no part in the character before it.
[[nodiscard]] bool showsNothing(char32_t code);

}  // namespace console
