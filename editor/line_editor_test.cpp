// The line editor's keys, table by table: what each does to the line and
// to the row, with the terminal's own settings, pauses and the limit.

#include "line_editor.h"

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

// One row of the table: the keys pressed from an empty line, and what the line, the row after the
// prompt and the cursor's column must then be.
struct EditCase {
  const char* name;
  std::string keys;
  std::string line;   // the line, as the entry would get it
  std::string shown;  // what the row shows after the prompt
  int cursor;         // the cursor's column after the prompt
  // What pressing all the keys returns; only rows that end the line, end the input or ask for the
  // screen again set it.
  Outcome outcome = Outcome::editing;
  LineSettings settings = {};  // the terminal's own keys
};

// Settings whose kill, word-erase, reprint or end-of-file key is `key`.
LineSettings withKey(int LineSettings::*job, int key) {
  // The member pointer lets one helper set any one of the terminal's keys, the other settings
  // keeping their defaults: withKey(&LineSettings::kill, 0x0b) puts kill on Ctrl+K.
  LineSettings settings;
  settings.*job = key;
  return settings;
}

class Edit : public testing::TestWithParam<EditCase> {};

// On an 80-column terminal, where the prompt leaves 45 columns; the keys
// pasted as one burst, and typed a byte at a time, each byte shown.
TEST_P(Edit, GivesTheLineAndShowsItWithTheCursor) {
  const EditCase& c = GetParam();
  // The body runs for each LineSettings that onEveryTerminal hands it from the case's settings, so
  // every expectation below must hold for each of them.
  onEveryTerminal(c.settings, [&c](const LineSettings& settings) {
    // Pasted in one burst and typed a byte at a time must give the same line and row, so a key
    // split across takes is read as one piece.
    for (const bool burst : {true, false}) {
      SCOPED_TRACE(burst ? "pasted" : "typed a byte at a time");
      Editing editing(settings);
      // A new Editing for each pass, so the two ways of pressing share no state.
      EXPECT_EQ(burst ? editing.press(c.keys) : editing.pressEachByte(c.keys), c.outcome);
      EXPECT_EQ(editing.editor.line(), c.line);
      // On failure, the raw bytes written to the terminal are printed.
      EXPECT_EQ(editing.afterLead(), c.shown) << testing::PrintToString(editing.bytes);
      // An ended line's line feed leaves the column where the cursor was.
      const int row = c.outcome == Outcome::done ? 2 : 1;
      EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(c.cursor, row))
          << testing::PrintToString(editing.bytes);
      // The line never wraps onto a second row, even the cases longer than 45 columns, which
      // scroll instead.
      EXPECT_EQ(editing.terminal.rowsShown().size(), 1U) << "the row wrapped";
      // No row reaches the longest line, so a bell would mean a key refused.
      EXPECT_EQ(editing.terminal.bells(), 0);
    }
  });
}

