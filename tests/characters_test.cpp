// The entry on a real pseudo-terminal with every kind of character and in
// windows of every width: what the rows show, cell by cell, against what
// a terminal shows of the program's texts (render) where the rule is the
// terminal's, and against the rules of the entry's row where it is ours.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "characters.h"
#include "on_terminal.h"

namespace {

using namespace e2e;

using namespace characters;

// The columns that `text` takes, for the characters these tests type:
// ASCII one, the wide ones two, the combining accent none.
int columnsOf(const std::string& text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    columns += lead < 0x80 ? 1 : size == 2 ? 0 : 2;
    at += size;
  }
  return columns;
}

// The square's three values for a side, as printf's %g writes them.
std::vector<std::string> valuesOf(double side) {
  std::vector<std::string> values;
  for (const double value : {side, side * side, side * 4.0}) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    values.emplace_back(text);
  }
  return values;
}

class Characters : public OnTerminal {
 protected:
  void SetUp() override {
    SKIP_ON_WINDOWS("the Windows console edits its own line");
    OnTerminal::SetUp();
  }

  // The part of the prompt's row after the prompt and its blank.
  [[nodiscard]] std::string lineShown() const {
    const std::string row = term_.line(promptRow);
    EXPECT_EQ(row.rfind(promptLine, 0), 0U) << "the prompt starts the row: " << row;
    return row.size() > promptLine.size() + 1 ? row.substr(promptLine.size() + 1) : "";
  }

  // Every row but the prompt's as the first screen and its prompt show them.
  void expectOtherRowsClean() const {
    const std::vector<std::string> expected = promptScreen("0", "0", "0", "");
    const std::vector<std::string> lines = term_.screen();
    for (std::size_t row = 0; row < lines.size(); ++row) {
      if (static_cast<int>(row) + 1 != promptRow) {
        EXPECT_EQ(lines[row], expected[row]) << row + 1;
      }
    }
  }
};

// Wide characters take two columns each: the row holds no more than fits
// before its last column, nothing wraps onto the next, and the cursor
// stands on the last one, where ← left it.
TEST_F(Characters, WideCharactersNeverRunPastTheRow) {
  askForSide();
  term_.type(repeated(rocket, 24) + "\x1b[D");
  ASSERT_TRUE(term_.waitIdle());
  expectOtherRowsClean();
  const std::string shown = lineShown();
  EXPECT_EQ(shown, repeated(rocket, shown.size() / rocket.size())) << shown;
  EXPECT_LE(static_cast<int>(promptLine.size()) + 1 + columnsOf(shown), 79) << "past the row";
  const int before = columnsOf(shown) - 2;  // the cursor is on the last one shown
  EXPECT_EQ(term_.cursor(),
            std::make_pair(promptRow, static_cast<int>(promptLine.size()) + 2 + before));
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "0", "0", "0")) << dump();
}

// Ctrl+U over wide characters leaves none of their cells behind.
TEST_F(Characters, KillLeavesNoCellOfAWideCharacter) {
  askForSide();
  term_.type(repeated(check, 4));
  ASSERT_TRUE(term_.waitUntil([&] { return lineShown() == repeated(check, 4); })) << dump();
  term_.type(
      "\x15"
      "7");
  EXPECT_TRUE(term_.waitUntil([&] { return term_.line(promptRow) == promptLine + " 7"; }))
      << dump();
  EXPECT_EQ(term_.cursor(), std::make_pair(promptRow, static_cast<int>(promptLine.size()) + 3));
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "7", "49", "28")) << dump();
}

// A letter and its combining accent are one unit: ← steps over both, and
// the row always shows them together.
TEST_F(Characters, CombiningAccentMovesWithItsLetter) {
  askForSide();
  term_.type("1e" + acute + "\x1b[D");
  ASSERT_TRUE(term_.waitIdle());
  EXPECT_EQ(lineShown(), "1e" + acute);
  EXPECT_EQ(term_.cursor(), std::make_pair(promptRow, static_cast<int>(promptLine.size()) + 3));
  term_.type("2");
  EXPECT_TRUE(term_.waitUntil([&] { return lineShown() == "12e" + acute; })) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "12", "144", "48")) << "12e is 12" << dump();
}

// Alt with an accented letter is one key, taken whole and ignored.
TEST_F(Characters, AltWithAnAccentedLetterLeavesNothingInTheLine) {
  askForSide();
  term_.type(
      "\x1b\xc3\xa9"
      "5");
  EXPECT_TRUE(term_.waitUntil([&] { return term_.line(promptRow) == promptLine + " 5"; }))
      << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "5", "25", "20")) << dump();
}

// A line recalled after a longer one is shown from its own first
// character, with nothing of the longer one left on the row.
TEST_F(Characters, RecalledLineStartsAtACharacter) {
  askForSide();
  term_.type(repeated(sun, 30) + "\r");
  ASSERT_TRUE(showsSquare(term_, "0", "0", "0")) << dump();
  askForSide();
  term_.type(std::string(68, '7'));
  ASSERT_TRUE(term_.waitIdle());
  term_.type("\x1b[A");
  ASSERT_TRUE(term_.waitIdle());
  expectOtherRowsClean();
  const std::string shown = lineShown();
  EXPECT_EQ(shown, repeated(sun, shown.size() / sun.size())) << shown;
  EXPECT_LE(static_cast<int>(promptLine.size()) + 1 + columnsOf(shown), 79) << "past the row";
  EXPECT_EQ(term_.cursor().first, promptRow);
}

