/*
 * Checks the number entry functions against fixed expectations: readNumber over short texts in a
 * stringbuf, checking what it found, the value, the sign of a zero and what stays unread; then
 * texts of up to ten million characters, built as exact decimal expansions of powers of two, that
 * sit at or beside rounding ties; then readEntry over an InputBuffer fed scripted chunks, checking
 * after each entry the value and how many chunks were read. Every test starts its variable at
 * `untouched`, so a refused read shows that the value was left as it was.
 */
#include "entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ios>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cases.h"
#include "characters.h"
#include "streams.h"

namespace {

using cases::operator<<;
using characters::repeated;

using console::Found;

// ---- Number entry ----

constexpr double untouched = -123.25;

// What is left unread in `in`.
std::string rest(std::streambuf& in) {
  // Reads to the end of the buffer, so it must be called only once, after the read under test.
  return {std::istreambuf_iterator<char>(&in), std::istreambuf_iterator<char>()};
}

struct ReadCase {
  const char* input;
  Found found;
  double value;  // untouched when refused
  // What must stay unread once readNumber returns.
  const char* rest;
};

}  // namespace

namespace console {
// Declared in console, beside Found, so that gtest finds it by argument-dependent lookup and
// prints a failed EXPECT_EQ by name rather than as a number.
void PrintTo(Found found, std::ostream* os) {
  *os << (found == Found::number ? "number" : found == Found::noNumber ? "noNumber" : "endOfInput");
}
}  // namespace console

namespace {

// Names a case by its input, quoted and escaped, so a failure shows the text that was read.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.input));
}

class ReadNumber : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumber, FollowsTheEntryRules) {
  const ReadCase& c = GetParam();
  std::stringbuf in(c.input);
  double value = untouched;
  EXPECT_EQ(console::readNumber(in, value), c.found);
  EXPECT_EQ(value, c.value);
  // EXPECT_EQ counts -0.0 equal to 0.0, so the sign is compared on its own; the "-0" case needs
  // this.
  EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  EXPECT_EQ(rest(in), c.rest);
}

// In "1.2.3" the second point ends the text, leaving ".3\n"; in "0x1A" the x ends it after the 0;
// in "3e-" the letter and the sign are consumed though no exponent digit follows, and the value is
// 3.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadNumber,
    testing::Values(
        ReadCase{"  7\n", Found::number, 7, "\n"}, ReadCase{" \t\n\r\v\f8 ", Found::number, 8, " "},
        ReadCase{"2,5\n", Found::number, 2, ",5\n"}, ReadCase{"7abc\n", Found::number, 7, "abc\n"},
        ReadCase{".5\n", Found::number, 0.5, "\n"}, ReadCase{"5.\n", Found::number, 5, "\n"},
        ReadCase{"+3\n", Found::number, 3, "\n"}, ReadCase{"-2\n", Found::number, -2, "\n"},
        ReadCase{"1E-2\n", Found::number, 0.01, "\n"}, ReadCase{"2.5e+1x", Found::number, 25, "x"},
        ReadCase{"3e\n", Found::number, 3, "\n"}, ReadCase{"3e-\n", Found::number, 3, "\n"},
        ReadCase{"5.e1\n", Found::number, 50, "\n"},
        ReadCase{"1.2.3\n", Found::number, 1.2, ".3\n"},
        ReadCase{"1e5.5\n", Found::number, 1e5, ".5\n"},
        ReadCase{"1e2e3\n", Found::number, 100, "e3\n"},
        ReadCase{"0x1A\n", Found::number, 0, "x1A\n"}, ReadCase{"-0\n", Found::number, -0.0, "\n"},
        ReadCase{"0e999999\n", Found::number, 0, "\n"},
        ReadCase{"1e-310\n", Found::number, 1e-310, "\n"},
        ReadCase{"12345678901234567890\n", Found::number, 12345678901234567890.0, "\n"},
        ReadCase{"5", Found::number, 5, ""}, ReadCase{"3e", Found::number, 3, ""}));