// The rows and their shown columns are consistent with a line that starts at column 34 and tab
// stops every eight columns: one tab goes from 34 to 40, six blanks; five tabs reach 72, 38
// blanks, and seven digits fill the row to 45. The shown text leaves out blanks at its end, as "12
// " shows as "12" with the cursor at 3. WordEraseTakesTheBlanksAndTheWord kills "34  " from "12 34
// ", and 3 then gives "12 3".
INSTANTIATE_TEST_SUITE_P(
    Keys, Edit,
    testing::Values(
        EditCase{"Digits", "2.5", "2.5", "2.5", 3},
        EditCase{"EraseTakesBackOneCharacter", "12" + backspace + "5", "15", "15", 2},
        EditCase{"CtrlHErasesToo", "12" + ctrl('h'), "1", "1", 1},
        EditCase{"EraseAtTheStartDoesNothing", backspace + "4", "4", "4", 1},
        EditCase{"KillErasesUpToTheCursor", "12" + ctrl('u') + "7", "7", "7", 1},
        EditCase{"KillKeepsWhatFollowsTheCursor", "129" + left + ctrl('u'), "9", "9", 0},
        EditCase{"WordEraseTakesTheWordBefore", "12 34" + ctrl('w'), "12 ", "12", 3},
        EditCase{"WordEraseTakesTheBlanksAndTheWord", "12 34  " + ctrl('w') + "3", "12 3", "12 3",
                 4},
        EditCase{"LiteralNextInsertsAnEditingKey", "4" + ctrl('v') + ctrl('u'), "4\x15", "4^U", 3},
        EditCase{"LiteralNextInsertsEnter", "4" + ctrl('v') + enter, "4\r", "4^M", 3},
        // A character of several bytes after it is read whole, then typed.
        EditCase{"LiteralNextTakesACharacterOfSeveralBytesWholeInOverwrite",
                 "12" + home + insert + ctrl('v') + euro, euro + "2", euro + "2", 1},
        EditCase{"Utf8CharacterIsOneUnitToErase", eAcute + backspace + "5", "5", "5", 1},
        EditCase{"Utf8CharacterIsOneUnitToMoveOver", "\u20ac5" + left + left + "1", "1\u20ac5",
                 "1\u20ac5", 1},
        EditCase{"LeftThenInsert", "13" + left + "2", "123", "123", 2},
        EditCase{"RightAfterLeft", "13" + left + right + "5", "135", "135", 3},
        EditCase{"RightAtTheEndDoesNothing", "1" + right, "1", "1", 1},
        EditCase{"LeftAtTheStartDoesNothing", left + "1", "1", "1", 1},
        EditCase{"HomeAndEnd", "23" + home + "1" + end + "4", "1234", "1234", 4},
        EditCase{"HomeAndEndOfOtherTerminals",
                 "3" + vt220::home + "2" + rxvt::home + "1" + application::home + "0" + vt220::end +
                     "4" + rxvt::end + "5" + application::end + "6",
                 "0123456", "0123456", 7},
        EditCase{"DeleteTakesTheCharacterUnderTheCursor", "123" + left + left + del, "13", "13", 1},
        EditCase{"DeleteAtTheEndDoesNothing", "12" + del, "12", "12", 2},
        EditCase{"DeleteTakesATwoByteCharacterWhole", "1" + eAcute + "2" + left + left + del, "12",
                 "12", 1},
        // Each byte of a character cut short stands alone, shown as U+FFFD.
        EditCase{"CharacterCutShortStandsAndTheNextKeyIsTaken",
                 "4\xe6\x97"
                 "5",
                 "4\xe6\x97"
                 "5",
                 "4\ufffd\ufffd5", 4},
        EditCase{"ArrowsOfApplicationMode",
                 "13" + application::left + "2" + application::right + "4", "1234", "1234", 4},
        EditCase{
            "OtherSequencesAreTakenWholeAndIgnored",
            "1" + f5 + "2" + f1 + "3" + shiftLeft + "4" + alt('x') + "5" + escape + shiftTab + "6",
            "123456", "123456", 6},
        EditCase{"AltWithACursorKeyOfRxvtIsTheKey", "13" + escape + left + "2", "123", "123", 2},
        EditCase{"AltWithAnAccentedLetterIsIgnoredWhole", escape + eAcute + "5", "5", "5", 1},
        EditCase{"AltWithAnEmojiIsIgnoredWhole", "1" + escape + rocket + "5", "15", "15", 2},
        EditCase{"ControlBytesAreIgnored",
                 std::string("1\x07\x1f\x00"
                             "2",
                             5),
                 "12", "12", 2},
        EditCase{"SequenceCutByAControlByte", "1" + escape + "[" + enter, "1", "1", 1,
                 Outcome::done},
        EditCase{"EnterEndsTheLineWithTheCursorAnywhere", "12" + left + enter, "12", "12", 2,
                 Outcome::done},
        EditCase{"LineFeedEndsTheLineToo", "7" + lineFeed, "7", "7", 1, Outcome::done},
        EditCase{"EndOfFileOnAnEmptyLineIsTheEndOfInput", ctrl('d'), "", "", 0,
                 Outcome::endOfInput},
        EditCase{"EndOfFileAfterTextEndsTheLine", "abc" + ctrl('d'), "abc", "abc", 3,
                 Outcome::done},
        EditCase{"TabIsTextShownAsBlanks", "\t5", "\t5", "      5", 7},
        EditCase{"TabsTakeTheirColumnsToFill", "\t\t\t\t\t1234567", "\t\t\t\t\t1234567",
                 std::string(38, ' ') + "1234567", 45},
        EditCase{"TabInTheMiddleMovesWithItsColumn", "15" + left + "\t", "1\t5", "1     5", 6},
        // Widths: each character takes the columns that Unicode gives it.
        EditCase{"FourByteEmojiDeletedLeavesNoCell", rocket + rocket + "5" + home + del,
                 rocket + "5", rocket + "5", 0},
        EditCase{"WideCharactersTakeTwoColumnsToMoveOver", sun + book + left + "5",
                 sun + "5" + book, sun + "5" + book, 3},
        EditCase{"KillLeavesNoCellOfWideCharacters", repeated(check, 4) + ctrl('u') + "7", "7", "7",
                 1},
        EditCase{"WordEraseTakesAWordOfWideCharacters", "1 " + sun + book + ctrl('w'), "1 ", "1",
                 2},
        // A letter and the acute typed after it are one unit.
        EditCase{"AccentGoesWithItsLetterToMoveOver", "1e" + acute + left, "1e" + acute,
                 "1e" + acute, 1},
        EditCase{"AccentGoesWithItsLetterToErase", "1e" + acute + backspace, "1", "1", 1},
        EditCase{"AccentGoesWithItsLetterToDelete", "1e" + acute + left + del, "1", "1", 1},
        EditCase{"AccentTypedInTheMiddleJoinsTheLetterBefore", "1e5" + left + acute,
                 "1e" + acute + "5", "1e" + acute + "5", 2},
        // Longer than the row: it scrolls by a third as it is typed.
        EditCase{"LineLongerThanTheRowScrollsByAThird", sixty, sixty, sixty.substr(16), 44},
        EditCase{"AccentedLettersScrollWithTheirAccents", repeated("e" + acute, 60),
                 repeated("e" + acute, 60), repeated("e" + acute, 44), 44},
        EditCase{"WideCharactersScrollWhole", repeated(sun, 30), repeated(sun, 30),
                 repeated(sun, 22), 44},
        EditCase{"HomeScrollsBackToTheStart", sixty + home + "1", "1" + sixty,
                 ("1" + sixty).substr(0, 45), 1},
        EditCase{"EndShowsTheLinesLastColumns", hundred + home + end, hundred, hundred.substr(55),
                 45},
        EditCase{"LeftToTheRowsStartShowsTheLineBefore", hundred + repeated(left, 36), hundred,
                 hundred.substr(34, 45), 30},
        EditCase{"ErasingToTheRowsStartShowsTheLineBefore", hundred + repeated(backspace, 36),
                 hundred.substr(0, 64), hundred.substr(34, 30), 30},
        // The Windows console's keys. Ctrl+← and Ctrl+→: words are runs of
        // anything but blanks.
        EditCase{"CtrlLeftGoesToTheStartOfTheWordBefore", "12 34  56" + ctrlLeft + ctrlLeft + "9",
                 "12 934  56", "12 934  56", 4},
        EditCase{"CtrlLeftOfRxvt", "1.5 34" + rxvt::ctrlLeft + rxvt::ctrlLeft + "9", "91.5 34",
                 "91.5 34", 1},
        EditCase{"CtrlLeftOverWideCharactersAndMarks",
                 "1 " + sun + book + "e" + acute + ctrlLeft + "5", "1 5" + sun + book + "e" + acute,
                 "1 5" + sun + book + "e" + acute, 3},
        EditCase{"CtrlRightGoesToTheStartOfTheWordAfter",
                 "12 34  56" + home + ctrlRight + ctrlRight + "9", "12 34  956", "12 34  956", 8},
        EditCase{"CtrlRightOfRxvtAtTheLastWordGoesToTheEnd",
                 "12 34" + home + rxvt::ctrlRight + rxvt::ctrlRight + "9", "12 349", "12 349", 6},
        EditCase{"CtrlRightOverWideCharacters", sun + book + " 1" + home + ctrlRight + "5",
                 sun + book + " 51", sun + book + " 51", 6},
        // Ins: overwrite on and off.
        EditCase{"InsertKeyTurnsOverwriteOn", "1234" + home + insert + "56", "5634", "5634", 2},
        EditCase{"InsertKeyAgainTurnsItOff", "12" + home + insert + "3" + insert + "4", "342",
                 "342", 2},
        EditCase{"InsertKeyOfRxvt", "12" + home + rxvt::insert + "3", "32", "32", 1},
        EditCase{"OverwriteAtTheEndAdds", "12" + left + insert + "345", "1345", "1345", 4},
        EditCase{"OverwriteReplacesAWideCharacterWhole", sun + book + home + insert + "5",
                 "5" + book, "5" + book, 1},
        EditCase{"OverwriteReplacesALetterWithItsMarks", "e" + acute + "1" + home + insert + "5",
                 "51", "51", 1},
        EditCase{"OverwriteWithAWideCharacter", "12" + home + insert + sun, sun + "2", sun + "2",
                 2},
        EditCase{"MarkTypedInOverwriteJoinsItsLetter", "e1" + left + insert + acute,
                 "e" + acute + "1", "e" + acute + "1", 1},
        // Ctrl+Home and Ctrl+End: erase to the line's start, to its end.
        EditCase{"CtrlHomeErasesToTheStart", "12 34" + left + ctrlHome, "4", "4", 0},
        EditCase{"CtrlHomeOfRxvt", "12 " + sun + "4" + left + rxvt::ctrlHome, "4", "4", 0},
        EditCase{"CtrlEndErasesToTheEnd", "12 34" + left + left + ctrlEnd, "12 ", "12", 3},
        EditCase{"CtrlEndOfRxvtLeavesNoCellOfWideCharacters",
                 sun + book + sun + left + left + rxvt::ctrlEnd, sun, sun, 2},
        // readline's keys.
        EditCase{"CtrlAAndCtrlE", "23" + ctrl('a') + "1" + ctrl('e') + "4", "1234", "1234", 4},
        EditCase{"CtrlBAndCtrlF", "13" + ctrl('b') + "2" + ctrl('f') + "4", "1234", "1234", 4},
        EditCase{"CtrlBOverAWideCharacter", sun + book + ctrl('b') + "5", sun + "5" + book,
                 sun + "5" + book, 3},
        EditCase{"CtrlFOverALetterAndItsMark", "e" + acute + "1" + ctrl('a') + ctrl('f') + "5",
                 "e" + acute + "51", "e" + acute + "51", 2},
        // Alt+B and Alt+F: words are runs of letters and digits.
        EditCase{"AltBGoesToTheStartOfTheWord", "1.25e3" + alt('b') + "9", "1.925e3", "1.925e3", 3},
        EditCase{"AltBOverWideCharactersAndMarks", "1-" + sun + "e" + acute + alt('b') + "5",
                 "1-5" + sun + "e" + acute, "1-5" + sun + "e" + acute, 3},
        EditCase{"AltFGoesToTheEndOfTheWord", "1.25 3" + home + alt('f') + alt('f') + "9",
                 "1.259 3", "1.259 3", 5},
        EditCase{"AltFOverWideCharacters", "-" + sun + book + "-" + home + alt('f') + "5",
                 "-" + sun + book + "5-", "-" + sun + book + "5-", 6},
        EditCase{"AltBTakesNinesAndCapitalsInTheWord", "1.9E9" + alt('b') + "7", "1.79E9", "1.79E9",
                 3},
        EditCase{"AltFTakesNinesAndCapitalsInTheWord", "-9E9-" + home + alt('f') + "5", "-9E95-",
                 "-9E95-", 5},
        EditCase{"CtrlKErasesToTheEnd", "12 34" + left + left + ctrl('k'), "12 ", "12", 3},
        EditCase{"CtrlKTakesALetterWithItsMark", "1e" + acute + "2" + left + left + ctrl('k'), "1",
                 "1", 1},
        EditCase{"CtrlYPutsBackWhatCtrlKErased",
                 "12 34" + home + ctrlRight + ctrl('k') + home + ctrl('y'), "3412 ", "3412", 2},
        EditCase{"CtrlYPutsBackWhatKillErased", "12" + ctrl('u') + "5" + ctrl('y'), "512", "512",
                 3},
        EditCase{"CtrlYPutsBackWhatWordEraseErased", "1 " + sun + ctrl('w') + ctrl('y') + ctrl('y'),
                 "1 " + sun + sun, "1 " + sun + sun, 6},
        EditCase{"CtrlYPutsBackTheLastErasedOnly", "12 34" + ctrl('w') + ctrl('w') + ctrl('y'),
                 "12 ", "12", 3},
        EditCase{"CtrlYInsertsInOverwriteToo", "12" + ctrl('u') + "34" + home + insert + ctrl('y'),
                 "1234", "1234", 2},
        EditCase{"CtrlYWithNothingErasedDoesNothing", "12" + ctrl('y'), "12", "12", 2},
        EditCase{"KillOfNothingKeepsWhatWasKilledBefore",
                 "12" + ctrl('u') + ctrl('u') + ctrl('w') + ctrl('k') + ctrl('y'), "12", "12", 2},
        EditCase{"CtrlLAsksForTheScreenAgain", "12" + left + ctrl('l'), "12", "12", 1,
                 Outcome::showAgain},
        // The terminal's own keys, where its settings put them on these.
        EditCase{"KillKeyOnCtrlKErasesToTheStart", "12 34" + left + ctrl('k'), "4", "4", 0,
                 Outcome::editing, withKey(&LineSettings::kill, 0x0b)},
        EditCase{"WordEraseKeyOnCtrlAErasesAWord", "12 34" + ctrl('a'), "12 ", "12", 3,
                 Outcome::editing, withKey(&LineSettings::wordErase, 0x01)},
        EditCase{"ReprintKeyOnCtrlLDrawsTheRowAlone", "12" + ctrl('l'), "12", "12", 2,
                 Outcome::editing, withKey(&LineSettings::reprint, 0x0c)},
        EditCase{"EndOfFileKeyOnCtrlEEndsTheLine", "12" + left + ctrl('e'), "12", "12", 2,
                 Outcome::done, withKey(&LineSettings::endOfFile, 0x05)}),
    cases::byName);

