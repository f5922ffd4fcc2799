#pragma once

#include <cstddef>

// Conversions between doubles and decimal texts: the portable ones, which
// every C library has, and the standard library's, where it has them for
// double (libc++ before 17 has no from_chars for double, older Apple
// systems no to_chars). Both give the same results; the aliases at the end
// say which ones the program uses.
namespace console {

// Longest text a format conversion writes ("-1.23457e-308" is 13).
inline constexpr std::size_t maxNumberText = 24;

// Reads a decimal text "[-]<digits>e<exponent>", the digits not all zero,
// as the nearest double. `end` points at a NUL after the text. Fails,
// leaving `value` as it was, when the magnitude is out of a double's
// range: too large, or so small that it rounds to zero.
using ParseConversion = bool (*)(const char* text, const char* end, double& value);

// Writes `value` as printf's "%g" does in the classic locale: six
// significant digits, fixed notation for decimal exponents -4 to 5,
// scientific otherwise, trailing zeros dropped. `out` has room for
// maxNumberText characters; returns the end of the text.
using FormatConversion = char* (*)(char* out, double value);

// strtod, on a text with no decimal point, the one part of a number that
// the C locale could change.
bool parseWithStrtod(const char* text, const char* end, double& value);
// snprintf's "%g": the program never changes the C locale, so its decimal
// point is always the classic one.
char* formatWithPrintf(char* out, double value);

#if QUADRATO_HAVE_FROM_CHARS_DOUBLE
bool parseWithFromChars(const char* text, const char* end, double& value);
inline constexpr ParseConversion parseDecimal = parseWithFromChars;
#else
inline constexpr ParseConversion parseDecimal = parseWithStrtod;
#endif

#if QUADRATO_HAVE_TO_CHARS_DOUBLE
char* formatWithToChars(char* out, double value);
inline constexpr FormatConversion formatNumber = formatWithToChars;
#else
inline constexpr FormatConversion formatNumber = formatWithPrintf;
#endif

}  // namespace console
