#include "numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <limits>
#include <ostream>
#include <streambuf>
#include <system_error>

// The standard library's conversions where it has them for double, and
// portable ones otherwise; QUADRATO_PORTABLE_CONVERSIONS picks the portable
// ones anyway, so that their tests run on every build.
#if defined(QUADRATO_HAVE_FROM_CHARS_DOUBLE) && !defined(QUADRATO_PORTABLE_CONVERSIONS)
#define QUADRATO_USE_FROM_CHARS 1
#else
#define QUADRATO_USE_FROM_CHARS 0
#endif
#if defined(QUADRATO_HAVE_TO_CHARS_DOUBLE) && !defined(QUADRATO_PORTABLE_CONVERSIONS)
#define QUADRATO_USE_TO_CHARS 1
#else
#define QUADRATO_USE_TO_CHARS 0
#endif

namespace console {
namespace {

using Traits = std::char_traits<char>;

bool isEntrySpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

bool isSign(int c) { return c == '+' || c == '-'; }

// Correct rounding of a decimal text to a double never needs more
// significant digits than this; past them only whether a dropped digit
// was nonzero matters.
constexpr std::size_t keptDigits = 768;
// An exponent text saturates at this magnitude, which no count of digits
// in a text can offset.
constexpr std::int64_t exponentLimit = 100'000'000'000'000'000;
// Past this magnitude of decimal exponent every nonzero text is out of a
// double's range, whatever its digits.
constexpr std::int64_t scaleLimit = 100'000;

// A number text as rounding needs it, in constant space whatever the
// text's length: value = 0.digits × 10^(point + exponent), leading zeros
// folded into `point`, and digits past keptDigits into `droppedNonzero`.
struct Decimal {
  bool negative = false;
  bool sawDigit = false;
  bool droppedNonzero = false;
  std::size_t count = 0;
  std::int64_t point = 0;
  std::int64_t exponent = 0;
  std::array<char, keptDigits> digits;  // only the first `count` are read
};

void takeDigit(Decimal& number, char digit, bool afterPoint) {
  number.sawDigit = true;
  if (number.count == 0 && digit == '0') {  // a leading zero
    if (afterPoint) --number.point;
    return;
  }
  if (!afterPoint) ++number.point;
  if (number.count < keptDigits) {
    number.digits[number.count++] = digit;
  } else if (digit != '0') {
    number.droppedNonzero = true;
  }
}

// Collects the longest text of the number shape from `buf` into `number`,
// consuming exactly what it takes. Returns false when the input ended.
bool collectNumber(std::streambuf& buf, Decimal& number) {
  int c = buf.sgetc();
  if (isSign(c)) {
    number.negative = c == '-';
    c = buf.snextc();
  }
  for (bool afterPoint = false;; c = buf.snextc()) {
    if (isDigit(c)) {
      takeDigit(number, Traits::to_char_type(c), afterPoint);
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  if (number.sawDigit && (c == 'e' || c == 'E')) {
    c = buf.snextc();
    const bool negative = c == '-';
    if (isSign(c)) c = buf.snextc();
    std::int64_t exponent = 0;
    for (; isDigit(c); c = buf.snextc()) {
      if (exponent < exponentLimit) exponent = exponent * 10 + (c - '0');
    }
    number.exponent = negative ? -exponent : exponent;
  }
  return !Traits::eq_int_type(c, Traits::eof());
}

// The decimal exponent of the value's first digit, saturated.
std::int64_t scale(const Decimal& number) {
  return std::clamp(number.point + number.exponent, -scaleLimit, scaleLimit);
}

// The significant digits, with one nonzero digit standing for all those
// dropped: a text as long as rounding needs, rounded the same way.
char* appendDigits(char* out, const Decimal& number) {
  out = std::copy_n(number.digits.data(), number.count, out);
  if (number.droppedNonzero) *out++ = '1';
  return out;
}

// Longest text the conversions below build.
constexpr std::size_t convertedText = keptDigits + 32;

#if QUADRATO_USE_FROM_CHARS
// from_chars reports both overflow and underflow to zero as out of range,
// and keeps subnormals.
bool convertDigits(const Decimal& number, double& value) {
  std::array<char, convertedText> text;
  char* end = text.data();
  if (number.negative) *end++ = '-';
  *end++ = '0';
  *end++ = '.';
  end = appendDigits(end, number);
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size(), scale(number)).ptr;
  return std::from_chars(text.data(), end, value).ec == std::errc();
}
#else
// strtod, for a library without from_chars for double. The text has no
// decimal point, the one part of a number that the C locale could change.
// strtod flags a subnormal with ERANGE as well: only zero and infinity,
// from digits that are not all zero, are out of range.
bool convertDigits(const Decimal& number, double& value) {
  std::array<char, convertedText> text;
  char* end = text.data();
  if (number.negative) *end++ = '-';
  char* const digits = end;
  end = appendDigits(end, number);
  const std::int64_t count = end - digits;
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size() - 1, scale(number) - count).ptr;
  *end = '\0';
  const double result = std::strtod(text.data(), nullptr);
  if (result == 0.0 || std::isinf(result)) return false;
  value = result;
  return true;
}
#endif

// The value of the longest leading part of the collected text that is a
// number. Fails on no number, and on a magnitude a double cannot hold.
bool convertNumber(const Decimal& number, double& value) {
  if (!number.sawDigit) return false;
  if (number.count == 0) {  // zero, with any exponent
    value = number.negative ? -0.0 : 0.0;
    return true;
  }
  return convertDigits(number, value);
}

#if !QUADRATO_USE_TO_CHARS
// "%g" laid out by hand from the six digits and the exponent that "%.5e"
// rounds to, so that no locale's decimal point can come in.
char* formatGeneral(char* out, double value) {
  if (std::isnan(value) || std::isinf(value)) {
    if (std::signbit(value)) *out++ = '-';
    return std::copy_n(std::isnan(value) ? "nan" : "inf", 3, out);
  }
  std::array<char, 32> scientific{};
  std::snprintf(scientific.data(), scientific.size(), "%.5e", value);
  std::array<char, 6> digits{};
  std::size_t count = 0;
  const char* c = scientific.data();
  for (; *c != 'e'; ++c) {
    if (isDigit(*c)) digits[count++] = *c;
  }
  const auto exponent = static_cast<int>(std::strtol(c + 1, nullptr, 10));

  if (std::signbit(value)) *out++ = '-';
  std::size_t shown = count;  // trailing zeros dropped
  while (shown > 1 && digits[shown - 1] == '0') --shown;
  if (exponent < -4 || exponent >= 6) {
    *out++ = digits[0];
    if (shown > 1) {
      *out++ = '.';
      out = std::copy_n(digits.data() + 1, shown - 1, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 3, magnitude).ptr;
  }
  if (exponent < 0) {  // 0.000ddd
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy_n(digits.data(), shown, out);
  }
  const auto integer = static_cast<std::size_t>(exponent) + 1;
  out = std::copy_n(digits.data(), integer, out);
  if (shown > integer) {
    *out++ = '.';
    out = std::copy_n(digits.data() + integer, shown - integer, out);
  }
  return out;
}
#endif

}  // namespace

char* formatNumber(char* out, double value) {
#if QUADRATO_USE_TO_CHARS
  return std::to_chars(out, out + maxNumberText, value, std::chars_format::general, 6).ptr;
#else
  return formatGeneral(out, value);
#endif
}

void writeNumber(std::ostream& out, double value) {
  char text[maxNumberText]{};
  out.write(text, formatNumber(text, value) - text);
}

bool readNumber(std::istream& in, double& value) {
  if (!in.good()) {
    in.setstate(std::ios_base::failbit);
    return false;
  }
  std::streambuf& buf = *in.rdbuf();
  int c = buf.sgetc();
  while (isEntrySpace(c)) c = buf.snextc();
  if (Traits::eq_int_type(c, Traits::eof())) {
    in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return false;
  }
  Decimal number;
  if (!collectNumber(buf, number)) in.setstate(std::ios_base::eofbit);
  if (!convertNumber(number, value)) {
    in.setstate(std::ios_base::failbit);
    return false;
  }
  return true;
}

bool enterNumber(std::istream& in, double& value) {
  const bool taken = readNumber(in, value);
  const bool ended = in.eof();
  in.clear();
  if (!taken && !ended) {
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    in.clear();
  }
  return taken;
}

}  // namespace console