// A character refused at the longest line is refused whole, with one bell.
struct LimitCase {
  // The digits typed first fill the line to just below the limit; added is what the keys after
  // them may add.
  const char* name;
  std::size_t filled;  // digits typed first
  std::string keys;
  std::string added;  // what the keys add to the line
  int bells;
};

class Limit : public testing::TestWithParam<LimitCase> {};

TEST_P(Limit, RefusesACharacterThatDoesNotFitWhole) {
  const LimitCase& c = GetParam();
  Editing editing;
  // The digits and the keys are pressed as one burst.
  editing.press(digits(c.filled) + c.keys);
  EXPECT_EQ(editing.editor.line(), digits(c.filled) + c.added);
  EXPECT_EQ(editing.terminal.bells(), c.bells);
  const std::string shown = editing.afterLead();
  // Only the row's end is compared, as a line this long is scrolled; the min keeps substr within
  // the row, and an empty added compares nothing.
  EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), c.added.size())), c.added)
      << "the row ends with what was added";
}

// With 4095 bytes of digits, each of "12" is refused, two bells. 4092 digits and a rocket give
// 4096 > 4095, so the rocket is refused and é fits at 4094. 4091 digits and the four-byte rocket
// make exactly 4095, which is taken.
INSTANTIATE_TEST_SUITE_P(
    Limits, Limit,
    testing::Values(
        LimitCase{"AsciiPastTheLimit", LineEditor::maxLine, "12", "", 2},
        LimitCase{"TwoByteCharacter", LineEditor::maxLine - 1, eAcute + "5", "5", 1},
        LimitCase{"FourByteCharacter", LineEditor::maxLine - 3, rocket + eAcute, eAcute, 1},
        LimitCase{"CharacterThatFitsExactly", LineEditor::maxLine - 4, rocket, rocket, 0}),
    cases::byName);

