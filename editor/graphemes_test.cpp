/*
 * Checks clusterEnd and clusterStart against Unicode's conformance cases, and against texts of
 * emoji, marks, scripts and ill-formed bytes, walking each text both ways. breaksForward chains
 * clusterEnd from 0 and breaksBackward chains clusterStart from the end, each collecting every
 * offset it reaches. shown turns a list into text, so a failure prints both lists whole. The
 * UsersText cases build their text by joining the expected clusters and take each join as a break,
 * so both walks must stop exactly there and nowhere else.
 */
#include "graphemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "grapheme_break_cases.h"

namespace {

using console::clusterEnd;
using console::clusterStart;

// The breaks of `text`, its ends included, found going forward.
std::vector<std::size_t> breaksForward(std::string_view text) {
  std::vector<std::size_t> breaks{0};
  while (breaks.back() < text.size()) {
    // Each call starts at the last break found: for family + "a", 0 goes to family.size(), that
    // goes to family.size() + 1, and the loop stops there.
    const std::size_t next = clusterEnd(text, breaks.back());
    if (next <= breaks.back()) break;  // no progress: the test shows it
    breaks.push_back(next);
  }
  return breaks;
}

// The breaks of `text`, its ends included, found going backward.
std::vector<std::size_t> breaksBackward(std::string_view text) {
  std::vector<std::size_t> breaks{text.size()};
  while (breaks.back() > 0) {
    const std::size_t previous = clusterStart(text, breaks.back());
    // As going forward, a call that does not move back ends the walk, so a faulty clusterStart
    // gives a short list that fails the comparison rather than a loop without end.
    if (previous >= breaks.back()) break;
    breaks.push_back(previous);
  }
  // The breaks are collected from the end down to 0, so they are put in ascending order to compare
  // with the forward walk and the expected lists.
  std::reverse(breaks.begin(), breaks.end());
  return breaks;
}

std::string shown(const std::vector<std::size_t>& breaks) {
  std::string text;
  // Joins the offsets with single spaces, so {0, 4, 7} gives "0 4 7" and EXPECT_EQ prints each
  // list on one readable line.
  for (const std::size_t at : breaks) text += (text.empty() ? "" : " ") + std::to_string(at);
  return text;
}

// Every case of Unicode's own conformance test, each way: the line of the
// test file names a case that fails.
TEST(GraphemeBreakTest, EveryCaseBreaksAsTheTestSaysForward) {
  for (const auto& test : console::graphemeBreakCases) {
    EXPECT_EQ(shown(breaksForward(test.text)), shown(test.breaks))
        << "GraphemeBreakTest.json line " << test.line << ": " << test.written;
  }
}

TEST(GraphemeBreakTest, EveryCaseBreaksAsTheTestSaysBackward) {
  for (const auto& test : console::graphemeBreakCases) {
    EXPECT_EQ(shown(breaksBackward(test.text)), shown(test.breaks))
        << "GraphemeBreakTest.json line " << test.line << ": " << test.written;
  }
}

TEST(GraphemeBreakTest, HasTheWholeTest) {
  // An empty or cut table would let both loops above pass with little or nothing checked.
  EXPECT_GT(std::size(console::graphemeBreakCases), 1000U);
}

// `code` in UTF-8.
std::string utf8(char32_t code) {
  std::string bytes;
  if (code < 0x80) {
    bytes += static_cast<char>(code);
  } else if (code < 0x800) {
    bytes += static_cast<char>(0xc0 | (code >> 6));
  } else if (code < 0x10000) {
    bytes += static_cast<char>(0xe0 | (code >> 12));
  } else {
    bytes += static_cast<char>(0xf0 | (code >> 18));
  }
  // Each continuation byte carries six bits, highest first, so shift starts at six times their
  // count less one, and at -6 for ASCII, which needs none. U+00E9 gives lead 0xc3 and then, with
  // shift 0, 0x80 | 0x29 = 0xa9.
  for (int shift = code < 0x80      ? -6
                   : code < 0x800   ? 0
                   : code < 0x10000 ? 6
                                    : 12;
       shift >= 0; shift -= 6) {
    bytes += static_cast<char>(0x80 | ((code >> shift) & 0x3f));
  }
  return bytes;
}

std::string utf8(std::u32string_view codes) {
  std::string bytes;
  for (const char32_t code : codes) bytes += utf8(code);
  return bytes;
}

// A text of the editor's users, as the clusters it must fall into: UTF-8
// written as code points, and bytes that begin no character as they are.
struct Clusters {
  const char* name;
  std::vector<std::string> clusters;
};

class UsersText : public testing::TestWithParam<Clusters> {};

TEST_P(UsersText, FallsIntoItsClustersEitherWay) {
  std::string text;
  // The breaks hold both ends, as the walks give them: for CrLfIsOne the clusters "\r\n", "\n" and
  // "\r" give breaks 0 2 3 4.
  std::vector<std::size_t> breaks{0};
  for (const std::string& cluster : GetParam().clusters) {
    text += cluster;
    breaks.push_back(text.size());
  }
  EXPECT_EQ(shown(breaksForward(text)), shown(breaks));
  EXPECT_EQ(shown(breaksBackward(text)), shown(breaks));
}

const std::string italy = utf8(U"\U0001F1EE\U0001F1F9");
const std::string thumbsUpMediumSkin = utf8(U"\U0001F44D\U0001F3FD");
const std::string family = utf8(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
const std::string redHeart = utf8(U"\u2764\uFE0F");
const std::string keycapOne = utf8(U"1\uFE0F\u20E3");
const std::string eWithTwoMarks = utf8(U"e\u0301\u0323");
const std::string hangulGak = utf8(U"\u1100\u1161\u11A8");
const std::string ksha = utf8(U"\u0915\u094D\u0937");

// The last argument names each instance after its case, as in
// Graphemes/UsersText.FallsIntoItsClustersEitherWay/FlagOfItaly. FlagsPairUp holds five regional
// indicators in a row, which must fall into two flags and a lone indicator, so the backward walk
// has to count the whole run to pair them as the forward one does.
INSTANTIATE_TEST_SUITE_P(
    Graphemes, UsersText,
    testing::Values(
        Clusters{"FlagOfItaly", {italy}},
        Clusters{"FlagsPairUp", {italy, italy, utf8(U"\U0001F1EE")}},
        Clusters{"ThumbsUpWithSkinTone", {thumbsUpMediumSkin, "a"}},
        Clusters{"FamilyJoinedByZwj", {family}},
        Clusters{"ZwjAfterALetterJoinsNoEmoji", {utf8(U"a\u200D"), utf8(U"\U0001F469")}},
        Clusters{"RedHeartWithVariationSelector", {redHeart, "x"}},
        Clusters{"KeycapOne", {keycapOne, "2"}},
        Clusters{"LetterWithTwoMarks", {"a", eWithTwoMarks, "b"}},
        Clusters{"HangulSyllableOfThreeJamo", {hangulGak, hangulGak}},
        Clusters{"DevanagariConjunct", {ksha, utf8(U"\u0915\u093E"), ksha}},
        Clusters{"CrLfIsOne", {"\r\n", "\n", "\r"}},
        Clusters{"StrayBytesBetweenClusters",
                 {italy, "\xff", family, "\x80", redHeart, "\xc3", keycapOne}},
        Clusters{"StrayByteParts", {ksha, "\xe0", "\xa4", utf8(U"\u0937")}},
        Clusters{"StrayByteKeepsAMarkFromItsLetter", {"e", "\x80", utf8(U"\u0301")}},
        Clusters{"CutCharacterAtTheEnd", {eWithTwoMarks, "\xf0", "\x9f", "\x98"}},
        Clusters{"SurrogateInUtf8IsThreeBytes", {"\xed", "\xa0", "\x80"}},
        Clusters{"OverlongFormsAreBytesAlone",
                 {"\xc0", "\x80", "\xc1", "\xbf", "\xe0", "\x80", "\x80", "\xe0", "\x9f", "\xbf",
                  "\xf0", "\x8f", "\xbf", "\xbf"}},
        Clusters{"PastTheLastCodePointIsBytesAlone",
                 {"\xf4", "\x90", "\x80", "\x80", "\xf5", "\x80", utf8(U"\U0010FFFF")}},
        Clusters{"EfLeadBeginsACharacter",
                 {utf8(U"\uF000"), utf8(U"\uFF11"), utf8(U"\uFF21\u0301"), utf8(U"\uFFFF")}},
        Clusters{"StrayByteSplitsAFlag", {utf8(U"\U0001F1EE"), "\x80", utf8(U"\U0001F1F9")}},
        Clusters{"FlagsPairUpAfterAStrayByte", {italy, "\x80", italy}}),
    [](const testing::TestParamInfo<Clusters>& info) { return std::string(info.param.name); });

// The ends of the text, and offsets past it.
TEST(Graphemes, StopAtTheEnds) {
  const std::string text = family + "a";
  EXPECT_EQ(clusterEnd(text, text.size()), text.size());
  EXPECT_EQ(clusterEnd("", 0), 0U);
  EXPECT_EQ(clusterStart(text, 0), 0U);
  EXPECT_EQ(clusterStart("", 0), 0U);
  // An offset past the text is taken as its end: the cluster before that end is "a", which begins
  // at family.size().
  EXPECT_EQ(clusterStart(text, text.size() + 5), family.size());
}

// A long run of flags pairs up from its start, found from its end: the
// backward search counts the run back to its start, however long.
TEST(Graphemes, LongRunsOfFlagsPairFromTheirStart) {
  const std::string indicator = utf8(U"\U0001F1EE");
  for (const int count : {1, 2, 7, 8, 1000}) {
    std::string text = "a";
    for (int i = 0; i < count; ++i) text += indicator;
    // The run pairs up from its start, after "a". An odd count leaves one four-byte indicator last
    // and an even count leaves a pair of eight bytes, so 7 gives text.size() - 4 and 1000 gives
    // text.size() - 8.
    const std::size_t last = count % 2 == 1 ? indicator.size() : 2 * indicator.size();
    EXPECT_EQ(clusterStart(text, text.size()), text.size() - last) << count << " indicators";
  }
}

}  // namespace
