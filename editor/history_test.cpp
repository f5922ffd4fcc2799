// The lines entered before, recalled by the Windows console's keys and
// readline's.

#include "history.h"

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

// The lines of the history recalled by the Windows console's keys and
// readline's.
struct HistoryCase {
  const char* name;
  std::vector<std::string> earlier;  // the lines ended before, oldest first
  std::string keys;
  std::string line;
  int cursor;  // the cursor's column after the prompt
};

class History : public testing::TestWithParam<HistoryCase> {};

TEST_P(History, RecallsTheLineAndShowsIt) {
  const HistoryCase& c = GetParam();
  onEveryTerminal({}, [&c](const LineSettings& settings) {
    Editing editing(settings);
    // Each earlier line is ended with Enter and then a new line is begun, so the history holds
    // them all before c.keys is pressed.
    for (const std::string& line : c.earlier) {
      editing.press(line + enter);
      editing.begin();
    }
    editing.press(c.keys);
    EXPECT_EQ(editing.editor.line(), c.line);
    // The bytes written to the terminal must show the same line after the prompt as the editor
    // holds; on failure those bytes are printed.
    EXPECT_EQ(editing.afterLead(), c.line) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(c.cursor));
  });
}

// With "1" typed, F8 looks back from the newest: "4" does not start with it but "15" does. F8
// again goes on before "15" to "12", and a third F8 finds nothing and keeps "12".
const std::vector<std::string> fourLines = {"12", "3", "15", "4"};

// In F8NeverStopsBetweenALetterAndItsMark, the first F8 finds "e2", the newest. The second reaches
// "e" + acute + "1", which starts with "e" but has a mark after it, so it is passed over and "e2"
// stays.
INSTANTIATE_TEST_SUITE_P(
    Recall, History,
    testing::Values(
        HistoryCase{"PageUpGivesTheOldest", fourLines, "9" + pageUp, "12", 2},
        HistoryCase{"OnlyTheLatestHundredAreKept",
                    [] {
                      std::vector<std::string> lines;
                      // This is one line more than maxLines, so "1" is dropped and PageUp gives
                      // "2".
                      for (int n = 1; n <= 101; ++n) lines.push_back(std::to_string(n));
                      return lines;
                    }(),
                    pageUp, "2", 1},
        HistoryCase{"PageDownGivesTheNewest", fourLines, "9" + pageUp + pageDown, "4", 1},
        HistoryCase{"PageKeysWithNoHistoryKeepTheLine", {}, "9" + pageUp + pageDown, "9", 1},
        HistoryCase{"CtrlPGivesTheOneBefore", fourLines, "9" + ctrl('p') + ctrl('p'), "15", 2},
        HistoryCase{"CtrlNGivesTheOneAfter", fourLines, "9" + ctrl('p') + ctrl('p') + ctrl('n'),
                    "4", 1},
        HistoryCase{"CtrlNComesBackToTheLineBeingTyped", fourLines, "9" + ctrl('p') + ctrl('n'),
                    "9", 1},
        HistoryCase{"F8FindsTheLatestThatStartsWithWhatIsTyped", fourLines, "1" + f8, "15", 1},
        HistoryCase{"F8AgainFindsTheOneBefore", fourLines, "1" + f8 + f8, "12", 1},
        HistoryCase{"F8FindingNoMoreKeepsTheLine", fourLines, "1" + f8 + f8 + f8, "12", 1},
        HistoryCase{"F8TakesWhatIsBeforeTheCursor", fourLines, "19" + left + f8, "15", 1},
        HistoryCase{"F8WithNothingTypedGivesTheLatest", fourLines, f8, "4", 0},
        HistoryCase{"F8FindsALineEqualToWhatIsTyped", {"12", "123"}, "12" + f8 + f8, "12", 2},
        HistoryCase{"F8WithAWideCharacter", {sun + book, "1"}, sun + f8, sun + book, 2},
        HistoryCase{"F8NeverStopsBetweenALetterAndItsMark",
                    {"e" + acute + "1", "e2"},
                    "e" + f8 + f8,
                    "e2",
                    1}),
    cases::byName);

// ↑ recalls the lines ended earlier, the most recent first; ↓ comes back
// to the line being typed.
TEST(LineEditor, RecallsEarlierLines) {
  LineEditor editor{LineSettings{}};
  std::string out;
  // Each call begins a new line on the same editor, feeds the keys one byte at a time and returns
  // the line as it then stands.
  const auto line = [&](std::string_view keys) {
    editor.begin(lead, 80, out);
    for (const char c : keys) editor.take(c, out);
    return std::string(editor.line());
  };
  line("3" + enter);
  line("4" + enter);
  line("4" + enter);   // the same again is kept once
  line("  " + enter);  // blanks are not kept
  // The history now holds "3" and "4". The repeated "4" and the blank line were not kept, and the
  // "9" typed here is never entered.
  EXPECT_EQ(line("9" + up), "4");
  EXPECT_EQ(line("9" + up + up), "3");
  EXPECT_EQ(line("9" + up + up + up), "3") << "no line before the first";
  EXPECT_EQ(line("9" + up + up + down), "4");
  EXPECT_EQ(line("9" + up + down), "9") << "the line being typed is kept";
  EXPECT_EQ(line("9" + down), "9");
  // Up gives "4", "5" is added, and Enter keeps "45" as the newest line, which the next up gives.
  EXPECT_EQ(line(up + "5" + enter), "45") << "a recalled line is edited like any";
  EXPECT_EQ(line(up), "45");
}

}  // namespace