// The reprint key draws the row again, as a terminal reprints its line.
TEST(LineEditor, ReprintKeyDrawsTheRowAgain) {
  Editing editing;
  editing.press("12");
  // The bytes of typing 12 are cleared, so only what the reprint key writes is compared: a
  // carriage return, the lead's row drawn again, then the line.
  editing.bytes.clear();
  editing.press(ctrl('r'));
  EXPECT_EQ(editing.bytes, "\r" + leadRow + "12");
  EXPECT_EQ(editing.editor.line(), "12");
}

TEST(LineEditor, ShowsNothingWithEchoOffAndStillEdits) {
  LineSettings settings;
  settings.echo = false;
  Editing editing(settings, 20);
  // "34", backspace, "5" give "35"; left then "1" inserts before the 5, "315"; Enter ends the
  // line.
  EXPECT_EQ(editing.press("34" + backspace + "5" + left + "1" + enter), Outcome::done);
  EXPECT_EQ(editing.editor.line(), "315");
  // With echo off and no echoNewline, even the line's end writes nothing.
  EXPECT_EQ(editing.bytes, "") << "not even to take a row of its own";
}

TEST(LineEditor, EndsTheLineWithEchoNewlineAlone) {
  LineSettings settings;
  settings.echo = false;
  settings.echoNewline = true;
  Editing editing(settings);
  // The line's text is not echoed; only the newline that ends it is written.
  editing.press("3" + enter);
  EXPECT_EQ(editing.bytes, "\n");
}

