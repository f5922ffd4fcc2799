#include "units.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphemes.h"
#include "unicode_classes.h"
#include "unicode_width.h"
#include "utf8.h"

namespace console {
namespace {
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

bool isText(std::string_view key) {
  const Byte first = byteOf(key[0]);
  if (isControl(first)) return false;
  // U+0080 to U+009F, the C1 controls, in UTF-8.
  return !(first == 0xc2 && key.size() >= 2 && byteOf(key[1]) < 0xa0);
}

int characterColumns(std::string_view text, std::size_t at) {
  const std::size_t length = characterLength(text, at);
  return length == 1 ? 1 : columnsOf(decode(text.substr(at, length)));
}

bool isPlainAt(std::string_view text, std::size_t at) {
  return isPrintable(byteOf(text[at])) && (at + 1 == text.size() || byteOf(text[at + 1]) < 0x80);
}

std::size_t unitAfter(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  if (isPlainAt(text, at)) return at + 1;
  return clusterEnd(text, at);
}

std::size_t unitBefore(std::string_view text, std::size_t at) {
  // Printable ASCII after ASCII, or at the start, is a unit of its own:
  // only CR LF and a prepended character join what follows them.
  if (isPrintable(byteOf(text[at - 1])) && (at == 1 || byteOf(text[at - 2]) < 0x80)) return at - 1;
  return clusterStart(text, at);
}

bool isUnitEdge(std::string_view text, std::size_t at) {
  std::size_t edge = 0;
  while (edge < at) edge = unitAfter(text, edge);
  return edge == at;
}

bool joinsTheUnitBefore(std::string_view text, std::size_t at, std::string_view added) {
  if (at == 0 || added.empty()) return false;
  const std::size_t start = unitBefore(text, at);
  std::string joined(text.substr(start, at - start));
  joined += added;
  return clusterEnd(joined, 0) > at - start;
}

bool isWordUnit(std::string_view text, std::size_t at, const Charset* charset) {
  const Byte c = byteOf(text[at]);
  if (c < 0x80) {
    const auto lower = static_cast<Byte>(c | 0x20U);
    return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
  }
  const std::size_t length = characterLength(text, at);
  if (length == 1) return false;
  const char32_t code = decode(text.substr(at, length));
  return charset != nullptr ? charset->isWordCharacter(code) : wordClassOf(code) == WordClass::word;
}

std::string inUtf8(std::string_view key, const Charset& charset) {
  if (byteOf(key[0]) < 0x80 || charset.read(key) != Charset::Read::whole) return std::string(key);
  return utf8Of(charset.decode(key));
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
  // A character before the run may be a prepended one, whose unit the
  // run's first byte ends.
  if (start > 0 && start < at && byteOf(text[start - 1]) >= 0x80) ++start;
  return at - start;
}

}  // namespace console
