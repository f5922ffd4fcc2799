/*
 * Reads and writes UTF-8 one character at a time. characterLength checks a character forward from
 * its lead byte, and characterBefore walks back over continuation bytes and confirms the result
 * with characterLength. decode turns a checked character into its code point, and utf8Of encodes a
 * code point. A byte that fails the check counts as a one-byte character, so every offset moves
 * forward.
 */
#include "utf8.h"

namespace console {

int continuationsOf(unsigned char c) {
  // 0xC0 and 0xC1 could only lead overlong two-byte forms, and 0xF5 up only code points past
  // U+10FFFF, so they lead nothing.
  if (c >= 0xc2 && c <= 0xdf) return 1;
  if (c >= 0xe0 && c <= 0xef) return 2;
  if (c >= 0xf0 && c <= 0xf4) return 3;
  return 0;
}

std::size_t characterLength(std::string_view text, std::size_t at) {
  const Byte lead = byteOf(text[at]);
  const auto more = static_cast<std::size_t>(continuationsOf(lead));
  // A lead whose continuations would run past the text's end stands alone.
  if (more == 0 || text.size() - at <= more) return 1;
  const Byte second = byteOf(text[at + 1]);
  // The second byte's range rules out overlong forms (E0 needs A0 up, F0 needs 90 up), surrogates
  // (ED stops at 9F) and code points past U+10FFFF (F4 stops at 8F).
  const Byte low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
  const Byte high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
  if (second < low || second > high) return 1;
  for (std::size_t i = 2; i <= more; ++i) {
    if (!isContinuation(byteOf(text[at + i]))) return 1;
  }
  return more + 1;
}

char32_t decode(std::string_view character) {
  // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For
  // C3 A9 the lead gives 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t code = byteOf(character[0]) & (0x7fU >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i) {
    code = (code << 6U) | (byteOf(character[i]) & 0x3fU);
  }
  return code;
}

std::string utf8Of(char32_t code) {
  if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) code = 0xfffd;
  std::string text;
  const auto byte = [&text](char32_t b) { text.push_back(static_cast<char>(b)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xc0U | (code >> 6U));
    byte(0x80U | (code & 0x3fU));
  } else if (code < 0x10000) {
    byte(0xe0U | (code >> 12U));
    byte(0x80U | ((code >> 6U) & 0x3fU));
    byte(0x80U | (code & 0x3fU));
  } else {
    byte(0xf0U | (code >> 18U));
    byte(0x80U | ((code >> 12U) & 0x3fU));
    byte(0x80U | ((code >> 6U) & 0x3fU));
    byte(0x80U | (code & 0x3fU));
  }
  return text;
}

std::size_t characterBefore(std::string_view text, std::size_t at) {
  std::size_t start = at - 1;
  for (int back = 0; back < 3 && start > 0 && isContinuation(byteOf(text[start])); ++back) {
    --start;
  }
  // The walk back only finds a candidate; a stray continuation byte fails the length check and
  // stands alone.
  return characterLength(text, start) == at - start ? start : at - 1;
}

}  // namespace console
