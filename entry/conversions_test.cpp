// The portable conversions and the standard library's, one table each,
// run against every set this build has.

#include "conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "cases.h"

namespace {

using cases::operator<<;

// A named format conversion, so that each generated test says which one it ran.
struct Formatter {
  const char* name;
  console::FormatConversion format;
};

struct Parser {
  const char* name;
  console::ParseConversion parse;
};

// Every formatter this build has, since the toChars entry joins only where
// QUADRATO_HAVE_TO_CHARS_DOUBLE is set; each format case runs once per formatter.
const std::vector<Formatter> formatters = {
    {"printf", console::formatWithPrintf},
#if QUADRATO_HAVE_TO_CHARS_DOUBLE
    {"toChars", console::formatWithToChars},
#endif
};

// Every parser this build has, in the same way, so both conversions must pass the same table.
const std::vector<Parser> parsers = {
    {"strtod", console::parseWithStrtod},
#if QUADRATO_HAVE_FROM_CHARS_DOUBLE
    {"fromChars", console::parseWithFromChars},
#endif
};

// ---- Number format ----

struct FormatCase {
  double value;
  const char* text;
};

// gtest prints a case with this in its failure messages, as the value and its expected text.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.value) << " as " << c.text;
}

class FormatNumber : public testing::TestWithParam<std::tuple<Formatter, FormatCase>> {};

TEST_P(FormatNumber, WritesGeneralNotationWithSixDigits) {
  const auto& [formatter, c] = GetParam();
  // The buffer is exactly maxNumberText long, and the result is taken from its start to the
  // returned end, so no terminating NUL is needed.
  char text[console::maxNumberText]{};
  EXPECT_EQ(std::string(text, formatter.format(text, c.value)), c.text);
}

// The cases sit at the edges of %g. 123456 stays fixed while 1234567 turns scientific at six
// digits, and 999999.5 rounds up to a seventh digit and so to 1e+06. 0.0001 is the last fixed form
// below one and 0.00001 the first scientific one. -0.0 keeps its sign, and max and denorm_min
// reach the extreme exponents.
const FormatCase formatCases[] = {
    FormatCase{0, "0"},
    FormatCase{6.25, "6.25"},
    FormatCase{10, "10"},
    FormatCase{1.0 / 3.0, "0.333333"},
    FormatCase{123456, "123456"},
    FormatCase{1234567, "1.23457e+06"},
    FormatCase{999999.5, "1e+06"},
    FormatCase{0.0001, "0.0001"},
    FormatCase{0.00001, "1e-05"},
    FormatCase{0.000123456789, "0.000123457"},
    FormatCase{-2.5, "-2.5"},
    FormatCase{-0.0, "-0"},
    FormatCase{4e200, "4e+200"},
    FormatCase{1e-200, "1e-200"},
    FormatCase{-1.5e-300, "-1.5e-300"},
    FormatCase{std::numeric_limits<double>::infinity(), "inf"},
    FormatCase{std::numeric_limits<double>::quiet_NaN(), "nan"},
    FormatCase{-std::numeric_limits<double>::infinity(), "-inf"},
    FormatCase{100000, "100000"},
    FormatCase{999999, "999999"},
    FormatCase{0.00012, "0.00012"},
    FormatCase{1e100, "1e+100"},
    FormatCase{std::numeric_limits<double>::max(), "1.79769e+308"},
    FormatCase{std::numeric_limits<double>::denorm_min(), "4.94066e-324"}};

// Every formatter runs every case; a test's name joins the formatter's name and the combined
// index.
INSTANTIATE_TEST_SUITE_P(Values, FormatNumber,
                         testing::Combine(testing::ValuesIn(formatters),
                                          testing::ValuesIn(formatCases)),
                         [](const testing::TestParamInfo<FormatNumber::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(info.index);
                         });

// ---- Number texts ----

// Exactly halfway between 1 and the double after it: 1 + 2^-53.
const std::string oneHalf = "100000000000000011102230246251565404236316680908203125";

// One parse input. `value` is compared only when `taken`; a refused case's value is never read.
struct ParseCase {
  const char* name;
  std::string text;
  bool taken;
  double value;  // when taken
};

class ParseDecimal : public testing::TestWithParam<std::tuple<Parser, ParseCase>> {};

TEST_P(ParseDecimal, GivesTheNearestDoubleOrRefusesOutOfRange) {
  const auto& [parser, c] = GetParam();
  // A failed parse must leave `value` as it was, so it starts at a sentinel that no taken case
  // yields.
  constexpr double untouched = -123.25;
  double value = untouched;
  EXPECT_EQ(parser.parse(c.text.c_str(), c.text.c_str() + c.text.size(), value), c.taken);
  EXPECT_EQ(value, c.taken ? c.value : untouched);
}

// oneHalf times 10^-53 is exactly 1 + 2^-53, halfway between 1 and the next double, and rounds to
// the even 1; one more digit puts it above halfway, so it rounds up. 2e-324 is below half of
// denorm_min (about 2.47e-324), so it rounds to zero and is refused. 17976931348623159e292 is past
// halfway between max and the next power of two, so it overflows.
const ParseCase parseCases[] = {
    {"One", "1e0", true, 1},
    {"MinusTwoAndAHalf", "-25e-1", true, -2.5},
    {"HalfwayTiesToEven", oneHalf + "e-53", true, 1},
    {"AboveHalfway", oneHalf + "1e-54", true, std::nextafter(1.0, 2.0)},
    {"Subnormal", "1e-310", true, 1e-310},
    {"LeastSubnormal", "5e-324", true, std::numeric_limits<double>::denorm_min()},
    {"BelowHalfTheLeastSubnormal", "2e-324", false, 0},
    {"Largest", "17976931348623157e292", true, std::numeric_limits<double>::max()},
    {"PastTheLargest", "17976931348623159e292", false, 0},
    {"Overflow", "-1e309", false, 0},
};

// Test names join the parser's name and the case's name, such as strtod_Subnormal.
INSTANTIATE_TEST_SUITE_P(Texts, ParseDecimal,
                         testing::Combine(testing::ValuesIn(parsers),
                                          testing::ValuesIn(parseCases)),
                         [](const testing::TestParamInfo<ParseDecimal::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
