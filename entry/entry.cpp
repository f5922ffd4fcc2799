#include "entry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <streambuf>

#include "conversions.h"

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

// Longest text convertDigits builds.
constexpr std::size_t convertedText = keptDigits + 32;

// The significant digits with the exponent that makes them the value,
// "[-]<digits>e<exponent>", through the program's conversion. The text has
// no decimal point, so no locale can change it.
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
  return parseDecimal(text.data(), end, value);
}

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

}  // namespace

Found readNumber(std::streambuf& in, double& value) {
  int c = in.sgetc();
  while (isEntrySpace(c)) c = in.snextc();
  if (Traits::eq_int_type(c, Traits::eof())) return Found::endOfInput;
  Decimal number;
  const bool inputGoesOn = collectNumber(in, number);
  if (convertNumber(number, value)) return Found::number;
  return inputGoesOn ? Found::noNumber : Found::endOfInput;
}

Found readEntry(std::streambuf& in, double& value) {
  const Found found = readNumber(in, value);
  if (found == Found::noNumber) {
    for (int c = in.sbumpc(); !Traits::eq_int_type(c, Traits::eof()) && c != '\n';) c = in.sbumpc();
  }
  return found;
}

}  // namespace console
