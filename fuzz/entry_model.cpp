#include "entry_model.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace model {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

}  // namespace

Outcome read(std::string_view s, std::size_t at, double value) {
  Outcome out;
  out.value = value;
  std::size_t i = s.find_first_not_of(std::string_view(" \t\n\r\v\f"), at);
  if (i == std::string_view::npos) {
    out.end = s.size();
    out.eof = true;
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
  if (stop == text.c_str() || range) return out;
  out.taken = true;
  out.value = converted;
  return out;
}

Outcome enter(std::string_view s, std::size_t at, double value) {
  Outcome out = read(s, at, value);
  if (!out.taken && !out.eof) {
    const std::size_t line = s.find('\n', out.end);
    out.end = line == std::string_view::npos ? s.size() : line + 1;
  }
  return out;
}

}  // namespace model
