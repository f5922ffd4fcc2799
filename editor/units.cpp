#include "units.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "unicode_width.h"
#include "utf8.h"

namespace console {
namespace {

using Byte = unsigned char;

Byte byteOf(char c) { return static_cast<Byte>(c); }

// Whether the eight bytes at `bytes` are all printable ASCII, tested at
// once: each below 0x80, at least 0x20 (adding 0x60 sets its top bit) and
// not 0x7F (adding 1 leaves its top bit clear); below 0x80, no addition
// carries into the next byte.
bool allPrintable(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  constexpr std::uint64_t tops = 0x8080808080808080U;
  return (word & tops) == 0 && ((word + 0x6060606060606060U) & tops) == tops &&
         ((word + 0x0101010101010101U) & tops) == 0;
}

}  // namespace

int characterColumns(std::string_view text, std::size_t at) {
  const std::size_t length = characterLength(text, at);
  return length == 1 ? 1 : columnsOf(decode(text.substr(at, length)));
}

bool isMark(std::string_view text, std::size_t at) {
  return characterLength(text, at) > 1 && characterColumns(text, at) == 0;
}

bool isPlainAt(std::string_view text, std::size_t at) {
  return isPrintable(byteOf(text[at])) && (at + 1 == text.size() || byteOf(text[at + 1]) < 0x80);
}

std::size_t unitAfter(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  if (isPlainAt(text, at)) return at + 1;
  std::size_t end = at + characterLength(text, at);
  if (isControl(byteOf(text[at]))) return end;  // shown as ^X: no mark goes with it
  while (end < text.size() && isMark(text, end)) end += characterLength(text, end);
  return end;
}

std::size_t unitBefore(std::string_view text, std::size_t at) {
  if (byteOf(text[at - 1]) < 0x80) return at - 1;  // ASCII, which no mark is
  std::size_t start = characterBefore(text, at);
  while (start > 0 && isMark(text, start)) {
    const std::size_t before = characterBefore(text, start);
    if (isControl(byteOf(text[before]))) break;
    start = before;
  }
  return start;
}

int unitColumns(std::string_view text, std::size_t at, int column, bool echoControl) {
  const Byte c = byteOf(text[at]);
  if (c == '\t') return nextTabStop(column) - column;
  if (isControl(c)) return echoControl ? 2 : 0;
  return characterColumns(text, at);
}

std::size_t plainRun(std::string_view text, std::size_t at, std::size_t most) {
  const std::size_t end = std::min(text.size(), at + most);
  std::size_t next = at;
  while (next + 8 <= end && allPrintable(text.data() + next)) next += 8;
  while (next < end && isPrintable(byteOf(text[next]))) ++next;
  return next - at;
}

std::size_t plainRunBefore(std::string_view text, std::size_t at, std::size_t most) {
  std::size_t start = at;
  const std::size_t stop = at - std::min(at, most);
  while (start >= stop + 8 && allPrintable(text.data() + start - 8)) start -= 8;
  while (start > stop && isPrintable(byteOf(text[start - 1]))) --start;
  return at - start;
}

}  // namespace console
