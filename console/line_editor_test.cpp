#include "line_editor.h"
#include "cases.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using console::LineEditor;
using console::LineSettings;
using Outcome = LineEditor::Outcome;

const std::string lead = "\tinserisci il nuovo lato : ";
constexpr int leadColumns = 34;

// One row of a terminal as the editor's bytes leave it: "\r" returns to
// the first column, every other byte or UTF-8 character fills the cell
// under the cursor and moves it on; "\a" rings, "\n" ends the row. The
// editor draws tabs as blanks, so a tab here is a fault.
class Row {
 public:
  explicit Row(std::string_view shown) { apply(shown); }

  void apply(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const auto c = static_cast<unsigned char>(bytes[at]);
      if (c == '\r') {
        column_ = 0;
      } else if (c == '\a') {
        ++bells_;
      } else if (c == '\n') {
        ++lineEnds_;
      } else if (c == '\t') {
        ADD_FAILURE() << "a tab drawn as itself";
      } else if (c < 0x20) {
        ++controls_;  // shown as itself: takes no cell here
      } else {
        std::size_t size = 1;
        while (at + size < bytes.size() && (bytes[at + size] & 0xc0) == 0x80) ++size;
        put(std::string(bytes.substr(at, size)));
        at += size - 1;
      }
    }
  }

  // What the row shows after the lead, trailing blanks dropped.
  [[nodiscard]] std::string afterLead() const {
    std::string text;
    for (std::size_t i = leadColumns; i < cells_.size(); ++i) text += cells_[i];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  [[nodiscard]] int cursor() const { return column_ - leadColumns; }
  [[nodiscard]] int bells() const { return bells_; }
  [[nodiscard]] int lineEnds() const { return lineEnds_; }
  [[nodiscard]] int controls() const { return controls_; }

 private:
  void put(std::string cell) {
    if (cells_.size() <= static_cast<std::size_t>(column_)) cells_.resize(column_ + 1, " ");
    cells_[column_++] = std::move(cell);
  }

  std::vector<std::string> cells_;
  int column_ = 0;
  int bells_ = 0;
  int lineEnds_ = 0;
  int controls_ = 0;
};

std::string expandedLead() { return std::string(8, ' ') + lead.substr(1); }

// An editor on a fresh prompt row of an 80-column terminal, and that row.
struct Editing {
  explicit Editing(const LineSettings& settings = {}, int columns = 80)
      : editor(settings), row(expandedLead()) {
    editor.begin(lead, columns);
  }

  Outcome type(std::string_view keys) {
    Outcome outcome = Outcome::editing;
    for (const char c : keys) {
      std::string screen;
      outcome = editor.take(c, screen);
      row.apply(screen);
      bytes += screen;
    }
    return outcome;
  }

  LineEditor editor;
  Row row;
  std::string bytes;  // all that the editor gave to show
};

struct EditCase {
  const char* name;
  std::string keys;
  std::string line;   // the line, as the entry would get it
  std::string shown;  // what the row shows after the prompt
  int cursor;         // the cursor's column after the prompt
  Outcome outcome = Outcome::editing;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name << ": " << testing::PrintToString(c.keys);
}

class Edit : public testing::TestWithParam<EditCase> {};

TEST_P(Edit, GivesTheLineAndShowsItWithTheCursor) {
  const EditCase& c = GetParam();
  Editing editing;
  EXPECT_EQ(editing.type(c.keys), c.outcome);
  EXPECT_EQ(editing.editor.line(), c.line);
  EXPECT_EQ(editing.row.afterLead(), c.shown) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.row.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.row.bells(), 0);
}

const std::string sixty(60, '7');

