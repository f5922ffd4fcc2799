// Fuzz target for number entry: arbitrary bytes, handed to the reader in
// small chunks, must be read exactly as an independent model of the entry
// rules reads them: the characters consumed, the value bit for bit, and
// the stream's state after each read.
//
// The first byte picks readNumber alone or enterNumber (with its recovery)
// and the chunk sizes; the rest is the input.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>

#include "numbers.h"
#include "streams.h"

namespace {

// ---- The model: the rules, read off plainly over a whole string ----

struct Outcome {
  std::size_t end = 0;  // position after the read
  bool taken = false;
  double value = 0.0;
  bool eof = false;
  bool fail = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// One read from position `at` of `s`, by the rules.
Outcome modelRead(std::string_view s, std::size_t at, double value) {
  Outcome out;
  out.value = value;
  std::size_t i = s.find_first_not_of(std::string_view(" \t\n\r\v\f"), at);
  if (i == std::string_view::npos) {
    out.end = s.size();
    out.eof = out.fail = true;
    return out;
  }
  const std::size_t first = i;
  if (isSign(s[i])) ++i;
  const std::size_t integer = i;
  i = skipDigits(s, i);
  std::size_t digits = i - integer;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fraction = ++i;
    i = skipDigits(s, i);
    digits += i - fraction;
  }
  if (digits > 0 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && isSign(s[i])) ++i;
    i = skipDigits(s, i);
  }
  out.end = i;
  out.eof = i == s.size();

  // strtod in the classic locale (never changed here) takes the longest
  // leading number of the text; a result of 0 or infinity with ERANGE is
  // out of range, a subnormal with ERANGE is a value.
  const std::string text(s.substr(first, i - first));
  char* stop = nullptr;
  errno = 0;
  const double converted = std::strtod(text.c_str(), &stop);
  const bool range = errno == ERANGE && (converted == 0.0 || std::isinf(converted));
  if (stop == text.c_str() || range) {
    out.fail = true;
    return out;
  }
  out.taken = true;
  out.value = converted;
  return out;
}

// enterNumber's recovery on top of a read.
Outcome modelEnter(std::string_view s, std::size_t at, double value) {
  Outcome out = modelRead(s, at, value);
  if (!out.taken && !out.eof) {
    const std::size_t line = s.find('\n', out.end);
    out.end = line == std::string_view::npos ? s.size() : line + 1;
  }
  out.eof = out.fail = false;
  return out;
}

// ---- The reader under test, fed in chunks ----

std::string_view input;
std::size_t handedOut = 0;
std::size_t chunk = 1;

std::ptrdiff_t readChunk(char* bytes, std::size_t count) {
  const std::size_t size = std::min({count, chunk, input.size() - handedOut});
  std::memcpy(bytes, input.data() + handedOut, size);
  handedOut += size;
  return static_cast<std::ptrdiff_t>(size);
}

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
  chunk = 1 + (data[0] >> 1) % 8;
  input = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
  handedOut = 0;

  console::InputBuffer buffer(readChunk);
  std::istream in(&buffer);
  double value = -1.5;
  std::size_t at = 0;
  // A failed plain read is final, so one read past the first failure
  // checks that it fails at once; entries go on to the end of input.
  for (int reads = 0; reads < 64; ++reads) {
    const bool wasGood = in.good();
    const Outcome expected = enter     ? modelEnter(input, at, value)
                             : wasGood ? modelRead(input, at, value)
                                       : Outcome{at, false, value, in.eof(), true};
    const bool taken = enter ? console::enterNumber(in, value) : console::readNumber(in, value);
    const std::size_t consumed = handedOut - static_cast<std::size_t>(buffer.in_avail());
    check(taken == expected.taken);
    check(sameBits(value, expected.value));
    check(consumed == expected.end);
    check(in.eof() == expected.eof);
    check(in.fail() == expected.fail);
    at = consumed;
    if (!wasGood || (enter && at == input.size() && !taken)) break;
  }
  return 0;
}
