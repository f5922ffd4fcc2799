#include "line_editor.h"
#include "cases.h"
#include "emulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using console::LineEditor;
using console::LineSettings;
using Outcome = LineEditor::Outcome;

const std::string lead = "\tinserisci il nuovo lato : ";
const std::string leadRow = std::string(8, ' ') + lead.substr(1);  // as the terminal shows it
constexpr int leadColumns = 34;

// A code point in UTF-8.
std::string utf8(char32_t code) {
  std::string text;
  emulation::appendUtf8(text, code);
  return text;
}

using emulation::Emulator;

// An editor after the prompt, which the terminal has just written from the
// start of its first row, as the program writes it.
struct Editing {
  explicit Editing(const LineSettings& settings = {}, int columns = 80)
      : editor(settings), terminal(24, columns), columns(columns) {
    begin();
  }

  // A new line, on an emptied screen.
  void begin() {
    terminal.write("\x1b[H\x1b[2J" + lead);
    std::string out;
    editor.begin(lead, columns, out);
    show(out);
  }

  Outcome type(std::string_view keys) {
    Outcome outcome = Outcome::editing;
    for (const char c : keys) {
      std::string out;
      outcome = editor.take(c, out);
      show(out);
    }
    return outcome;
  }

  // The rest of a key does not come in time.
  void pause() {
    std::string out;
    editor.sequenceTimedOut(out);
    show(out);
  }

  // The terminal is `to` wide: the row drawn again, or, where the editor
  // asks for it, the whole entry, as the console draws it.
  bool resize(int to) {
    columns = to;
    terminal.resize(to);
    std::string out;
    if (editor.resize(to, out)) {
      show(out);
      return true;
    }
    EXPECT_EQ(out, "") << "draws nothing when the entry is drawn anew";
    terminal.write("\x1b[H\x1b[2J" + lead);
    editor.drawAgain(lead, to, out);
    show(out);
    return false;
  }

  void show(const std::string& out) {
    terminal.write(out);
    bytes += out;
    if (!terminal.lastColumnBlank(terminal.cursor().first)) ++lastColumnWrites;
  }

  // What the first row shows after the prompt.
  [[nodiscard]] std::string afterLead() const {
    const std::vector<std::string> rows = terminal.rowsShown();
    return rows.empty() || rows[0].size() < leadRow.size() ? std::string()
                                                           : rows[0].substr(leadRow.size());
  }

  LineEditor editor;
  Emulator terminal;
  int columns;
  std::string bytes;  // all that the editor gave to show
  int lastColumnWrites =
      0;  // keys after which the cursor's row showed something in its last column
};

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// "0123456789" over again, to `length` digits.
std::string digits(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

const std::string accent = utf8(0x301);    // combining acute accent
const std::string rocket = utf8(0x1f680);  // four bytes, two columns
const std::string sun = utf8(0x65e5);      // 日, wide
const std::string book = utf8(0x672c);     // 本, wide
const std::string check = utf8(0x2705);    // ✅, wide
const std::string eAcute = "\xc3\xa9";     // é, two bytes

struct EditCase {
  const char* name;
  std::string keys;
  std::string line;   // the line, as the entry would get it
  std::string shown;  // what the row shows after the prompt
  int cursor;         // the cursor's column after the prompt
  Outcome outcome = Outcome::editing;
  LineSettings settings = {};  // the terminal's own keys
};

// Settings whose kill, word-erase, reprint or end-of-file key is `key`.
LineSettings withKey(int LineSettings::*job, int key) {
  LineSettings settings;
  settings.*job = key;
  return settings;
}

// The name alone: ctest names each case by it, and its keys may not be ASCII.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edit : public testing::TestWithParam<EditCase> {};

// On an 80-column terminal, where the prompt leaves 45 columns.
TEST_P(Edit, GivesTheLineAndShowsItWithTheCursor) {
  const EditCase& c = GetParam();
  Editing editing(c.settings);
  EXPECT_EQ(editing.type(c.keys), c.outcome);
  EXPECT_EQ(editing.editor.line(), c.line);
  EXPECT_EQ(editing.afterLead(), c.shown) << testing::PrintToString(editing.bytes);
  // An ended line's line feed leaves the column where the cursor was.
  const int row = c.outcome == Outcome::done ? 1 : 0;
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(row, leadColumns + c.cursor))
      << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.rowsShown().size(), 1U) << "the row wrapped";
  EXPECT_EQ(editing.terminal.bells(), 0);
}