TEST(LineEditor, ShowsControlCharactersAsThemselvesWithoutEchoControl) {
  LineSettings settings;
  settings.echoControl = false;
  Editing editing(settings);
  // Ctrl+V makes Ctrl+A text, so the line holds the byte 0x01, written to the terminal as itself
  // and not as ^A.
  editing.press("7" + ctrl('v') + ctrl('a') + "8");
  EXPECT_EQ(editing.editor.line(),
            "7\x01"
            "8");
  EXPECT_EQ(editing.afterLead(), "78");
  EXPECT_EQ(editing.bytes,
            "7\x01"
            "8");
}

// A control character drawn as itself may move the cursor, as a backspace
// does: what the row showed after it is erased, and the cursor is put by
// the row drawn again up to it, not by counting.
TEST(LineEditor, ErasesAfterAControlCharacterDrawnAsItself) {
  LineSettings settings;
  settings.echoControl = false;
  // Its meaning comes from the shown code only through this test's expectation: the backspace
  // written moves the terminal model's cursor.
  settings.takesEscapes = true;
  Editing editing(settings);
  editing.press("78");
  // Home and right put the cursor after the 7; the literal Ctrl+H inserts a backspace byte between
  // the 7 and the 8.
  editing.press(home + right + ctrl('v') + ctrl('h'));
  EXPECT_EQ(editing.editor.line(), "7\b8");
  EXPECT_EQ(editing.afterLead(), "7") << "the 7 drawn again over the 8 that the backspace put "
                                         "over it, and nothing stale: "
                                      << testing::PrintToString(editing.bytes);
}

