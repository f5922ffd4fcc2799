// The console's keyboard rules over a scripted keyboard: what is typed,
// and when the program is stopped, resized or kept waiting, is written
// down in order, so timing plays no part.

#include "console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <locale>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cases.h"
#include "loop.h"
#include "screens.h"

namespace {

using cases::operator<<;
using namespace std::chrono_literals;

using texts::prompt;
using texts::refusal;
using Kind = console::Channels::Typed::Kind;

using texts::page;
using texts::zeroPage;
// The prompt's row drawn again by the line editor: from its first column,
// its tab as blanks.
const std::string promptRow = "\r        inserisci il nuovo lato : ";

// What the keyboard does next: bytes typed (a key each), an event, a pause
// in which nothing is typed, or a line of the console's own line input.
struct Step {
  enum class What { keys, line, event, pause };
  What what = What::keys;
  std::string text{};
  Kind event = Kind::key;
  int width = 0;  // the terminal's from a resize on
  // How long a pause lasts: a wait as long passes it, a shorter one ends
  // within it; by default, longer than any wait.
  std::chrono::milliseconds lasts = std::chrono::milliseconds::max();

  static Step typed(std::string text) { return {What::keys, std::move(text)}; }
  static Step line(std::string text) { return {What::line, std::move(text)}; }
  static Step resizedTo(int width) { return {What::event, "", Kind::resized, width}; }
  static Step pauseOf(std::chrono::milliseconds lasts) {
    return {What::pause, "", Kind::key, 0, lasts};
  }
};
const Step resumed{Step::What::event, "", Kind::resumed};
const Step resized{Step::What::event, "", Kind::resized};
const Step pause{Step::What::pause};

class ScriptedKeyboard final : public console::Channels {
 public:
  std::deque<Step> script;
  std::string output;  // all that reaches the screen
  console::LineSettings settings;
  bool lineInput = false;  // lines come from read, as a Windows console gives them
  int writes = 0;
  int goneAtWrite = 0;  // the write that finds the terminal gone; 0 for none
  int terminalWidth = 80;
  int endsGiven = 0;  // ends of input answered

  [[nodiscard]] Input input() const override {
    return lineInput ? Input::keysAndLines : Input::keys;
  }

  Typed next(std::optional<std::chrono::milliseconds> timeout) override {
    for (;;) {
      if (script.empty()) {
        // A session asks once or twice after its keys have ended; one that
        // asks on and on would never end.
        if (++endsGiven > 1000) throw std::runtime_error("asked on and on after the end of input");
        return {Kind::endOfInput};
      }
      Step& step = script.front();
      switch (step.what) {
        case Step::What::keys: {
          const char key = step.text.front();
          step.text.erase(0, 1);
          if (step.text.empty()) script.pop_front();
          return {Kind::key, key};
        }
        case Step::What::line:
          ADD_FAILURE() << "a key read where a line is due";
          return {Kind::endOfInput};
        case Step::What::event: {
          const Kind event = step.event;
          if (step.width > 0) terminalWidth = step.width;
          script.pop_front();
          return {event};
        }
        case Step::What::pause:
          if (timeout && *timeout < step.lasts) {
            step.lasts -= *timeout;
            return {Kind::timedOut};
          }
          script.pop_front();
          break;  // over before the wait is
      }
    }
  }

  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    if (script.empty() || script.front().what != Step::What::line) return 0;
    const std::string line = script.front().text;
    script.pop_front();
    const std::size_t size = std::min(count, line.size());
    line.copy(bytes, size);
    output += line;  // the console echoes its line itself
    return static_cast<std::ptrdiff_t>(size);
  }

  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    if (++writes == goneAtWrite) markGone();
    if (!gone()) output.append(bytes, count);
    return static_cast<std::ptrdiff_t>(count);
  }

  [[nodiscard]] console::LineSettings lineSettings() const override { return settings; }
  [[nodiscard]] int width() const override { return terminalWidth; }

  // What is left untyped.
  [[nodiscard]] std::string left() const {
    std::string text;
    for (const Step& step : script) text += step.text;
    return text;
  }
};

int runSession(ScriptedKeyboard& keyboard) {
  console::Console console(keyboard);
  return console::run(console);
}

struct SessionCase {
  const char* name;
  std::deque<Step> script;
  std::string output;  // all the terminal shows
  std::string left{};  // typed after the session's last key, so never read
  bool echo = true;
};

class Keyboard : public testing::TestWithParam<SessionCase> {};