const std::string sixty = digits(60);
const std::string hundred = digits(100);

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
        EditCase{"Utf8CharacterIsOneUnitToErase", eAcute + "\x7f" + "5", "5", "5", 1},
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
        EditCase{"DeleteTakesATwoByteCharacterWhole", "1" + eAcute + "2\x1b[D\x1b[D\x1b[3~", "12",
                 "12", 1},
        EditCase{"CharacterCutShortStandsAndTheNextKeyIsTaken",
                 "4\xe6\x97"
                 "5",
                 "4\xe6\x97"
                 "5",
                 "4\xef\xbf\xbd"
                 "5",
                 3},  // shown as one U+FFFD
        EditCase{"ArrowsOfApplicationMode",
                 "13\x1bOD"
                 "2\x1bOC"
                 "4",
                 "1234", "1234", 4},
        EditCase{"OtherSequencesAreTakenWholeAndIgnored",
                 "1\x1b[15~"
                 "2\x1bOP"
                 "3\x1b[1;2D"
                 "4\x1bx"
                 "5\x1b\x1b[Z"
                 "6",
                 "123456", "123456", 6},
        EditCase{"AltWithACursorKeyOfRxvtIsTheKey",
                 "13\x1b\x1b[D"
                 "2",
                 "123", "123", 2},
        EditCase{"AltWithAnAccentedLetterIsIgnoredWhole", "\x1b" + eAcute + "5", "5", "5", 1},
        EditCase{"AltWithAnEmojiIsIgnoredWhole", "1\x1b" + rocket + "5", "15", "15", 2},
        EditCase{"ControlBytesAreIgnored",
                 std::string("1\x07\x1f\x00"
                             "2",
                             5),
                 "12", "12", 2},
        EditCase{"SequenceCutByAControlByte", "1\x1b[\r", "1", "1", 1, Outcome::done},
        EditCase{"EnterEndsTheLineWithTheCursorAnywhere", "12\x1b[D\r", "12", "12", 2,
                 Outcome::done},
        EditCase{"LineFeedEndsTheLineToo", "7\n", "7", "7", 1, Outcome::done},
        EditCase{"EndOfFileOnAnEmptyLineIsTheEndOfInput", "\x04", "", "", 0, Outcome::endOfInput},
        EditCase{"EndOfFileAfterTextEndsTheLine", "abc\x04", "abc", "abc", 3, Outcome::done},
        EditCase{"TabIsTextShownAsBlanks", "\t5", "\t5", "      5", 7},
        EditCase{"TabsTakeTheirColumnsToFill", "\t\t\t\t\t1234567", "\t\t\t\t\t1234567",
                 std::string(38, ' ') + "1234567", 45},
        EditCase{"TabInTheMiddleMovesWithItsColumn", "15\x1b[D\t", "1\t5", "1     5", 6},
        // Widths: each character takes the columns that Unicode gives it.
        EditCase{"FourByteEmojiDeletedLeavesNoCell", rocket + rocket + "5\x1b[H\x1b[3~",
                 rocket + "5", rocket + "5", 0},
        EditCase{"WideCharactersTakeTwoColumnsToMoveOver", sun + book + "\x1b[D" + "5",
                 sun + "5" + book, sun + "5" + book, 3},
        EditCase{"KillLeavesNoCellOfWideCharacters", repeated(check, 4) + "\x15" + "7", "7", "7",
                 1},
        EditCase{"WordEraseTakesAWordOfWideCharacters", "1 " + sun + book + "\x17", "1 ", "1", 2},
        // A letter and the accent typed after it are one unit.
        EditCase{"AccentGoesWithItsLetterToMoveOver", "1e" + accent + "\x1b[D", "1e" + accent,
                 "1e" + accent, 1},
        EditCase{"AccentGoesWithItsLetterToErase", "1e" + accent + "\x7f", "1", "1", 1},
        EditCase{"AccentGoesWithItsLetterToDelete", "1e" + accent + "\x1b[D\x1b[3~", "1", "1", 1},
        EditCase{"AccentTypedInTheMiddleJoinsTheLetterBefore", "1e5\x1b[D" + accent,
                 "1e" + accent + "5", "1e" + accent + "5", 2},
        // Longer than the row: it scrolls by a third as it is typed.
        EditCase{"LineLongerThanTheRowScrollsByAThird", sixty, sixty, sixty.substr(16), 44},
        EditCase{"AccentedLettersScrollWithTheirAccents", repeated("e" + accent, 60),
                 repeated("e" + accent, 60), repeated("e" + accent, 44), 44},
        EditCase{"WideCharactersScrollWhole", repeated(sun, 30), repeated(sun, 30),
                 repeated(sun, 22), 44},
        EditCase{"HomeScrollsBackToTheStart",
                 sixty + "\x1b[H"
                         "1",
                 "1" + sixty, ("1" + sixty).substr(0, 45), 1},
        EditCase{"EndShowsTheLinesLastColumns", hundred + "\x1b[H\x1b[F", hundred,
                 hundred.substr(55), 45},
        EditCase{"LeftToTheRowsStartShowsTheLineBefore", hundred + repeated("\x1b[D", 36), hundred,
                 hundred.substr(34, 45), 30},
        EditCase{"ErasingToTheRowsStartShowsTheLineBefore", hundred + repeated("\x7f", 36),
                 hundred.substr(0, 64), hundred.substr(34, 30), 30},
        // The Windows console's keys. Ctrl+← and Ctrl+→: words are runs of
        // anything but blanks.
        EditCase{"CtrlLeftGoesToTheStartOfTheWordBefore", "12 34  56\x1b[1;5D\x1b[1;5D9",
                 "12 934  56", "12 934  56", 4},
        EditCase{"CtrlLeftOfRxvt",
                 "1.5 34\x1bOd\x1bOd"
                 "9",
                 "91.5 34", "91.5 34", 1},
        EditCase{"CtrlLeftOverWideCharactersAndMarks",
                 "1 " + sun + book + "e" + accent + "\x1b[1;5D" + "5",
                 "1 5" + sun + book + "e" + accent, "1 5" + sun + book + "e" + accent, 3},
        EditCase{"CtrlRightGoesToTheStartOfTheWordAfter", "12 34  56\x1b[H\x1b[1;5C\x1b[1;5C9",
                 "12 34  956", "12 34  956", 8},
        EditCase{"CtrlRightOfRxvtAtTheLastWordGoesToTheEnd",
                 "12 34\x1b[H\x1bOc\x1bOc"
                 "9",
                 "12 349", "12 349", 6},
        EditCase{"CtrlRightOverWideCharacters", sun + book + " 1\x1b[H\x1b[1;5C" + "5",
                 sun + book + " 51", sun + book + " 51", 6},
        // Ins: overwrite on and off.
        EditCase{"InsertKeyTurnsOverwriteOn",
                 "1234\x1b[H\x1b[2~"
                 "56",
                 "5634", "5634", 2},
        EditCase{"InsertKeyAgainTurnsItOff",
                 "12\x1b[H\x1b[2~"
                 "3\x1b[2~"
                 "4",
                 "342", "342", 2},
        EditCase{"InsertKeyOfRxvt",
                 "12\x1b[H\x1b[2^"
                 "3",
                 "32", "32", 1},
        EditCase{"OverwriteAtTheEndAdds",
                 "12\x1b[D\x1b[2~"
                 "345",
                 "1345", "1345", 4},
        EditCase{"OverwriteReplacesAWideCharacterWhole",
                 sun + book +
                     "\x1b[H\x1b[2~"
                     "5",
                 "5" + book, "5" + book, 1},
        EditCase{"OverwriteReplacesALetterWithItsMarks",
                 "e" + accent +
                     "1\x1b[H\x1b[2~"
                     "5",
                 "51", "51", 1},
        EditCase{"OverwriteWithAWideCharacter", "12\x1b[H\x1b[2~" + sun, sun + "2", sun + "2", 2},
        EditCase{"MarkTypedInOverwriteJoinsItsLetter", "e1\x1b[D\x1b[2~" + accent,
                 "e" + accent + "1", "e" + accent + "1", 1},
        // Ctrl+Home and Ctrl+End: erase to the line's start, to its end.
        EditCase{"CtrlHomeErasesToTheStart", "12 34\x1b[D\x1b[1;5H", "4", "4", 0},
        EditCase{"CtrlHomeOfRxvt", "12 " + sun + "4\x1b[D\x1b[7^", "4", "4", 0},
        EditCase{"CtrlEndErasesToTheEnd", "12 34\x1b[D\x1b[D\x1b[1;5F", "12 ", "12", 3},
        EditCase{"CtrlEndOfRxvtLeavesNoCellOfWideCharacters",
                 sun + book + sun + "\x1b[D\x1b[D\x1b[8^", sun, sun, 2},
        // readline's keys.
        EditCase{"CtrlAAndCtrlE",
                 "23\x01"
                 "1\x05"
                 "4",
                 "1234", "1234", 4},
        EditCase{"CtrlBAndCtrlF",
                 "13\x02"
                 "2\x06"
                 "4",
                 "1234", "1234", 4},
        EditCase{"CtrlBOverAWideCharacter",
                 sun + book +
                     "\x02"
                     "5",
                 sun + "5" + book, sun + "5" + book, 3},
        EditCase{"CtrlFOverALetterAndItsMark",
                 "e" + accent +
                     "1\x01\x06"
                     "5",
                 "e" + accent + "51", "e" + accent + "51", 2},
        // Alt+B and Alt+F: words are runs of letters and digits.
        EditCase{"AltBGoesToTheStartOfTheWord",
                 "1.25e3\x1b"
                 "b"
                 "9",
                 "1.925e3", "1.925e3", 3},
        EditCase{"AltBOverWideCharactersAndMarks",
                 "1-" + sun + "e" + accent +
                     "\x1b"
                     "b"
                     "5",
                 "1-5" + sun + "e" + accent, "1-5" + sun + "e" + accent, 3},
        EditCase{"AltFGoesToTheEndOfTheWord",
                 "1.25 3\x1b[H\x1b"
                 "f\x1b"
                 "f"
                 "9",
                 "1.259 3", "1.259 3", 5},
        EditCase{"AltFOverWideCharacters",
                 "-" + sun + book +
                     "-\x1b[H\x1b"
                     "f"
                     "5",
                 "-" + sun + book + "5-", "-" + sun + book + "5-", 6},
        EditCase{"CtrlKErasesToTheEnd", "12 34\x1b[D\x1b[D\x0b", "12 ", "12", 3},
        EditCase{"CtrlKTakesALetterWithItsMark", "1e" + accent + "2\x1b[D\x1b[D\x0b", "1", "1", 1},
        EditCase{"CtrlYPutsBackWhatCtrlKErased", "12 34\x1b[H\x1b[1;5C\x0b\x1b[H\x19", "3412 ",
                 "3412", 2},
        EditCase{"CtrlYPutsBackWhatKillErased",
                 "12\x15"
                 "5\x19",
                 "512", "512", 3},
        EditCase{"CtrlYPutsBackWhatWordEraseErased", "1 " + sun + "\x17\x19\x19", "1 " + sun + sun,
                 "1 " + sun + sun, 6},
        EditCase{"CtrlYPutsBackTheLastErasedOnly", "12 34\x17\x17\x19", "12 ", "12", 3},
        EditCase{"CtrlYInsertsInOverwriteToo",
                 "12\x15"
                 "34\x1b[H\x1b[2~\x19",
                 "1234", "1234", 2},
        EditCase{"CtrlYWithNothingErasedDoesNothing", "12\x19", "12", "12", 2},
        EditCase{"CtrlLAsksForTheScreenAgain", "12\x1b[D\x0c", "12", "12", 1, Outcome::showAgain},
        // The terminal's own keys, where its settings put them on these.
        EditCase{"KillKeyOnCtrlKErasesToTheStart", "12 34\x1b[D\x0b", "4", "4", 0, Outcome::editing,
                 withKey(&LineSettings::kill, 0x0b)},
        EditCase{"WordEraseKeyOnCtrlAErasesAWord", "12 34\x01", "12 ", "12", 3, Outcome::editing,
                 withKey(&LineSettings::wordErase, 0x01)},
        EditCase{"ReprintKeyOnCtrlLDrawsTheRowAlone", "12\x0c", "12", "12", 2, Outcome::editing,
                 withKey(&LineSettings::reprint, 0x0c)},
        EditCase{"EndOfFileKeyOnCtrlEEndsTheLine", "12\x1b[D\x05", "12", "12", 2, Outcome::done,
                 withKey(&LineSettings::endOfFile, 0x05)}),
    cases::byName);

