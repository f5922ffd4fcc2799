// What the row shows of the line: in windows of every width, after a
// resize, drawn again, and with no more bytes than a terminal's echo.

#include "row_view.h"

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

// The prompt wrapped as the terminal wraps it, in windows of every width.
struct WindowCase {
  const char* name;
  int columns;
  std::string keys;
  std::vector<std::string> rows;  // as the screen shows them
  std::pair<int, int> cursor;     // row and column, counted from 1
  LineSettings settings = {};     // the terminal's echo
};

class Window : public testing::TestWithParam<WindowCase> {};

TEST_P(Window, ShowsThePromptOnceAndTheLineAfterIt) {
  const WindowCase& c = GetParam();
  onEveryTerminal(c.settings, [&c](const LineSettings& settings) {
    Editing editing(settings, c.columns);
    editing.press(c.keys);
    EXPECT_EQ(editing.terminal.rowsShown(), c.rows) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.terminal.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.lastColumnWrites, 0) << "wrote in the last column";
  });
}

// Control characters drawn as themselves, as with `stty -echoctl`.
LineSettings withoutEchoControl() {
  LineSettings settings;
  settings.echoControl = false;
  return settings;
}

const std::string wrappedAt30 = "        inserisci il nuovo lat";
const std::string promptAlone = "        inserisci il nuovo lato :";

INSTANTIATE_TEST_SUITE_P(
    Widths, Window,
    testing::Values(
        WindowCase{"ThirtyColumnsWrapThePromptOnce", 30, "123", {wrappedAt30, "o : 123"}, {2, 8}},
        WindowCase{"ThirtyColumnsEditAfterTheWrappedPrompt",
                   30,
                   "123" + left + left + "9",
                   {wrappedAt30, "o : 1923"},
                   {2, 7}},
        WindowCase{"ThirtyColumnsScrollWideCharacters",
                   30,
                   repeated(sun, 13),
                   {wrappedAt30, "o : " + repeated(sun, 8)},
                   {2, 21}},
        WindowCase{"TwentyColumnsPutTheLineOnARowOfItsOwn",
                   20,
                   "123",
                   {"        inserisci il", " nuovo lato :", "123"},
                   {3, 4}},
        WindowCase{"TwentyColumnsScrollALongLine",
                   20,
                   digits(25),
                   {"        inserisci il", " nuovo lato :", digits(25).substr(7)},
                   {3, 19}},
        WindowCase{"TwentyColumnsScrollEmoji",
                   20,
                   repeated(rocket, 10),
                   {"        inserisci il", " nuovo lato :", repeated(rocket, 6)},
                   {3, 13}},
        WindowCase{"TwentyColumnsShowEmojiFromTheStart",
                   20,
                   repeated(rocket, 10) + home,
                   {"        inserisci il", " nuovo lato :", repeated(rocket, 9)},
                   {3, 1}},
        WindowCase{"TenColumns",
                   10,
                   "12",
                   {"        in", "serisci il", " nuovo lat", "o :", "12"},
                   {5, 3}},
        WindowCase{
            "PromptFillingTheRowLeavesItsWrapPending", 34, "12", {promptAlone, "12"}, {2, 3}},
        WindowCase{"TooFewColumnsLeftAfterThePrompt", 44, "12", {promptAlone, "12"}, {2, 3}},
        WindowCase{"TenColumnsLeftAfterThePrompt", 45, "12", {leadRow + "12"}, {1, 37}},
        WindowCase{"TwoHundredColumnsShowALongLineWhole",
                   200,
                   digits(150),
                   {leadRow + digits(150)},
                   {1, 185}},
        WindowCase{"WideCharacterThatFillsTheRoomIsShown",
                   80,
                   digits(43) + sun + home,
                   {leadRow + digits(43) + sun},
                   {1, 35}},
        WindowCase{"RawControlCharactersTakeNoColumn",
                   80,
                   repeated(ctrl('v') + ctrl('a'), 5) + digits(45),
                   {leadRow + digits(45)},
                   {1, 80},
                   withoutEchoControl()}),
    cases::byName);

