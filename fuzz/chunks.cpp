/*
 * Hands a fed byte string out in reads of at most a chosen size. The input, the chunk size and the
 * count handed out live at namespace scope, shared by read, the Source from source() and
 * handedOut; feed resets all three.
 */
#include "chunks.h"

#include <algorithm>
#include <cstring>

namespace chunks {
namespace {

std::string_view input;
std::size_t chunk = 1;
std::size_t given = 0;

}  // namespace

void feed(std::string_view bytes, std::size_t size) {
  input = bytes;
  chunk = size;
  given = 0;
}

std::ptrdiff_t read(char* bytes, std::size_t count) {
  // At the end of the input, size is 0, so memcpy copies nothing and read returns 0.
  const std::size_t size = std::min({count, chunk, input.size() - given});
  std::memcpy(bytes, input.data() + given, size);
  given += size;
  return static_cast<std::ptrdiff_t>(size);
}

console::Source& source() {
  struct Chunks final : console::Source {
    std::ptrdiff_t read(char* bytes, std::size_t count) override {
      return chunks::read(bytes, count);
    }
  };
  // One static Source for the whole process; it always reads whatever was fed last.
  static Chunks chunks;
  return chunks;
}

std::size_t handedOut() { return given; }

}  // namespace chunks