// The prompt wrapped as the terminal wraps it, in windows of every width.
struct WindowCase {
  const char* name;
  int columns;
  std::string keys;
  std::vector<std::string> rows;  // as the screen shows them
  std::pair<int, int> cursor;     // row and column
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class Window : public testing::TestWithParam<WindowCase> {};

TEST_P(Window, ShowsThePromptOnceAndTheLineAfterIt) {
  const WindowCase& c = GetParam();
  Editing editing({}, c.columns);
  editing.type(c.keys);
  EXPECT_EQ(editing.terminal.rowsShown(), c.rows) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.lastColumnWrites, 0) << "wrote in the last column";
}

const std::string wrappedAt30 = "        inserisci il nuovo lat";
const std::string promptAlone = "        inserisci il nuovo lato :";

INSTANTIATE_TEST_SUITE_P(
    Widths, Window,
    testing::Values(
        WindowCase{"ThirtyColumnsWrapThePromptOnce", 30, "123", {wrappedAt30, "o : 123"}, {1, 7}},
        WindowCase{"ThirtyColumnsEditAfterTheWrappedPrompt",
                   30,
                   "123\x1b[D\x1b[D"
                   "9",
                   {wrappedAt30, "o : 1923"},
                   {1, 6}},
        WindowCase{"ThirtyColumnsScrollWideCharacters",
                   30,
                   repeated(sun, 13),
                   {wrappedAt30, "o : " + repeated(sun, 8)},
                   {1, 20}},
        WindowCase{"TwentyColumnsPutTheLineOnARowOfItsOwn",
                   20,
                   "123",
                   {"        inserisci il", " nuovo lato :", "123"},
                   {2, 3}},
        WindowCase{"TwentyColumnsScrollALongLine",
                   20,
                   digits(25),
                   {"        inserisci il", " nuovo lato :", digits(25).substr(7)},
                   {2, 18}},
        WindowCase{"TwentyColumnsScrollEmoji",
                   20,
                   repeated(rocket, 10),
                   {"        inserisci il", " nuovo lato :", repeated(rocket, 6)},
                   {2, 12}},
        WindowCase{"TwentyColumnsShowEmojiFromTheStart",
                   20,
                   repeated(rocket, 10) + "\x1b[H",
                   {"        inserisci il", " nuovo lato :", repeated(rocket, 9)},
                   {2, 0}},
        WindowCase{"TenColumns",
                   10,
                   "12",
                   {"        in", "serisci il", " nuovo lat", "o :", "12"},
                   {4, 2}},
        WindowCase{
            "PromptFillingTheRowLeavesItsWrapPending", 34, "12", {promptAlone, "12"}, {1, 2}},
        WindowCase{"TooFewColumnsLeftAfterThePrompt", 44, "12", {promptAlone, "12"}, {1, 2}},
        WindowCase{"TenColumnsLeftAfterThePrompt", 45, "12", {leadRow + "12"}, {0, 36}},
        WindowCase{"TwoHundredColumnsShowALongLineWhole",
                   200,
                   digits(150),
                   {leadRow + digits(150)},
                   {0, 184}}),
    cases::byName);

