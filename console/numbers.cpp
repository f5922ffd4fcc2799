#include "numbers.h"

#include <charconv>
#include <istream>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

namespace console {
namespace {

using Traits = std::char_traits<char>;

bool isEntrySpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

bool isSign(int c) { return c == '+' || c == '-'; }

// Collects the longest text of the number shape from `buf` into `text`,
// consuming exactly what it takes. Returns false when the input ended.
bool collectNumberText(std::streambuf& buf, std::string& text) {
  int c = buf.sgetc();
  const auto take = [&] {
    text.push_back(Traits::to_char_type(c));
    c = buf.snextc();
  };
  if (isSign(c)) take();
  bool sawDigit = false;
  bool sawPoint = false;
  while (isDigit(c) || (c == '.' && !sawPoint)) {
    sawDigit = sawDigit || c != '.';
    sawPoint = sawPoint || c == '.';
    take();
  }
  if (sawDigit && (c == 'e' || c == 'E')) {
    take();
    if (isSign(c)) take();
    while (isDigit(c)) take();
  }
  return !Traits::eq_int_type(c, Traits::eof());
}

// Converts the longest leading part of `text` that is a number. Fails on
// no number, and on a magnitude a double cannot hold: from_chars reports
// both overflow and underflow to zero as out of range, and keeps subnormals.
bool convertNumberText(const std::string& text, double& value) {
  const char* first = text.data();
  const char* const last = first + text.size();
  // from_chars takes a minus sign but no plus sign.
  if (first != last && *first == '+') ++first;
  double result = 0.0;
  if (std::from_chars(first, last, result).ec != std::errc()) return false;
  value = result;
  return true;
}

}  // namespace

char* formatNumber(char* out, double value) {
  return std::to_chars(out, out + maxNumberText, value, std::chars_format::general, 6).ptr;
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
  std::string text;
  if (!collectNumberText(buf, text)) in.setstate(std::ios_base::eofbit);
  if (!convertNumberText(text, value)) {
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
