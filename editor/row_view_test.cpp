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

const std::string sixty = digits(60);
const std::string hundred = digits(100);

// The prompt wrapped as the terminal wraps it, in windows of every width.
struct WindowCase {
  const char* name;
  int columns;
  std::string keys;
  std::vector<std::string> rows;  // as the screen shows them
  std::pair<int, int> cursor;     // row and column, counted from 1
};

class Window : public testing::TestWithParam<WindowCase> {};

TEST_P(Window, ShowsThePromptOnceAndTheLineAfterIt) {
  const WindowCase& c = GetParam();
  Editing editing({}, c.columns);
  editing.press(c.keys);
  EXPECT_EQ(editing.terminal.rowsShown(), c.rows) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.lastColumnWrites, 0) << "wrote in the last column";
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
                   {1, 185}}),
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
  std::pair<int, int> cursor;  // row and column, counted from 1
};

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, DrawsTheLineToFitTheNewWidth) {
  const ResizeCase& c = GetParam();
  Editing editing({}, c.from);
  editing.press(c.keys);
  EXPECT_EQ(editing.resize(c.to), c.rowDrawnAgain);
  EXPECT_EQ(editing.terminal.rowsShown(), c.rows) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), c.cursor) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.lastColumnWrites, 0) << "wrote in the last column";
  EXPECT_EQ(editing.editor.line(), c.keys);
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
                   {1, 37}}),
    cases::byName);

// Typed at the end of the line, a character is written alone, and the
// line's end is one line feed: what a terminal's own echo writes.
TEST(LineEditor, EchoesTypingAtTheEndAsTheTerminalWould) {
  Editing editing;
  const std::string typed = "-2.5e1 " + eAcute + "e" + acute + rocket + sun;
  EXPECT_EQ(editing.press(typed + enter), Outcome::done);
  EXPECT_EQ(editing.bytes, typed + "\n") << "each character is written whole, and alone";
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
  editor.take('4', out);
  editor.take('\x7f', out);
  editor.take('5', out);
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