INSTANTIATE_TEST_SUITE_P(
    Keys, Edit,
    testing::Values(
        EditCase{"Digits", "2.5", "2.5", "2.5", 3},
        EditCase{"EraseTakesBackOneCharacter",
                 "12\x7f"
                 "5",
                 "15", "15", 2},
        EditCase{"CtrlHErasesToo", "12\x08", "1", "1", 1},
        EditCase{"EraseAtTheStartDoesNothing",
                 "\x7f"
                 "4",
                 "4", "4", 1},
        EditCase{"KillErasesUpToTheCursor",
                 "12\x15"
                 "7",
                 "7", "7", 1},
        EditCase{"KillKeepsWhatFollowsTheCursor", "129\x1b[D\x15", "9", "9", 0},
        EditCase{"WordEraseTakesTheWordBefore", "12 34\x17", "12 ", "12", 3},
        EditCase{"WordEraseTakesTheBlanksAndTheWord",
                 "12 34  \x17"
                 "3",
                 "12 3", "12 3", 4},
        EditCase{"LiteralNextInsertsAnEditingKey", "4\x16\x15", "4\x15", "4^U", 3},
        EditCase{"LiteralNextInsertsEnter", "4\x16\r", "4\r", "4^M", 3},
        EditCase{"Utf8CharacterIsOneUnitToErase",
                 "\xc3\xa9\x7f"
                 "5",
                 "5", "5", 1},
        EditCase{"Utf8CharacterIsOneUnitToMoveOver",
                 "\xe2\x82\xac"
                 "5\x1b[D\x1b[D"
                 "1",
                 "1\xe2\x82\xac"
                 "5",
                 "1\xe2\x82\xac"
                 "5",
                 1},
        EditCase{"LeftThenInsert",
                 "13\x1b[D"
                 "2",
                 "123", "123", 2},
        EditCase{"RightAfterLeft",
                 "13\x1b[D\x1b[C"
                 "5",
                 "135", "135", 3},
        EditCase{"RightAtTheEndDoesNothing", "1\x1b[C", "1", "1", 1},
        EditCase{"LeftAtTheStartDoesNothing",
                 "\x1b[D"
                 "1",
                 "1", "1", 1},
        EditCase{"HomeAndEnd",
                 "23\x1b[H"
                 "1\x1b[F"
                 "4",
                 "1234", "1234", 4},
        EditCase{"HomeAndEndOfOtherTerminals",
                 "3\x1b[1~"
                 "2\x1b[7~"
                 "1\x1bOH"
                 "0\x1b[4~"
                 "4\x1b[8~"
                 "5\x1bOF"
                 "6",
                 "0123456", "0123456", 7},
        EditCase{"DeleteTakesTheCharacterUnderTheCursor", "123\x1b[D\x1b[D\x1b[3~", "13", "13", 1},
        EditCase{"DeleteAtTheEndDoesNothing", "12\x1b[3~", "12", "12", 2},
        EditCase{"ArrowsOfApplicationMode",
                 "13\x1bOD"
                 "2\x1bOC"
                 "4",
                 "1234", "1234", 4},
        EditCase{"OtherSequencesAreTakenWholeAndIgnored",
                 "1\x1b[15~"
                 "2\x1bOP"
                 "3\x1b[1;5D"
                 "4\x1bx"
                 "5\x1b\x1b[Z"
                 "6",
                 "123456", "123456", 6},
        EditCase{"ControlBytesAreIgnored",
                 std::string("1\x01\x02\x00"
                             "2",
                             5),
                 "12", "12", 2},
        EditCase{"SequenceCutByAControlByte", "1\x1b[\r", "1", "1", 1, Outcome::ended},
        EditCase{"EnterEndsTheLineWithTheCursorAnywhere", "12\x1b[D\r", "12", "12", 2,
                 Outcome::ended},
        EditCase{"LineFeedEndsTheLineToo", "7\n", "7", "7", 1, Outcome::ended},
        EditCase{"EndOfFileOnAnEmptyLineIsTheEndOfInput", "\x04", "", "", 0, Outcome::endOfInput},
        EditCase{"EndOfFileAfterTextEndsTheLine", "abc\x04", "abc", "abc", 3, Outcome::ended},
        EditCase{"TabIsTextShownAsBlanks", "\t5", "\t5", "      5", 7},
        EditCase{"TabsTakeTheirColumnsToFill", "\t\t\t\t\t1234567", "\t\t\t\t\t1234567",
                 std::string(38, ' ') + "1234567", 45},
        EditCase{"TabInTheMiddleMovesWithItsColumn", "15\x1b[D\t", "1\t5", "1     5", 6},
        EditCase{"LineLongerThanTheRowScrollsToTheCursor", sixty, sixty, sixty.substr(15), 45},
        EditCase{"HomeScrollsBackToTheStart",
                 sixty + "\x1b[H"
                         "1",
                 "1" + sixty, "1" + sixty.substr(16), 1},
        EditCase{"ErasingALongLineShowsMoreOfIt", sixty + "\x7f\x7f", sixty.substr(2),
                 sixty.substr(15), 45}),
    cases::byName);

// Typed at the end of the line, a character is written alone, and the
// line's end is one line feed: what a terminal's own echo writes.
TEST(LineEditor, EchoesTypingAtTheEndAsTheTerminalWould) {
  Editing editing;
  EXPECT_EQ(editing.type("-2.5e1 \xc3\xa9\r"), Outcome::ended);
  EXPECT_EQ(editing.bytes, "-2.5e1 \xc3\xa9\n") << "a UTF-8 character is written whole";
}

// The reprint key draws the row again, as a terminal reprints its line.
TEST(LineEditor, ReprintKeyDrawsTheRowAgain) {
  Editing editing;
  editing.type("12");
  editing.bytes.clear();
  editing.type("\x12");
  EXPECT_EQ(editing.bytes, "\r" + expandedLead() + "12");
  EXPECT_EQ(editing.editor.line(), "12");
}

TEST(LineEditor, RingsTheBellPastTheLongestLine) {
  Editing editing;
  editing.type(std::string(LineEditor::maxLine + 2, '1'));
  EXPECT_EQ(editing.editor.line(), std::string(LineEditor::maxLine, '1'));
  EXPECT_EQ(editing.row.bells(), 2);
  editing.type(
      "\x7f"
      "2");
  EXPECT_EQ(editing.editor.line(), std::string(LineEditor::maxLine - 1, '1') + "2");
}