TEST_P(Keyboard, TakesKeysAndLinesInTheOrderTyped) {
  const SessionCase& c = GetParam();
  ScriptedKeyboard keyboard;
  keyboard.script = c.script;
  keyboard.settings.echo = c.echo;
  EXPECT_EQ(runSession(keyboard), 0);
  EXPECT_EQ(keyboard.output, c.output);
  EXPECT_EQ(keyboard.left(), c.left) << "typed after the last key";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Keyboard,
    testing::Values(
        SessionCase{"BurstEndsWithItsE",
                    {Step::typed("i3\nei9\n")},
                    zeroPage + prompt + "3\n" + page("3", "9", "12"),
                    "i9\n"},
        SessionCase{"BurstOfTwoEntries",
                    {Step::typed("i3\ni4\ne")},
                    zeroPage + prompt + "3\n" + page("3", "9", "12") + prompt + "4\n" +
                        page("4", "16", "16")},
        SessionCase{"KeysTypedAfterTheLastKeyStayForTheShell",
                    {Step::typed("i3\ne"), Step::typed("echo hi\n")},
                    zeroPage + prompt + "3\n" + page("3", "9", "12"),
                    "echo hi\n"},
        SessionCase{
            "EntryEndsAtItsEnterNotWithWhatCameBeforeIt",
            {Step::typed("i2,5"), Step::typed("\n"), Step::typed("i"), Step::typed("i7\ne")},
            zeroPage + prompt + "2,5\n" + page("2", "4", "8") + prompt + page("2", "4", "8") +
                prompt + "7\n" + page("7", "49", "28")},
        SessionCase{"RestOfALineStaysForTheNextEntry",
                    {Step::typed("i7abc\nii8\ne")},
                    zeroPage + prompt + "7abc\n" + page("7", "49", "28") + prompt +
                        page("7", "49", "28") + prompt + "8\n" + page("8", "64", "32")},
        SessionCase{"Utf8EraseTakesTheWholeCharacter",
                    {Step::typed("i\xc3\xa9\x7f"
                                 "5\ne")},
                    zeroPage + prompt + "\xc3\xa9" + promptRow + " " + promptRow + "5\n" +
                        page("5", "25", "20")},
        SessionCase{
            "WordEraseTakesTheWordTypedAhead",
            {Step::typed("i12\x17"
                         "3\ne")},
            zeroPage + prompt + "12" + promptRow + "  " + promptRow + "3\n" + page("3", "9", "12")},
        SessionCase{"EchoOffShowsNothingTyped",
                    {Step::typed("i3"), Step::typed("4\ne")},
                    zeroPage + prompt + page("34", "1156", "136"),
                    "",
                    false},
        SessionCase{"ArrowKeyIsNeverText",
                    {Step::typed("i\x1b[D\x04"), resumed, Step::typed("e")},
                    zeroPage + prompt + zeroPage + zeroPage},
        SessionCase{
            "EndOfFileAfterTextEndsTheLineAndNothingAfterIsLost",
            {Step::typed("iabc\x04"), Step::typed("i5\ne")},
            zeroPage + prompt + "abc\n" + zeroPage + prompt + "5\n" + page("5", "25", "20")},
        SessionCase{"EndOfFileOnAnEmptyLineIsAFailedEntry",
                    {Step::typed("i\x04"
                                 "e")},
                    zeroPage + prompt + zeroPage},
        SessionCase{
            "ResumeDrawsTheLineAgainAndKeepsWhatIsTypedAfter",
            {Step::typed("i1"), resumed, Step::typed("5\ne")},
            zeroPage + prompt + "1" + zeroPage + prompt + "1" + "5\n" + page("15", "225", "60")},
        SessionCase{"ResizeDuringAnEntryKeepsItsRow",
                    {Step::typed("i1"), resized, Step::typed("5\ne")},
                    zeroPage + prompt + "1" + "5\n" + page("15", "225", "60")},
        // Narrower than the prompt's row: the terminal may wrap it again or cut it.
        SessionCase{
            "ResizeThatCutsTheRowDrawsTheEntryAgain",
            {Step::typed("i1"), Step::resizedTo(30), Step::typed("5\ne")},
            zeroPage + prompt + "1" + zeroPage + prompt + "1" + "5\n" + page("15", "225", "60")},
        SessionCase{"ResumeOrResizeAtTheMenuRedraws",
                    {resumed, resized, Step::typed("e")},
                    zeroPage + zeroPage + zeroPage},
        SessionCase{
            "BlankLineLeavesTheEntryOnTheNextRow",
            {Step::typed("i \n5"), resumed, Step::typed("\ne")},
            zeroPage + prompt + " \n5" + zeroPage + prompt + "5" + "\n" + page("5", "25", "20")},
        SessionCase{"LineAfterABlankOneIsEditedOnItsOwnRow",
                    {Step::typed("i \n58\x7f"
                                 "\ne")},
                    zeroPage + prompt + " \n58" + "\r5 \r5" + "\n" + page("5", "25", "20")},
        SessionCase{
            "EscapeAloneClearsTheLineAfterAPause",
            {Step::typed("i1\x1b"), pause, Step::typed("2\ne")},
            zeroPage + prompt + "1" + promptRow + " " + promptRow + "2\n" + page("2", "4", "8")},
        // The rest of a sequence a moment after its Escape, as over a slow
        // link: the same key, → at the line's end, which moves nothing.
        SessionCase{"SequenceWhoseRestComesAMomentLaterIsOneKey",
                    {Step::typed("i1\x1b"), Step::pauseOf(1ms), Step::typed("[C\ne")},
                    zeroPage + prompt + "1\n" + page("1", "1", "4")},
        SessionCase{
            "CtrlLDrawsThePageThePromptAndTheLineAgain",
            {Step::typed("i1\x0c"
                         "5\ne")},
            zeroPage + prompt + "1" + zeroPage + prompt + "1" + "5\n" + page("15", "225", "60")},
        SessionCase{"PauseElsewhereChangesNothing",
                    {pause, Step::typed("i1"), pause, Step::typed("\ne")},
                    zeroPage + prompt + "1\n" + page("1", "1", "4")},
        SessionCase{"CursorKeyAtTheMenuIsOneKey",
                    {Step::typed("\x1b[D\x1bOD\x1b[1;5De")},
                    zeroPage + zeroPage + zeroPage + zeroPage},
        SessionCase{"FunctionKeyAtTheMenuIsOneKey",
                    {Step::typed("\x1b[15~\x1bOPe")},
                    zeroPage + zeroPage + zeroPage},
        SessionCase{"AltWithEOrIIsNeitherKey",
                    {Step::typed("\x1b"
                                 "e\x1b"
                                 "i\x1b\xc3\xa9"
                                 "e")},
                    zeroPage + zeroPage + zeroPage + zeroPage},
        SessionCase{"CharacterOfSeveralBytesAtTheMenuIsOneKey",
                    {Step::typed("\xc3\xa9\xf0\x9f\x9a\x80"
                                 "e")},
                    zeroPage + zeroPage + zeroPage},
        SessionCase{"EscapeAloneAtTheMenuIsOneKeyAfterAPause",
                    {Step::typed("\x1b"), pause, Step::typed("xe")},
                    zeroPage + zeroPage + zeroPage},
        SessionCase{"KeyCutShortAtTheMenuLeavesTheNextKeyWhole",
                    {Step::typed("\xc3"
                                 "i5\n\x1b[\re")},
                    zeroPage + zeroPage + prompt + "5\n" + page("5", "25", "20") +
                        page("5", "25", "20") + page("5", "25", "20")},
        SessionCase{"RefusedSide",
                    {Step::typed("i-2\ne")},
                    zeroPage + prompt + "-2\n" + refusal + zeroPage},
        SessionCase{"EndOfInputEndsTheSession",
                    {Step::typed("i6\n")},
                    zeroPage + prompt + "6\n" + page("6", "36", "24")},
        SessionCase{"EndOfInputKeepsTheLineBeingTyped",
                    {Step::typed("i6")},
                    zeroPage + prompt + "6" + page("6", "36", "24")},
        SessionCase{"EndOfInputOnAnEmptyLineFailsTheEntry",
                    {Step::typed("i")},
                    zeroPage + prompt + zeroPage},
        // A sign is no number, and its Enter ends the entry: "e" is a key again.
        SessionCase{"LoneSignLineFailsTheEntry",
                    {Step::typed("i-\ne")},
                    zeroPage + prompt + "-\n" + zeroPage}),
    cases::byName);