// A resize: the row drawn again where it stands the same on every
// terminal, else the whole entry.
struct ResizeCase {
  const char* name;
  int from;
  std::string keys;
  int to;
  bool rowDrawnAgain;
  std::vector<std::string> rows;
  std::pair<int, int> cursor;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
  *os << c.name << ": " << c.from << " to " << c.to << " columns";
}

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, DrawsTheLineToFitTheNewWidth) {
  const ResizeCase& c = GetParam();
  Editing editing({}, c.from);
  editing.type(c.keys);
  EXPECT_EQ(editing.resize(c.to), c.rowDrawnAgain);
  EXPECT_EQ(editing.terminal.rowsShown(), c.rows) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.lastColumnWrites, 0) << "wrote in the last column";
  EXPECT_EQ(editing.editor.line(), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Resizes, Resize,
    testing::Values(
        ResizeCase{"WiderShowsMoreOfTheLine", 80, sixty, 100, true, {leadRow + sixty}, {0, 94}},
        ResizeCase{"NarrowerWhileTheRowFits", 80, "12", 60, true, {leadRow + "12"}, {0, 36}},
        ResizeCase{"NarrowerThanTheRowDrawsTheEntryAgain",
                   80,
                   digits(20),
                   50,
                   false,
                   {leadRow + digits(20).substr(5)},
                   {0, 49}},
        ResizeCase{"NarrowerThanThePromptDrawsTheEntryAgain",
                   80,
                   "12",
                   30,
                   false,
                   {wrappedAt30, "o : 12"},
                   {1, 6}},
        ResizeCase{"NarrowerToARowOfItsOwn", 80, "12", 40, false, {promptAlone, "12"}, {1, 2}},
        ResizeCase{"WiderAfterAWrappedPromptDrawsTheEntryAgain",
                   30,
                   "12",
                   80,
                   false,
                   {leadRow + "12"},
                   {0, 36}}),
    cases::byName);