TEST(LineEditor, ShowsNothingWithEchoOffAndStillEdits) {
  LineSettings settings;
  settings.echo = false;
  Editing editing(settings);
  EXPECT_EQ(editing.type("34\x7f"
                         "5\x1b[D"
                         "1\r"),
            Outcome::ended);
  EXPECT_EQ(editing.editor.line(), "315");
  EXPECT_EQ(editing.bytes, "");
}

TEST(LineEditor, EndsTheLineWithEchoNewlineAlone) {
  LineSettings settings;
  settings.echo = false;
  settings.echoNewline = true;
  Editing editing(settings);
  editing.type("3\r");
  EXPECT_EQ(editing.bytes, "\n");
}

TEST(LineEditor, ShowsControlCharactersAsThemselvesWithoutEchoControl) {
  LineSettings settings;
  settings.echoControl = false;
  Editing editing(settings);
  editing.type(
      "7\x16\x01"
      "8");
  EXPECT_EQ(editing.editor.line(),
            "7\x01"
            "8");
  EXPECT_EQ(editing.row.afterLead(), "78");
  EXPECT_EQ(editing.row.controls(), 1);
}

// The keys as the terminal has them: others take their places, and a
// disabled one (-1) is no key at all.
TEST(LineEditor, TakesTheTerminalsOwnEditingKeys) {
  LineSettings settings;
  settings.erase = '#';
  settings.kill = '@';
  settings.wordErase = -1;
  settings.endOfFile = 0x1a;
  Editing editing(settings);
  editing.type(
      "12#3 4@5\x17"
      "6\x7f"
      "7");
  EXPECT_EQ(editing.editor.line(), "57");
  EXPECT_EQ(editing.type("\x1a"), Outcome::ended);
  EXPECT_EQ(editing.editor.line(), "57");
}

// After a screen drawn again, the row shows the line and the cursor where
// they were; after a resize the row is drawn to its new width.
TEST(LineEditor, DrawsTheLineAgainWithItsCursor) {
  Editing editing;
  editing.type("12\x1b[D");
  std::string screen;
  editing.editor.drawAgain(lead, 80, screen);
  Row row(expandedLead());
  row.apply(screen);
  EXPECT_EQ(row.afterLead(), "12");
  EXPECT_EQ(row.cursor(), 1);
  editing.type("5\r");
  EXPECT_EQ(editing.editor.line(), "152");
}

TEST(LineEditor, ResizeDrawsTheRowToItsNewWidth) {
  Editing editing;
  editing.type(sixty);
  std::string screen;
  editing.editor.resize(100, screen);
  editing.row.apply(screen);
  EXPECT_EQ(editing.row.afterLead(), sixty);
  EXPECT_EQ(editing.row.cursor(), 60);
  screen.clear();
  editing.editor.resize(60, screen);
  Row narrow(expandedLead());
  narrow.apply(screen);
  EXPECT_EQ(narrow.afterLead(), sixty.substr(35));
}

TEST(LineEditor, EscapeAloneIsIgnoredOnceItsSequenceTimesOut) {
  Editing editing;
  editing.type("1\x1b");
  EXPECT_TRUE(editing.editor.inSequence());
  editing.editor.sequenceTimedOut();
  EXPECT_FALSE(editing.editor.inSequence());
  editing.type("[2");
  EXPECT_EQ(editing.editor.line(), "1[2");
}

// A line after the first of an entry stands on a row of its own.
TEST(LineEditor, LineWithoutALeadStartsAtTheFirstColumn) {
  LineEditor editor{LineSettings{}};
  editor.begin("", 80);
  std::string screen;
  editor.take('4', screen);
  editor.take('\x7f', screen);
  editor.take('5', screen);
  EXPECT_EQ(screen, "4\r \r5");
}

// ↑ recalls the lines ended earlier, the most recent first; ↓ comes back
// to the line being typed.
TEST(LineEditor, RecallsEarlierLines) {
  LineEditor editor{LineSettings{}};
  std::string screen;
  const auto line = [&](std::string_view keys) {
    editor.begin(lead, 80);
    for (const char c : keys) editor.take(c, screen);
    return std::string(editor.line());
  };
  line("3\r");
  line("4\r");
  line("4\r");   // the same again is kept once
  line("  \r");  // blanks are not kept
  EXPECT_EQ(line("9\x1b[A"), "4");
  EXPECT_EQ(line("9\x1b[A\x1b[A"), "3");
  EXPECT_EQ(line("9\x1b[A\x1b[A\x1b[A"), "3") << "no line before the first";
  EXPECT_EQ(line("9\x1b[A\x1b[A\x1b[B"), "4");
  EXPECT_EQ(line("9\x1b[A\x1b[B"), "9") << "the line being typed is kept";
  EXPECT_EQ(line("9\x1b[B"), "9");
  EXPECT_EQ(line("\x1b[A"
                 "5\r"),
            "45")
      << "a recalled line is edited like any";
  EXPECT_EQ(line("\x1b[A"), "45");
}

}  // namespace