// In "--5" the first sign is consumed and the second ends the text, with no digit seen, so "-5\n"
// is left; a lone "-" at the end of input gives endOfInput rather than noNumber; "1e400" is
// consumed whole but refused as out of range.
INSTANTIATE_TEST_SUITE_P(Refused, ReadNumber,
                         testing::Values(ReadCase{"-\n", Found::noNumber, untouched, "\n"},
                                         ReadCase{".\n", Found::noNumber, untouched, "\n"},
                                         ReadCase{"-.\n", Found::noNumber, untouched, "\n"},
                                         ReadCase{"abc\n", Found::noNumber, untouched, "abc\n"},
                                         ReadCase{",5\n", Found::noNumber, untouched, ",5\n"},
                                         ReadCase{"--5\n", Found::noNumber, untouched, "-5\n"},
                                         ReadCase{"+-5\n", Found::noNumber, untouched, "-5\n"},
                                         ReadCase{".e5\n", Found::noNumber, untouched, "e5\n"},
                                         ReadCase{"e5\n", Found::noNumber, untouched, "e5\n"},
                                         ReadCase{"1e400\n", Found::noNumber, untouched, "\n"},
                                         ReadCase{"-1e400\n", Found::noNumber, untouched, "\n"},
                                         ReadCase{"1e-400\n", Found::noNumber, untouched, "\n"},
                                         ReadCase{"-", Found::endOfInput, untouched, ""},
                                         ReadCase{"", Found::endOfInput, untouched, ""},
                                         ReadCase{" \n\t ", Found::endOfInput, untouched, ""}));

// ---- Number texts of any length ----

// `digits` (a decimal integer) multiplied by 5 `times` times: with the
// exponent -times, the exact decimal text of digits × 2^-times.
std::string timesFive(std::string digits, int times) {
  // Each pass multiplies the decimal string by 5 from its last digit up; for "9", 9×5 = 45 leaves
  // digit 5 and carry 4, giving "45". Because x × 2^-t = x × 5^t × 10^-t, the result with exponent
  // -times is exact.
  for (int n = 0; n < times; ++n) {
    int carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
      const int product = (*d - '0') * 5 + carry;
      *d = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    // The carry is at most 4, since 9×5 + 4 = 49, so one prepended digit holds it.
    if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
  }
  return digits;
}

// The long texts, built by the tests that read them: the test program
// starts in milliseconds, and each is built once.
// Exactly halfway between the largest subnormal and the least normal
// double: (2^53 - 1) × 2^-1075, 768 significant digits.
const std::string& subnormalTop() {
  // The text is odd times a power of five, so its last, 768th digit is 5.
  static const std::string text = timesFive("9007199254740991", 1075);
  return text;
}
// Exactly halfway between 0 and the least subnormal: 2^-1075.
const std::string& leastHalf() {
  static const std::string text = timesFive("1", 1075);
  return text;
}
// Exactly halfway between 1 and the double after it: 1 + 2^-53.
std::string oneHalf() { return "1." + timesFive("1", 53).insert(0, 15, '0'); }
constexpr std::size_t million = 1'000'000;

constexpr double leastNormal = std::numeric_limits<double>::min();
// The double just below leastNormal.
const double largestSubnormal = std::nextafter(leastNormal, 0.0);
const double afterOne = std::nextafter(1.0, 2.0);
constexpr double leastSubnormal = std::numeric_limits<double>::denorm_min();

struct LongCase {
  const char* name;
  // A function rather than a string, so a text of millions of characters is built only when its
  // case runs.
  std::string (*text)();  // read as text() + "\n"
  bool taken;
  double value;
};

class LongNumber : public testing::TestWithParam<LongCase> {};