// A character refused at the longest line is refused whole, with one bell.
struct LimitCase {
  const char* name;
  std::size_t filled;  // digits typed first
  std::string keys;
  std::string added;  // what the keys add to the line
  int bells;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class Limit : public testing::TestWithParam<LimitCase> {};

TEST_P(Limit, RefusesACharacterThatDoesNotFitWhole) {
  const LimitCase& c = GetParam();
  Editing editing;
  editing.type(digits(c.filled) + c.keys);
  EXPECT_EQ(editing.editor.line(), digits(c.filled) + c.added);
  EXPECT_EQ(editing.terminal.bells(), c.bells);
  const std::string shown = editing.afterLead();
  EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), c.added.size())), c.added)
      << "the row ends with what was added";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Limit,
    testing::Values(
        LimitCase{"AsciiPastTheLimit", LineEditor::maxLine, "12", "", 2},
        LimitCase{"TwoByteCharacter", LineEditor::maxLine - 1, eAcute + "5", "5", 1},
        LimitCase{"FourByteCharacter", LineEditor::maxLine - 3, rocket + eAcute, eAcute, 1},
        LimitCase{"CharacterThatFitsExactly", LineEditor::maxLine - 4, rocket, rocket, 0}),
    cases::byName);

// Typed at the end of the line, a character is written alone, and the
// line's end is one line feed: what a terminal's own echo writes.
TEST(LineEditor, EchoesTypingAtTheEndAsTheTerminalWould) {
  Editing editing;
  const std::string typed = "-2.5e1 " + eAcute + "e" + accent + rocket + sun;
  EXPECT_EQ(editing.type(typed + "\r"), Outcome::done);
  EXPECT_EQ(editing.bytes, typed + "\n") << "each character is written whole, and alone";
}