// The cursor keys edit the line, and ↑ brings back the side typed before.
TEST(Keyboard, CursorKeysEditAndUpRecallsTheSideBefore) {
  ScriptedKeyboard keyboard;
  keyboard.script = {Step::typed("i15\x1b[D"
                                 "2\n"),
                     Step::typed("i\x1b[A"
                                 "0\ne")};
  EXPECT_EQ(runSession(keyboard), 0);
  // Every page, in order: the first, then one after each entry.
  std::vector<std::string> pages;
  for (std::size_t at = keyboard.output.find('\f'); at != std::string::npos;
       at = keyboard.output.find('\f', at + 1)) {
    const std::size_t end = keyboard.output.find('\f', at + 1);
    const std::string shown = keyboard.output.substr(at, end - at);
    pages.push_back(shown.substr(0, shown.find(prompt)));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{zeroPage, page("125", "15625", "500"),
                                             page("1250", "1.5625e+06", "5000")}));
}

// A prompt of several lines: the line is edited after the last, and its
// row drawn again from there.
TEST(Keyboard, LineIsEditedAfterThePromptsLastLine) {
  ScriptedKeyboard keyboard;
  keyboard.script = {
      Step::typed("1\x7f"
                  "2\n")};
  double value = 0;
  {
    console::Console console(keyboard);
    EXPECT_TRUE(console.enterNumber("uno\ndue\ntre : ", value));
  }
  EXPECT_EQ(value, 2);
  EXPECT_EQ(keyboard.output, "uno\ndue\ntre : 1\rtre :  \rtre : 2\n");
}

