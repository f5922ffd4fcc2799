// Fuzz target for number entry: arbitrary bytes, handed to the reader in
// small chunks, must be read exactly as the independent model of the entry
// rules (entry_model.h) reads them: the characters consumed, the value bit
// for bit, and what each read found.
//
// The first byte picks readNumber alone or readEntry (with its recovery)
// and the chunk sizes; the rest is the input.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "chunks.h"
#include "entry.h"
#include "entry_model.h"
#include "streams.h"

namespace {

std::uint64_t bitsOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

bool sameBits(double a, double b) { return bitsOf(a) == bitsOf(b); }

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool enter = (data[0] & 1) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  chunks::feed(input, 1 + (data[0] >> 1) % 8);

  console::InputBuffer buffer(chunks::source());
  double value = -1.5;
  std::size_t at = 0;
  // Reads go on to the end of input, or until one takes nothing.
  for (int reads = 0; reads < 64; ++reads) {
    const model::Outcome expected =
        enter ? model::enter(input, at, value) : model::read(input, at, value);
    const console::Found found =
        enter ? console::readEntry(buffer, value) : console::readNumber(buffer, value);
    const bool taken = found == console::Found::number;
    check(found == (taken          ? console::Found::number
                    : expected.eof ? console::Found::endOfInput
                                   : console::Found::noNumber));
    const std::size_t consumed = chunks::handedOut() - static_cast<std::size_t>(buffer.in_avail());
    check(taken == expected.taken);
    check(sameBits(value, expected.value));
    check(consumed == expected.end);
    if (consumed == at && !taken) break;
    at = consumed;
  }
  return 0;
}