TEST_P(LongNumber, IsReadWholeAndRoundedCorrectly) {
  const LongCase& c = GetParam();
  std::stringbuf in(c.text() + "\n");
  double value = untouched;
  EXPECT_EQ(console::readNumber(in, value) == Found::number, c.taken);
  const double expected = c.taken ? c.value : untouched;
  EXPECT_EQ(value, expected);
  EXPECT_EQ(std::signbit(value), std::signbit(expected));
  // Holds whether or not the text was taken: a refused text is consumed as well.
  EXPECT_EQ(rest(in), "\n") << "the whole text is consumed";
}

// 54 digits of oneHalf, then 713 zeros and a 1, put the deciding 1 at the 768th digit, which is
// kept; 714 zeros put it at the 769th, where only droppedNonzero records it, and both must round
// up. In Below769Digits the kept 768th digit is 4 where the tie has 5, so the dropped 9 cannot
// lift it to the tie. At an exact half of the least subnormal the tie goes to even, zero, which
// readNumber refuses.
INSTANTIATE_TEST_SUITE_P(
    Texts, LongNumber,
    testing::Values(
        LongCase{"Halfway768DigitsTiesToEven", [] { return subnormalTop() + "e-1075"; }, true,
                 leastNormal},
        LongCase{"Below767Digits", [] { return subnormalTop().substr(0, 767) + "e-1074"; }, true,
                 largestSubnormal},
        LongCase{"Below769Digits", [] { return subnormalTop().substr(0, 767) + "49e-1076"; }, true,
                 largestSubnormal},
        LongCase{"Above769Digits", [] { return subnormalTop() + "1e-1076"; }, true, leastNormal},
        // The longest text the conversion is given: a sign, 769 digits and
        // an exponent of four digits with its sign.
        LongCase{"NegativeAbove769DigitsWithAFourDigitExponent",
                 [] { return "-" + subnormalTop() + "1e-1076"; }, true, -leastNormal},
        LongCase{"OneHalfwayTiesToEven", oneHalf, true, 1.0},
        LongCase{"OneAboveHalfway768Digits", [] { return oneHalf() + repeated("0", 713) + "1"; },
                 true, afterOne},
        LongCase{"OneHalfwayThenZerosPast768Digits", [] { return oneHalf() + repeated("0", 1000); },
                 true, 1.0},
        LongCase{"OneAboveHalfway769Digits", [] { return oneHalf() + repeated("0", 714) + "1"; },
                 true, afterOne},
        LongCase{"OneAboveHalfwayTenMillionPlacesOn",
                 [] { return oneHalf() + repeated("0", 10 * million) + "1"; }, true, afterOne},
        LongCase{"HalfTheLeastSubnormalRoundsToZero", [] { return leastHalf() + "e-1075"; }, false,
                 0},
        LongCase{"HalfTheLeastSubnormalAndABitMore",
                 [] {
                   // leastHalf has 752 digits, so with the point after its first digit, e-324 puts
                   // that digit at 10^-324, the same value as leastHalf() + "e-1075"; the 1 ten
                   // million places on lifts it just past the tie, to the least subnormal.
                   return leastHalf().substr(0, 1) + "." + leastHalf().substr(1) +
                          repeated("0", 10 * million) + "1e-324";
                 },
                 true, leastSubnormal},
        LongCase{"MillionLeadingZeros", [] { return repeated("0", million) + "1.5"; }, true, 1.5},
        LongCase{"MillionZerosAfterThePoint",
                 [] { return "-0." + repeated("0", million) + "15e1000001"; }, true, -1.5},
        LongCase{"ThreeAndAMillionZerosScaledBack",
                 [] { return "3" + repeated("0", million) + "e-1000000"; }, true, 3},
        LongCase{"MillionDigitExponent", [] { return "1e" + repeated("9", million); }, false, 0},
        LongCase{"MillionDigitNegativeExponent", [] { return "1e-" + repeated("9", million); },
                 false, 0},
        LongCase{"MillionDigitExponentOfLeadingZeros",
                 [] { return "2.5e" + repeated("0", million) + "2"; }, true, 250},
        LongCase{"ZeroWithAHugeExponent", [] { return "0e" + repeated("9", million); }, true, 0},
        LongCase{"MinusZeroWithAHugeNegativeExponent",
                 [] { return "-0.000e-" + repeated("9", million); }, true, -0.0},
        LongCase{"MillionDigitsOverflow", [] { return "1" + repeated("0", million); }, false, 0}),
    cases::byName);