// The reprint key draws the row again, as a terminal reprints its line.
TEST(LineEditor, ReprintKeyDrawsTheRowAgain) {
  Editing editing;
  editing.type("12");
  editing.bytes.clear();
  editing.type("\x12");
  EXPECT_EQ(editing.bytes, "\r" + leadRow + "12");
  EXPECT_EQ(editing.editor.line(), "12");
}

TEST(LineEditor, ShowsNothingWithEchoOffAndStillEdits) {
  LineSettings settings;
  settings.echo = false;
  Editing editing(settings, 20);
  EXPECT_EQ(editing.type("34\x7f"
                         "5\x1b[D"
                         "1\r"),
            Outcome::done);
  EXPECT_EQ(editing.editor.line(), "315");
  EXPECT_EQ(editing.bytes, "") << "not even to take a row of its own";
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
  EXPECT_EQ(editing.afterLead(), "78");
  EXPECT_EQ(editing.bytes,
            "7\x01"
            "8");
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
  EXPECT_EQ(editing.type("\x1a"), Outcome::done);
  EXPECT_EQ(editing.editor.line(), "57");
}

// After a screen drawn again, the row shows the line and the cursor where
// they were.
TEST(LineEditor, DrawsTheLineAgainWithItsCursor) {
  Editing editing({}, 30);
  editing.type("12\x1b[D");
  editing.terminal.write("\x1b[H\x1b[2J" + lead);
  std::string out;
  editing.editor.drawAgain(lead, 30, out);
  editing.show(out);
  EXPECT_EQ(editing.terminal.rowsShown(), (std::vector<std::string>{wrappedAt30, "o : 12"}));
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(1, 5));
  editing.type("5\r");
  EXPECT_EQ(editing.editor.line(), "152");
}