// The keys as the terminal has them: others take their places, and a
// disabled one (-1) is no key at all.
TEST(LineEditor, TakesTheTerminalsOwnEditingKeys) {
  LineSettings settings;
  // The erase key is '#', kill is '@', word erase is disabled and end of file is Ctrl+Z.
  settings.erase = '#';
  settings.kill = '@';
  settings.wordErase = -1;
  settings.endOfFile = 0x1a;
  Editing editing(settings);
  // '#' erases the 2; '@' kills "13 4", the whole line before the cursor; Ctrl+W does nothing
  // while word erase is disabled; backspace still erases the 6; the line is "57".
  editing.press("12#3 4@5" + ctrl('w') + "6" + backspace + "7");
  EXPECT_EQ(editing.editor.line(), "57");
  // Ctrl+Z, now the end-of-file key, ends a line with text instead of ending input.
  EXPECT_EQ(editing.press(ctrl('z')), Outcome::done);
  EXPECT_EQ(editing.editor.line(), "57");
}

// A key whose rest does not come in time: Escape alone clears the line.
struct PauseCase {
  // A key begun by the keys before, cut short by the pause, then the keys after it.
  const char* name;
  std::string before;  // the keys typed before the pause
  std::string after;   // and after it
  std::string line;
  std::string shown;
  int cursor;
};