// ---- Entry with recovery ----

// A channel that hands out one scripted chunk per read; an empty chunk is
// an end of input, as Ctrl+D on a terminal gives, after which reading goes on.
struct Chunks final : console::Source {
  explicit Chunks(std::vector<std::string> script) : chunks(std::move(script)) {}

  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    // Each read consumes one whole chunk; an empty chunk and the end of the script both return 0.
    if (read_ == chunks.size()) return 0;
    const std::string& chunk = chunks[read_++];
    const std::size_t size = std::min(count, chunk.size());
    chunk.copy(bytes, size);
    return static_cast<std::ptrdiff_t>(size);
  }

  [[nodiscard]] std::size_t chunksRead() const { return read_; }

  std::vector<std::string> chunks;

 private:
  std::size_t read_ = 0;
};

// One entry of a case: what it found, the variable after it, and how many
// chunks have been read by then.
struct Entry {
  Found found;
  double value;
  // Shows whether an entry read past its own line into the next chunk.
  std::size_t chunksRead;
};

struct EntryCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<Entry> entries;
};

class ReadEntry : public testing::TestWithParam<EntryCase> {};

// After every entry, taken or not, the next entry waits for what comes
// next: a failed one leaves nothing of its line behind.
TEST_P(ReadEntry, LeavesTheInputReadyForTheNextEntry) {
  // readEntry is given the InputBuffer, which fills itself from `source` only when it runs out.
  Chunks source(GetParam().chunks);
  console::InputBuffer buffer{source};
  double value = untouched;
  for (const Entry& entry : GetParam().entries) {
    EXPECT_EQ(console::readEntry(buffer, value), entry.found);
    EXPECT_EQ(value, entry.value);
    EXPECT_EQ(source.chunksRead(), entry.chunksRead) << "chunks read by then";
  }
}

// In RestAfterANumberFailsOnce, "7abc" leaves "abc\n", so the next entry finds no number, keeps 7
// and drops that line without reading the second chunk. In LoneSignEndedByEndOfInput the "-" meets
// the end of input, which gives endOfInput, so no line is dropped and the next entry reads "8\n".
INSTANTIATE_TEST_SUITE_P(
    Entries, ReadEntry,
    testing::Values(EntryCase{"FailedEntryDropsItsLine",
                              {"x y\n", "4\n"},
                              {{Found::noNumber, untouched, 1}, {Found::number, 4, 2}}},
                    EntryCase{
                        "RestAfterANumberFailsOnce",
                        {"7abc\n", "9\n"},
                        {{Found::number, 7, 1}, {Found::noNumber, 7, 1}, {Found::number, 9, 2}}},
                    EntryCase{"EndOfInputIsRecoveredFrom",
                              {"", "3\n"},
                              {{Found::endOfInput, untouched, 1}, {Found::number, 3, 2}}},
                    // "x", Ctrl+D, Ctrl+D at the prompt: the line drop meets the end of input.
                    EntryCase{"FailedEntryWhoseLineEndsInput",
                              {"x", "", "4\n"},
                              {{Found::noNumber, untouched, 2}, {Found::number, 4, 3}}},
                    EntryCase{"NumberEndedByEndOfInput",
                              {"5", "", "6\n"},
                              {{Found::number, 5, 2}, {Found::number, 6, 3}}},
                    EntryCase{"LoneSignEndedByEndOfInput",
                              {"-", "", "8\n"},
                              {{Found::endOfInput, untouched, 2}, {Found::number, 8, 3}}}),
    cases::byName);

}  // namespace