// A key whose rest does not come in time: Escape alone clears the line.
struct PauseCase {
  const char* name;
  std::string before;  // the keys typed before the pause
  std::string after;   // and after it
  std::string line;
  std::string shown;
  int cursor;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class Pause : public testing::TestWithParam<PauseCase> {};

TEST_P(Pause, EndsTheKeyAsItIs) {
  const PauseCase& c = GetParam();
  Editing editing;
  editing.type(c.before);
  EXPECT_TRUE(editing.editor.inSequence());
  editing.pause();
  EXPECT_FALSE(editing.editor.inSequence());
  editing.type(c.after);
  EXPECT_EQ(editing.editor.line(), c.line);
  EXPECT_EQ(editing.afterLead(), c.shown) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(0, leadColumns + c.cursor));
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, Pause,
    testing::Values(PauseCase{"EscapeAloneClearsTheLine", "12 " + sun + "e" + accent + "\x1b[D\x1b",
                              "", "", "", 0},
                    PauseCase{"EscapeAloneThenTextStartsAnew", "12\x1b", "[2", "[2", "[2", 2},
                    PauseCase{"EscapeTwiceClearsToo", "12\x1b\x1b", "", "", "", 0},
                    PauseCase{"SequenceCutShortIsIgnored", "12\x1b[1;", "3", "123", "123", 3},
                    PauseCase{"AltWithACharacterCutShortIsIgnored", "12\x1b\xc3", "3", "123", "123",
                              3}),
    cases::byName);

// The lines of the history recalled by the Windows console's keys and
// readline's.
struct HistoryCase {
  const char* name;
  std::vector<std::string> earlier;  // the lines ended before, oldest first
  std::string keys;
  std::string line;
  int cursor;  // the cursor's column after the prompt
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class History : public testing::TestWithParam<HistoryCase> {};

TEST_P(History, RecallsTheLineAndShowsIt) {
  const HistoryCase& c = GetParam();
  Editing editing;
  for (const std::string& line : c.earlier) {
    editing.type(line + "\r");
    editing.begin();
  }
  editing.type(c.keys);
  EXPECT_EQ(editing.editor.line(), c.line);
  EXPECT_EQ(editing.afterLead(), c.line) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(0, leadColumns + c.cursor));
}