// A keyboard with a line input of its own gives the entries' lines.
TEST(Keyboard, ConsoleLineInputGivesTheLines) {
  ScriptedKeyboard keyboard;
  keyboard.lineInput = true;
  keyboard.script = {Step::typed("i"), Step::line("3\n"), Step::typed("e")};
  EXPECT_EQ(runSession(keyboard), 0);
  EXPECT_EQ(keyboard.output, zeroPage + prompt + "3\n" + page("3", "9", "12"));
}

// The output terminal gone as the prompt is shown: the entry waits for no
// line, and the session ends.
TEST(GoneTerminal, EndsAnEntryOnAKeyboardAtItsRead) {
  ScriptedKeyboard keyboard;
  keyboard.script = {Step::typed("i"), Step::typed("9\n")};
  keyboard.goneAtWrite = 2;
  EXPECT_EQ(runSession(keyboard), 0);
  EXPECT_EQ(keyboard.output, zeroPage);
  EXPECT_EQ(keyboard.left(), "9\n") << "the entry read a line";
}

// A notation with a decimal comma and digit grouping, as some users have.
struct CommaNotation : std::numpunct<char> {
  [[nodiscard]] char do_decimal_point() const override { return ','; }
  [[nodiscard]] char do_thousands_sep() const override { return '.'; }
  [[nodiscard]] std::string do_grouping() const override { return "\3"; }
};

// The numbers on the screen are in the classic notation whatever the
// standard output stream's locale.
TEST(Screens, IgnoreTheStreamLocale) {
  const std::locale before = std::cout.getloc();
  std::cout.imbue(std::locale(std::locale::classic(), new CommaNotation));
  ScriptedKeyboard keyboard;
  keyboard.script = {Step::typed("i1234.5\ne")};
  EXPECT_EQ(runSession(keyboard), 0);
  std::cout.imbue(before);
  EXPECT_EQ(keyboard.output,
            zeroPage + prompt + "1234.5\n" + page("1234.5", "1.52399e+06", "4938"));
}

// An output terminal that hangs up on the second write, while the piped
// input never ends.
class GoneWhileInputFlows final : public console::Channels {
 public:
  int writes = 0;
  std::size_t keysGiven = 0;
  // Keys until far more than a session that stops at the gone terminal
  // reads, then the end, so that one that does not stop ends too.
  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    if (keysGiven >= std::size_t{1} << 20) return 0;
    std::memset(bytes, 'x', count);
    keysGiven += count;
    return static_cast<std::ptrdiff_t>(count);
  }
  std::ptrdiff_t write(const char* /*bytes*/, std::size_t count) override {
    if (++writes >= 2) markGone();
    return static_cast<std::ptrdiff_t>(count);
  }
};

TEST(GoneTerminal, EndsTheSessionAtTheNextReadWhateverTheInput) {
  GoneWhileInputFlows terminal;
  {
    console::Console console(terminal);
    EXPECT_EQ(console::run(console), 0);
  }
  // The flush before the first read, the one that met the gone terminal,
  // and the last flush on the way out; not one more screen's worth.
  EXPECT_EQ(terminal.writes, 3) << "ended at the first key after the failed write";
  EXPECT_LT(terminal.keysGiven, std::size_t{1} << 20) << "read to the end of input";
}

}  // namespace
