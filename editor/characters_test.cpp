// The line editor with every kind of character: grapheme clusters moved
// over and erased whole at any width, words of Unicode's letters and
// digits, and nothing raw or invisible on the row: C1 controls, bytes
// that begin no character, characters that a terminal shows nothing of.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"
#include "editor_testing.h"

namespace {

using cases::operator<<;
using namespace characters;
using namespace editing;
using namespace keys;

// The clusters that users meet, each a unit of the line.
struct ClusterCase {
  const char* name;
  std::string cluster;
  int columns;  // as libvterm draws it, which sums its characters' columns
};

class Clusters : public testing::TestWithParam<ClusterCase> {};

// Backspace erases it whole, ← and → pass it whole, with no stray cell,
// in a wide window and in a narrow one where the line has a row of its
// own.
TEST_P(Clusters, AreErasedAndPassedWhole) {
  const ClusterCase& c = GetParam();
  const std::string twice = "1" + c.cluster + c.cluster;
  const std::string once = "1" + c.cluster;
  const std::string around = "1" + c.cluster + "2" + left + left + "3" + right + "4";
  const std::string passedOver = "13" + c.cluster + "42";
  onEveryTerminal({}, [&](const LineSettings& settings) {
    for (const int width : {80, 30}) {
      Editing erased(settings, width);
      erased.press(twice);
      erased.press(backspace);
      EXPECT_EQ(erased.editor.line(), once) << width;
      erased.press(backspace);
      EXPECT_EQ(erased.editor.line(), "1") << width;
      EXPECT_EQ(erased.terminal.rowsShown().back().substr(width == 80 ? leadRow.size() : 4), "1")
          << width << testing::PrintToString(erased.bytes);

      Editing passed(settings, width);
      passed.press(around);
      EXPECT_EQ(passed.editor.line(), passedOver) << width;
    }
    Editing drawn(settings);
    drawn.pressEachByte("1" + c.cluster + home + right + right);
    EXPECT_EQ(drawn.afterLead(), "1" + c.cluster);
    EXPECT_EQ(drawn.terminal.cursor(), afterLeadAt(1 + c.columns)) << "the cursor after it";
    EXPECT_EQ(drawn.lastColumnWrites, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Clusters,
    testing::Values(ClusterCase{"FamilyJoinedByZwj", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                6},
                    ClusterCase{"Flag", "\U0001F1EE\U0001F1F9", 2},
                    ClusterCase{"EmojiWithSkinTone", "\U0001F44D\U0001F3FD", 4},
                    ClusterCase{"EmojiWithItsSelector", "\u2764\uFE0F", 1},
                    ClusterCase{"Keycap", "1\uFE0F\u20E3", 1},
                    ClusterCase{"LetterWithTwoMarks", "e\u0301\u0323", 1},
                    ClusterCase{"HangulOfThreeJamo", "\u1100\u1161\u11A8", 2},
                    ClusterCase{"DevanagariConjunct", "\u0915\u094D\u0937", 2},
                    // A prepended character takes the digit after it into its unit.
                    ClusterCase{"ArabicNumberSignWithItsDigit",
                                "\u0600"
                                "5",
                                1}),
    cases::byName);

// Alt+B and Alt+F go by words of letters and digits: what is neither ends
// a word, a letter beyond ASCII is in one.
struct WordCase {
  const char* name;
  std::string between;  // what stands between "1" and "2"
  bool inWord;          // whether it is of the word
};

class Words : public testing::TestWithParam<WordCase> {};

TEST_P(Words, EndWhereALetterOrDigitEnds) {
  const WordCase& c = GetParam();
  Editing back;
  back.press("1" + c.between + "2" + alt('b') + "9");
  EXPECT_EQ(back.editor.line(), c.inWord ? "91" + c.between + "2" : "1" + c.between + "92");
  Editing forward;
  forward.press("1" + c.between + "2" + home + alt('f') + "9");
  EXPECT_EQ(forward.editor.line(), c.inWord ? "1" + c.between + "29" : "19" + c.between + "2");
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Words,
    testing::Values(WordCase{"Times", "\u00D7", false}, WordCase{"Degree", "\u00B0", false},
                    WordCase{"PlusMinus", "\u00B1", false}, WordCase{"Section", "\u00A7", false},
                    WordCase{"NoBreakSpace", "\u00A0", false},
                    WordCase{"SoftHyphen", "\u00AD", false}, WordCase{"Emoji", rocket, false},
                    WordCase{"PrivateUse", "\uE000", false},
                    WordCase{"AccentedLetter", eAcute, true},
                    WordCase{"LetterWithItsMark", "e" + acute, true},
                    WordCase{"WideLetter", sun, true}, WordCase{"ArabicDigit", "\u0663", true},
                    WordCase{"FullwidthLetter", "\uFF21", true}),
    cases::byName);

// Nothing raw, nothing invisible: what the row shows is what the entry
// reads.
struct ShownCase {
  const char* name;
  std::string keys;
  std::string line;
  std::string shown;  // what the row shows after the prompt
  int cursor;         // the cursor's column after the prompt
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, AsTheEntryReadsIt) {
  const ShownCase& c = GetParam();
  onEveryTerminal({}, [&c](const LineSettings& settings) {
    Editing editing(settings);
    editing.press(c.keys);
    EXPECT_EQ(editing.editor.line(), c.line);
    EXPECT_EQ(editing.afterLead(), c.shown) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(c.cursor))
        << testing::PrintToString(editing.bytes);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Shown,
    testing::Values(
        ShownCase{"C1ControlIsNoText", "1\u009B5", "15", "15", 2},
        ShownCase{"C1ControlAfterLiteralNextShowsItsCode",
                  "1" + ctrl('v') +
                      "\u009B"
                      "5",
                  "1\u009B5", "1<9b>5", 6},
        ShownCase{"ByteThatBeginsNoCharacterIsReplaced",
                  "1\xe4\xb8"
                  "2",
                  "1\xe4\xb8"
                  "2",
                  "1\uFFFD\uFFFD2", 4},
        ShownCase{"ReplacedByteErasedAlone",
                  "1\xe4\xb8"
                  "2" +
                      backspace + backspace,
                  "1\xe4", "1\uFFFD", 2},
        // What UTF-8 forbids stands byte by byte: an overlong form, a code
        // point past U+10FFFF.
        ShownCase{"OverlongLeadsAreBytesAlone",
                  "1\xc0\x80\xc1\xbf"
                  "2",
                  "1\xc0\x80\xc1\xbf"
                  "2",
                  "1\uFFFD\uFFFD\uFFFD\uFFFD2", 6},
        ShownCase{"OverlongThreeByteFormIsErasedByteByByte",
                  "1\xe0\x80\x80"
                  "2" +
                      left + backspace,
                  "1\xe0\x80"
                  "2",
                  "1\uFFFD\uFFFD2", 3},
        ShownCase{"PastTheLastCodePointIsBytesAlone",
                  "1\xf4\x90\x80\x80"
                  "2",
                  "1\xf4\x90\x80\x80"
                  "2",
                  "1\uFFFD\uFFFD\uFFFD\uFFFD2", 6},
        // U+F000 to U+FFFF: the fullwidth forms that an input method types.
        ShownCase{"FullwidthLettersTakeTwoColumnsEach", repeated("\uFF21", 20),
                  repeated("\uFF21", 20), repeated("\uFF21", 20), 40},
        ShownCase{"FullwidthDigitErasedWhole", "\uFF11\uFF12" + backspace, "\uFF11", "\uFF11", 2},
        ShownCase{"EndsOfTheRangeAreOneColumnEach",
                  "1\uF000\uFFEE"
                  "2",
                  "1\uF000\uFFEE"
                  "2",
                  "1\uF000\uFFEE"
                  "2",
                  4},
        ShownCase{"StrayContinuationIsReplaced",
                  "1\x80"
                  "2",
                  "1\x80"
                  "2",
                  "1\uFFFD2", 3},
        ShownCase{"ZeroWidthSpaceShowsItsCode", "1\u200B2", "1\u200B2", "1<200b>2", 8},
        ShownCase{"ByteOrderMarkShowsItsCode", "1\uFEFF2", "1\uFEFF2", "1<feff>2", 8},
        ShownCase{"WordJoinerShowsItsCode", "1\u20602", "1\u20602", "1<2060>2", 8},
        ShownCase{"LoneJoinerShowsItsCode", "1\u200D2", "1\u200D2", "1<200d>2", 8},
        ShownCase{"JoinerOfEmojiShowsNone", "\U0001F468\u200D\U0001F469",
                  "\U0001F468\u200D\U0001F469", "\U0001F468\u200D\U0001F469", 4},
        ShownCase{"SelectorAfterADigitShowsItsCode", "1\uFE0F2", "1\uFE0F2", "1<fe0f>2", 8},
        ShownCase{"BidirectionalMarkShowsItsCode", "1\u200E2", "1\u200E2", "1<200e>2", 8},
        ShownCase{"DeleteAmongEightPrintableBytesShowsItsCaret",
                  "1234567" + ctrl('v') + backspace + "89", "1234567" + backspace + "89",
                  "1234567^?89", 11},
        ShownCase{"CodeErasedWhole", "1\u200B2" + backspace + backspace, "1", "1", 1},
        ShownCase{"YijingHexagramsAreWide", repeated("\u4DC0", 4) + ctrl('u'), "", "", 0},
        ShownCase{"YijingHexagramTakesTwoColumns",
                  "\u4DC0"
                  "1",
                  "\u4DC0"
                  "1",
                  "\u4DC0"
                  "1",
                  3}),
    cases::byName);

// A terminal whose set is not UTF-8: a set of one byte a character, as
// ISO-8859-1 (Latin-1's bytes are their code points), and a set of two
// bytes, whose second may be ASCII's (as Big5's is).
class TestCharset final : public console::Charset {
 public:
  explicit TestCharset(bool twoBytes) : twoBytes_(twoBytes) {}

  [[nodiscard]] Read read(std::string_view bytes) const override {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (!twoBytes_ || lead < 0x81) return bytes.size() == 1 ? Read::whole : Read::none;
    if (bytes.size() == 1) return Read::more;
    const auto trail = static_cast<unsigned char>(bytes[1]);
    return bytes.size() == 2 && trail >= 0x40 && trail != 0x7f ? Read::whole : Read::none;
  }
  [[nodiscard]] char32_t decode(std::string_view bytes) const override {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return lead;
    return 0xf0000U + lead * 256U + static_cast<unsigned char>(bytes[1]);  // private use
  }
  void encode(char32_t code, std::string& out) const override {
    if (code < 0x100) {
      out += static_cast<char>(code);
    } else if (twoBytes_ && code >= 0xf0000) {
      out += static_cast<char>((code >> 8U) & 0xffU);
      out += static_cast<char>(code & 0xffU);
    } else {
      out += '?';
    }
  }
  [[nodiscard]] int columnsOf(char32_t code) const override { return code >= 0xf0000 ? 2 : 1; }
  [[nodiscard]] bool isWordCharacter(char32_t code) const override {
    return code >= 0xc0 || (code >= '0' && code <= '9');
  }

 private:
  bool twoBytes_;  // the set of two bytes, not of one
};

LineSettings inCharset(const console::Charset& charset) {
  LineSettings settings;
  settings.charset = &charset;
  return settings;
}

// In a set of one byte a character, a byte beyond ASCII is a character
// whole, which the line keeps in UTF-8 and the row shows in the set.
TEST(Charset, OfOneByteTakesEachByteAsACharacter) {
  const TestCharset latin(false);
  Editing editing(inCharset(latin));
  editing.pressEachByte("1\xc8\xbb" + backspace);
  EXPECT_EQ(editing.editor.line(), "1\u00c8") << "the » erased alone";
  EXPECT_EQ(editing.bytes.substr(0, 3), "1\xc8\xbb") << "each shown as its own byte";
  editing.press(alt('b') + "9");
  EXPECT_EQ(editing.editor.line(), "91\u00c8") << "a letter by the set's C library";
  editing.press(end + "\xc2\x9b" + ctrl('v') + "\x9b");
  EXPECT_EQ(editing.editor.line(), "91\u00c8\u00c2\u009b") << "the C1 control by literal-next";
  EXPECT_NE(editing.bytes.find("<9b>"), std::string::npos);
}

// In a set of two bytes a character, the second byte is the character's
// even where it is ASCII's, and a byte that begins none stands alone.
TEST(Charset, OfTwoBytesReadsACharacterWhole) {
  const TestCharset wide(true);
  Editing editing(inCharset(wide));
  editing.press(
      "1\xa4\x40"
      "2" +
      left + backspace);
  EXPECT_EQ(editing.editor.line(), "12");
  EXPECT_EQ(editing.press("\xa4\x40\x81" + lineFeed), Outcome::done) << "the line feed cuts it";
  EXPECT_EQ(editing.editor.line(), "1" + utf8(0xfa440) +
                                       "\x81"
                                       "2")
      << "the cut byte alone";
  EXPECT_NE(editing.bytes.find("\xa4\x40"), std::string::npos) << "shown in the set";
}

}  // namespace
