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

}  // namespace console
