#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// UTF-8 as the line holds it: whole, well-formed characters, and bytes
// that begin none, each of which stands alone.

// A byte of text, as the rules of UTF-8 read it: unsigned.
using Byte = unsigned char;

// `c` as a Byte.
constexpr Byte byteOf(char c) { return static_cast<Byte>(c); }

// The continuation bytes that a UTF-8 lead byte announces; 0 for ASCII and
// for every byte that leads no character.
int continuationsOf(unsigned char c);

// Whether `c` continues a UTF-8 character.
constexpr bool isContinuation(unsigned char c) { return (c & 0xc0U) == 0x80U; }

// The bytes of the character that begins at `at`: 2 to 4 for a whole,
// well-formed UTF-8 character (no overlong form, no surrogate, nothing past
// U+10FFFF), 1 for any other byte.
std::size_t characterLength(std::string_view text, std::size_t at);

// The code point of a whole UTF-8 character of two to four bytes, as
// characterLength finds them.
char32_t decode(std::string_view character);

// Code point `code` in UTF-8; U+FFFD for one past U+10FFFF or a
// surrogate, which UTF-8 has not.
std::string utf8Of(char32_t code);

// The start of the character that ends at `at`, which is past a
// character's end: of a whole character of two to four bytes, or of the
// byte before `at`, which then stands alone. Looks back three bytes at most.
std::size_t characterBefore(std::string_view text, std::size_t at);

}  // namespace console
