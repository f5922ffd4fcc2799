#include "conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace console {

bool parseWithStrtod(const char* text, const char* /*end*/, double& value) {
  // strtod flags a subnormal with ERANGE as well: only zero and infinity,
  // from digits that are not all zero, are out of range.
  const double result = std::strtod(text, nullptr);
  if (result == 0.0 || std::isinf(result)) return false;
  value = result;
  return true;
}

char* formatWithPrintf(char* out, double value) {
  const int size = std::snprintf(out, maxNumberText, "%g", value);
  return out + (size > 0 ? size : 0);
}

#if QUADRATO_HAVE_FROM_CHARS_DOUBLE
// from_chars reports both overflow and underflow to zero as out of range,
// and keeps subnormals.
bool parseWithFromChars(const char* text, const char* end, double& value) {
  return std::from_chars(text, end, value).ec == std::errc();
}
#endif

#if QUADRATO_HAVE_TO_CHARS_DOUBLE
char* formatWithToChars(char* out, double value) {
  return std::to_chars(out, out + maxNumberText, value, std::chars_format::general, 6).ptr;
}
#endif

}  // namespace console