// A resize: the row drawn again where it stands the same on every
// terminal, else the whole entry.
struct ResizeCase {
  const char* name;
  int from;
  std::string keys;  // typed
  int to;
  bool rowDrawnAgain;
  std::vector<std::string> rows;
  std::pair<int, int> cursor;  // row and column, counted from 1
  std::string moves = {};      // what moves the cursor after the keys
};

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, DrawsTheLineToFitTheNewWidth) {
  const ResizeCase& c = GetParam();
  onEveryTerminal({}, [&c](const LineSettings& settings) {
    Editing editing(settings, c.from);
    editing.press(c.keys + c.moves);
    EXPECT_EQ(editing.resize(c.to), c.rowDrawnAgain);
    EXPECT_EQ(editing.terminal.rowsShown(), c.rows) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.terminal.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.lastColumnWrites, 0) << "wrote in the last column";
    EXPECT_EQ(editing.editor.line(), c.keys);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Resizes, Resize,
    testing::Values(
        ResizeCase{"WiderShowsMoreOfTheLine", 80, sixty, 100, true, {leadRow + sixty}, {1, 95}},
        ResizeCase{"NarrowerWhileTheRowFits", 80, "12", 60, true, {leadRow + "12"}, {1, 37}},
        ResizeCase{"NarrowerThanTheRowDrawsTheEntryAgain",
                   80,
                   digits(20),
                   50,
                   false,
                   {leadRow + digits(20).substr(5)},
                   {1, 50}},
        ResizeCase{"NarrowerThanThePromptDrawsTheEntryAgain",
                   80,
                   "12",
                   30,
                   false,
                   {wrappedAt30, "o : 12"},
                   {2, 7}},
        ResizeCase{"NarrowerToARowOfItsOwn", 80, "12", 40, false, {promptAlone, "12"}, {2, 3}},
        ResizeCase{"WiderAfterAWrappedPromptDrawsTheEntryAgain",
                   30,
                   "12",
                   80,
                   false,
                   {leadRow + "12"},
                   {1, 37}},
        // The row placed anew ends a column short of the one shown
        // before, whose last cell is blanked.
        ResizeCase{"SameWidthLeavesNothingOfTheRowBefore",
                   80,
                   sun + digits(44) + sun + "1",
                   80,
                   true,
                   {leadRow + digits(44)},
                   {1, 79},
                   home + end + left + left}),
    cases::byName);

// What a key writes, on a terminal that takes escape sequences: what
// moves the cursor, the rest of the row from what changed, and an erase
// where the row got shorter; on a dumb one, the row again from its start.
struct BytesCase {
  const char* name;
  std::string before;  // the keys typed first
  std::string key;
  std::string bytes;  // what the key writes
  bool takesEscapes = true;
};

class Bytes : public testing::TestWithParam<BytesCase> {};

TEST_P(Bytes, AreTheFewestThatShowTheKey) {
  const BytesCase& c = GetParam();
  LineSettings settings;
  settings.takesEscapes = c.takesEscapes;
  Editing each(settings);
  each.press(c.before);
  each.bytes.clear();
  each.press(c.key);
  EXPECT_EQ(each.bytes, c.bytes);
  // The row the key left, as a row drawn from scratch shows it.
  Editing whole(settings);
  whole.press(c.before + c.key);
  EXPECT_EQ(each.terminal.rowsShown(), whole.terminal.rowsShown());
  EXPECT_EQ(each.terminal.cursor(), whole.terminal.cursor());
}

const std::string ten = digits(10);
const std::string thirty = digits(30);

INSTANTIATE_TEST_SUITE_P(
    Keys, Bytes,
    testing::Values(BytesCase{"TypedAtTheEnd", ten, "5", "5"},
                    BytesCase{"LeftWithinTheRow", thirty, left, "\b"},
                    BytesCase{"LeftOverAWideCharacter", "1" + sun, left, "\b\b"},
                    BytesCase{"RightWithinTheRow", thirty + left + left, right, "8"},
                    BytesCase{"RightOverAWideCharacter", "1" + sun + "2" + left + left, right, sun},
                    BytesCase{"RightOverAControlCharacter", "1" + ctrl('v') + ctrl('a') + home,
                              right + right, "1^A"},
                    BytesCase{"HomeOnTheRow", thirty, home, "\x1b[30D"},
                    BytesCase{"EndOnTheRow", thirty + home, end, "\x1b[30C"},
                    BytesCase{"HomeNearTheLead", "12", home, "\b\b"},
                    BytesCase{"TypedInTheMiddleWritesTheRestOfTheRow", ten + repeated(left, 5), "x",
                              "x56789\x1b[5D"},
                    BytesCase{"BackspaceInTheMiddle", ten + repeated(left, 5), backspace,
                              "\b56789\x1b[K\x1b[5D"},
                    BytesCase{"BackspaceAtTheEnd", ten, backspace, "\b\x1b[K"},
                    BytesCase{"DeleteAtTheStart", ten + home, del, "123456789\x1b[K\x1b[9D"},
                    BytesCase{"MarkJoinsTheLetterBefore", "12e", acute, "\be" + acute},
                    // The first bytes of 日 cut short are two units of their own, drawn
                    // over the 日 the row showed there.
                    BytesCase{"CutCharacterTypedBeforeTheWholeOne", sun + "5" + home,
                              sun.substr(0, 2) + "2", "\uFFFD\uFFFD2" + sun + "5\b\b\b"},
                    BytesCase{"ScrollWritesTheNewRowOnce", digits(45), "5",
                              "\x1b[45D" + digits(46).substr(16) + "\x1b[K"},
                    BytesCase{"CursorAfterAClusterOfVaryingColumnsIsPutByTheRow", "1" + flag + "2",
                              left, "\r\x1b[34C1" + flag},
                    BytesCase{"MarkAtTheStartIsErasedWithTheLeadsLastCell", acute, backspace,
                              "\r" + leadRow},
                    BytesCase{"DumbTerminalMovesLeftFromTheRowsStart", ten, left,
                              "\r" + leadRow + digits(9), false},
                    BytesCase{"DumbTerminalBlanksWhatIsErased", ten, backspace,
                              "\r" + leadRow + digits(9) + " \r" + leadRow + digits(9), false}),
    cases::byName);

// A burst, as one read gives a paste or keys typed ahead, is shown once,
// as the row its last key shows when its keys come one at a time.
struct BurstCase {
  const char* name;
  std::string keys;
  std::string shownBefore = {};  // typed, and shown, before the burst
};

class Burst : public testing::TestWithParam<BurstCase> {};

TEST_P(Burst, ShowsTheRowOfItsLastKey) {
  const BurstCase& c = GetParam();
  onEveryTerminal({}, [&c](const LineSettings& settings) {
    for (const int width : {20, 30, 80, 200}) {
      SCOPED_TRACE(width);
      Editing burst(settings, width);
      burst.press(c.shownBefore);
      burst.press(c.keys);
      Editing each(settings, width);
      each.press(c.shownBefore);
      each.pressEachByte(c.keys);
      EXPECT_EQ(burst.terminal.rowsShown(), each.terminal.rowsShown());
      EXPECT_EQ(burst.terminal.cursor(), each.terminal.cursor());
      EXPECT_EQ(burst.editor.line(), each.editor.line());
      EXPECT_LE(burst.bytes.size(), each.bytes.size()) << "a burst writes no more";
      EXPECT_EQ(burst.lastColumnWrites, 0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, Burst,
    testing::Values(
        BurstCase{"LongLineOfDigits", digits(400)},
        BurstCase{"EditedInTheMiddle", digits(300) + repeated(left, 70) + "abc" +
                                           repeated(backspace, 5) + ctrlLeft + del},
        BurstCase{"MixedCharacters", repeated("a" + eAcute + euro + rocket + sun, 40)},
        BurstCase{"MarksAndClusters", repeated("e" + acute + "\u1100\u1161\u11A8" + flag, 30) +
                                          home + repeated(right, 20) + backspace},
        BurstCase{"TabsAndControls",
                  repeated("\t1" + ctrl('v') + ctrl('a'), 30) + home + ctrlRight + ctrlRight + "x"},
        BurstCase{"ScrolledBackAndForth",
                  digits(200) + home + end + repeated(left, 100) + ctrl('k') + ctrl('y')},
        BurstCase{"ThreeReplacedByAKeycap", home + right + repeated(del, 3) + "1\uFE0F\u20E3",
                  "1234567"},
        BurstCase{"ThreeReplacedByAHeart", home + right + repeated(del, 3) + "\u2764\uFE0F",
                  "1234567"},
        BurstCase{"ThreeReplacedByAFamily",
                  home + right + repeated(del, 3) + "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                  "1234567"}),
    cases::byName);

// Typed at the end of the line, a character is written alone, and the
// line's end is one line feed: what a terminal's own echo writes.
TEST(LineEditor, EchoesTypingAtTheEndAsTheTerminalWould) {
  Editing editing;
  const std::string typed = "-2.5e1 " + eAcute + "e" + acute + rocket + sun;
  EXPECT_EQ(editing.press(typed + enter), Outcome::done);
  EXPECT_EQ(editing.bytes, typed + "\n") << "each character is written whole, and alone";
}

// A window of one column, where no column is left beside the prompt and
// the last is the only one, still shows a character of the line: the one
// before the cursor, on the row below the prompt.
TEST(LineEditor, OneColumnWindowShowsTheCharacterBeforeTheCursor) {
  onEveryTerminal({}, [](const LineSettings& settings) {
    Editing editing(settings, 1);
    editing.press("12");
    EXPECT_EQ(editing.terminal.rowsShown().back(), "2") << testing::PrintToString(editing.bytes);
    EXPECT_EQ(editing.terminal.cursor(), std::make_pair(24, 1));
    EXPECT_EQ(editing.editor.line(), "12");
  });
}

// After a screen drawn again, the row shows the line and the cursor where
// they were.
TEST(LineEditor, DrawsTheLineAgainWithItsCursor) {
  Editing editing({}, 30);
  editing.press("12" + left);
  editing.terminal.write("\x1b[H\x1b[2J" + lead);
  std::string out;
  editing.editor.drawAgain(lead, 30, out);
  editing.show(out);
  EXPECT_EQ(editing.terminal.rowsShown(), (std::vector<std::string>{wrappedAt30, "o : 12"}));
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(2, 6));
  editing.press("5" + enter);
  EXPECT_EQ(editing.editor.line(), "152");
}

// A line after the first of an entry stands on a row of its own.
TEST(LineEditor, LineWithoutALeadStartsAtTheFirstColumn) {
  LineEditor editor{LineSettings{}};
  std::string out;
  editor.begin("", 80, out);
  for (const char key : {'4', '\x7f', '5'}) {
    editor.take(key, out);
    editor.show(out);
  }
  EXPECT_EQ(out, "4\r \r5");
}

// A recalled line is shown from the start of one of its characters, over
// all that the row showed of the line before it.
TEST(LineEditor, RecalledLineIsShownFromACharactersStart) {
  Editing editing;
  editing.press(repeated(sun, 30) + enter);
  editing.begin();
  editing.press(digits(68) + up);
  EXPECT_EQ(editing.editor.line(), repeated(sun, 30));
  EXPECT_EQ(editing.terminal.rowsShown(), std::vector<std::string>{leadRow + repeated(sun, 22)})
      << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), std::make_pair(1, 79));
}

}  // namespace