class Pause : public testing::TestWithParam<PauseCase> {};

TEST_P(Pause, EndsTheKeyAsItIs) {
  const PauseCase& c = GetParam();
  onEveryTerminal({}, [&c](const LineSettings& settings) {
    Editing editing(settings);
    editing.press(c.before);
    // Each case's keys end inside a key, so that the pause has a key to end.
    EXPECT_TRUE(editing.editor.inSequence());
    editing.pause();
    EXPECT_FALSE(editing.editor.inSequence());
    // Whatever follows the pause begins a new key.
    editing.press(c.after);
    EXPECT_EQ(editing.editor.line(), c.line);
    EXPECT_EQ(editing.afterLead(), c.shown) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(c.cursor));
  });
}

// EscapeAloneThenTextStartsAnew: Escape empties "12", and "[2" after the pause is text, not a
// sequence. EscapeClearKeepsWhatWasKilledBefore: Ctrl+U kills "12", "34" is typed, Escape empties
// the line without keeping "34", so Ctrl+Y brings back "12". Escape followed by an unfinished
// sequence or character is ignored, and the 3 typed after it is inserted.
INSTANTIATE_TEST_SUITE_P(
    Pauses, Pause,
    testing::Values(PauseCase{"EscapeAloneClearsTheLine", "12 " + sun + "e" + acute + left + escape,
                              "", "", "", 0},
                    PauseCase{"EscapeAloneThenTextStartsAnew", "12" + escape, "[2", "[2", "[2", 2},
                    PauseCase{"EscapeTwiceClearsToo", "12" + escape + escape, "", "", "", 0},
                    // What it clears is not kept for Ctrl+Y, as the kill keys' is.
                    PauseCase{"EscapeClearKeepsWhatWasKilledBefore",
                              "12" + ctrl('u') + "34" + escape, ctrl('y'), "12", "12", 2},
                    PauseCase{"SequenceCutShortIsIgnored", "12" + escape + "[1;", "3", "123", "123",
                              3},
                    PauseCase{"AltWithACharacterCutShortIsIgnored", "12" + escape + "\xc3", "3",
                              "123", "123", 3}),
    cases::byName);

// Overwrite lasts until the line's end: the next line starts in insert mode.
TEST(LineEditor, EachLineStartsInInsertMode) {
  Editing editing;
  // "12", home, Ins, "3" gives "32" in overwrite mode; Enter ends the line.
  editing.press("12" + home + insert + "3" + enter);
  EXPECT_EQ(editing.editor.line(), "32");
  // begin starts the next line, turning overwrite off.
  editing.begin();
  // Typed in insert mode, the 6 goes before "45" and replaces nothing.
  editing.press("45" + home + "6");
  EXPECT_EQ(editing.editor.line(), "645");
}

}  // namespace