// A window of any width, a phone's as well as a wide monitor's: the page
// and the prompt stand as the terminal wraps them, once each; the line
// goes on the prompt's last row or the one below, never into the last
// column, and ends at the cursor.
class AnyWidth : public testing::TestWithParam<int> {};

TEST_P(AnyWidth, PromptShownOnceAndTheLineEndsAtTheCursor) {
  SKIP_ON_WINDOWS("the Windows console edits its own line");
  const int columns = GetParam();
  PseudoTerminal::Options options;
  options.columns = columns;
  PseudoTerminal term(programCommand(), options);
  const std::string page = texts::screenBytes("0", "0", "0");
  const Rendering first = render(page, options.rows, columns);
  ASSERT_TRUE(term.waitUntil([&] { return term.screen() == first.lines; }))
      << testing::PrintToString(term.screen());
  term.type("i");
  const Rendering prompted = render(page + texts::prompt, options.rows, columns);
  ASSERT_TRUE(term.waitUntil([&] { return term.screen() == prompted.lines; }))
      << testing::PrintToString(term.screen());
  std::string digits;
  for (int i = 0; i < 6; ++i) digits += "1234567890";
  term.type(digits);
  ASSERT_TRUE(term.waitIdle());
  const std::vector<std::string> lines = term.screen();
  const int promptEnd = prompted.cursor.first;  // the prompt's last row
  for (int row = 1; row < promptEnd; ++row) {
    EXPECT_EQ(lines[row - 1], prompted.lines[row - 1]) << "row " << row;
  }
  const auto [row, column] = term.cursor();
  ASSERT_TRUE(row == promptEnd || row == promptEnd + 1) << "the line's row is " << row;
  std::string shown = lines[row - 1];
  EXPECT_LE(static_cast<int>(shown.size()), columns - 1) << "written in the last column";
  EXPECT_EQ(column, static_cast<int>(shown.size()) + 1) << "the cursor ends the line";
  if (row == promptEnd) {
    const std::string& tail = prompted.lines[promptEnd - 1];
    ASSERT_EQ(shown.rfind(tail, 0), 0U) << shown;
    shown.erase(0, tail.size());
  }
  shown.erase(0, shown.find_first_not_of(' '));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(digits.substr(digits.size() - shown.size()), shown) << "the end of the line";
  for (int below = row + 1; below <= options.rows; ++below) {
    EXPECT_EQ(lines[below - 1], "") << "row " << below;
  }
  term.type("\r");
  const std::vector<std::string> values = valuesOf(std::strtod(digits.c_str(), nullptr));
  const Rendering next =
      render(texts::screenBytes(values[0], values[1], values[2]), options.rows, columns);
  EXPECT_TRUE(term.waitUntil([&] { return term.screen() == next.lines; }))
      << testing::PrintToString(term.screen());
  term.type("e");
  EXPECT_TRUE(exitsWith(term, 0));
}

INSTANTIATE_TEST_SUITE_P(Columns, AnyWidth, testing::Values(20, 30, 34, 35, 44, 80, 200));

// Narrowed during an entry: the page, the prompt and the line are drawn
// again to fit, the prompt once.
TEST(NarrowedWindow, DrawsTheEntryAgainToFit) {
  SKIP_ON_WINDOWS("SIGWINCH");
  PseudoTerminal term(programCommand());
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine));
  term.type("i");
  ASSERT_TRUE(term.waitForLine(promptRow, promptLine));
  const std::string digits(20, '8');
  term.type(digits);
  ASSERT_TRUE(term.waitForLine(promptRow, promptLine + " " + digits));
  term.resize(24, 50);
  ASSERT_TRUE(term.waitIdle());
  const Rendering prompted = render(texts::screenBytes("0", "0", "0") + texts::prompt, 24, 50);
  const std::vector<std::string> lines = term.screen();
  const int promptEnd = prompted.cursor.first;
  for (int row = 1; row < promptEnd; ++row) {
    EXPECT_EQ(lines[row - 1], prompted.lines[row - 1]) << "row " << row;
  }
  const auto [row, column] = term.cursor();
  std::string shown = lines[row - 1];
  EXPECT_LE(static_cast<int>(shown.size()), 49) << "written in the last column";
  EXPECT_EQ(column, static_cast<int>(shown.size()) + 1);
  if (row == promptEnd) shown.erase(0, prompted.lines[promptEnd - 1].size());
  shown.erase(0, shown.find_first_not_of(' '));
  EXPECT_EQ(digits.substr(digits.size() - shown.size()), shown);
  for (int below = row + 1; below <= 24; ++below) EXPECT_EQ(lines[below - 1], "") << below;
  term.type("\r");
  const std::vector<std::string> values = valuesOf(std::strtod(digits.c_str(), nullptr));
  const Rendering next = render(texts::screenBytes(values[0], values[1], values[2]), 24, 50);
  EXPECT_TRUE(term.waitUntil([&] { return term.screen() == next.lines; }))
      << testing::PrintToString(term.screen());
}

}  // namespace