const std::vector<std::string> fourLines = {"12", "3", "15", "4"};

INSTANTIATE_TEST_SUITE_P(
    Recall, History,
    testing::Values(
        HistoryCase{"PageUpGivesTheOldest", fourLines, "9\x1b[5~", "12", 2},
        HistoryCase{"OnlyTheLatestHundredAreKept",
                    [] {
                      std::vector<std::string> lines;
                      for (int n = 1; n <= 101; ++n) lines.push_back(std::to_string(n));
                      return lines;
                    }(),
                    "\x1b[5~", "2", 1},
        HistoryCase{"PageDownGivesTheNewest", fourLines, "9\x1b[5~\x1b[6~", "4", 1},
        HistoryCase{"PageKeysWithNoHistoryKeepTheLine", {}, "9\x1b[5~\x1b[6~", "9", 1},
        HistoryCase{"CtrlPGivesTheOneBefore", fourLines, "9\x10\x10", "15", 2},
        HistoryCase{"CtrlNGivesTheOneAfter", fourLines, "9\x10\x10\x0e", "4", 1},
        HistoryCase{"CtrlNComesBackToTheLineBeingTyped", fourLines, "9\x10\x0e", "9", 1},
        HistoryCase{"F8FindsTheLatestThatStartsWithWhatIsTyped", fourLines, "1\x1b[19~", "15", 1},
        HistoryCase{"F8AgainFindsTheOneBefore", fourLines, "1\x1b[19~\x1b[19~", "12", 1},
        HistoryCase{"F8FindingNoMoreKeepsTheLine", fourLines, "1\x1b[19~\x1b[19~\x1b[19~", "12", 1},
        HistoryCase{"F8TakesWhatIsBeforeTheCursor", fourLines, "19\x1b[D\x1b[19~", "15", 1},
        HistoryCase{"F8WithNothingTypedGivesTheLatest", fourLines, "\x1b[19~", "4", 0},
        HistoryCase{"F8WithAWideCharacter", {sun + book, "1"}, sun + "\x1b[19~", sun + book, 2},
        HistoryCase{"F8NeverStopsBetweenALetterAndItsMark",
                    {"e" + accent + "1", "e2"},
                    "e\x1b[19~\x1b[19~",
                    "e2",
                    1}),
    cases::byName);

// Overwrite lasts until the line's end: the next line starts in insert mode.
TEST(LineEditor, EachLineStartsInInsertMode) {
  Editing editing;
  editing.type(
      "12\x1b[H\x1b[2~"
      "3\r");
  EXPECT_EQ(editing.editor.line(), "32");
  editing.begin();
  editing.type(
      "45\x1b[H"
      "6");
  EXPECT_EQ(editing.editor.line(), "645");
}

// A line after the first of an entry stands on a row of its own.
TEST(LineEditor, LineWithoutALeadStartsAtTheFirstColumn) {
  LineEditor editor{LineSettings{}};
  std::string out;
  editor.begin("", 80, out);
  editor.take('4', out);
  editor.take('\x7f', out);
  editor.take('5', out);
  EXPECT_EQ(out, "4\r \r5");
}

// ↑ recalls the lines ended earlier, the most recent first; ↓ comes back
// to the line being typed.
TEST(LineEditor, RecallsEarlierLines) {
  LineEditor editor{LineSettings{}};
  std::string out;
  const auto line = [&](std::string_view keys) {
    editor.begin(lead, 80, out);
    for (const char c : keys) editor.take(c, out);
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

// A recalled line is shown from the start of one of its characters, over
// all that the row showed of the line before it.
TEST(LineEditor, RecalledLineIsShownFromACharactersStart) {
  Editing editing;
  editing.type(repeated(sun, 30) + "\r");
  editing.begin();
  editing.type(digits(68) + "\x1b[A");
  EXPECT_EQ(editing.editor.line(), repeated(sun, 30));
  EXPECT_EQ(editing.terminal.rowsShown(), std::vector<std::string>{leadRow + repeated(sun, 22)})
      << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(0, 78));
}

}  // namespace
