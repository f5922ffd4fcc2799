// The console's keyboard rules over a scripted terminal: what each
// blocking read gives is written down in order, so timing plays no part.

#include "console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <iostream>
#include <locale>
#include <string>
#include <utility>

#include "menu.h"
#include "screens.h"

namespace {

using e2e::prompt;
using e2e::refusal;

std::string pass(const std::string& lato, const std::string& area, const std::string& perimetro) {
  return "\f" + e2e::screenBytes(lato, area, perimetro);
}

const std::string zero = pass("0", "0", "0");

// One blocking read of the keyboard: the bytes it gives, or an event that
// interrupts it. A line-mode read is echoed by the terminal; keys are not.
struct Step {
  std::string text;
  unsigned event = 0;
  std::string after{};  // typed once this read has returned
};

class ScriptedKeyboard final : public console::Terminal {
 public:
  std::deque<Step> script;
  std::string typed;     // typed ahead: there before the next read
  std::string atSwitch;  // arrives between the last look and the switch to line mode
  std::string output;    // the screen's bytes, the terminal's echo included
  int drops = 0;         // dropTyped calls
  int writes = 0;
  int goneAtWrite = 0;  // the write that finds the terminal gone; 0 for none

  [[nodiscard]] bool keyboard() const override { return true; }

  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    if (!typed.empty()) return give(bytes, count, typed, false);
    if (script.empty()) return 0;
    Step step = script.front();
    script.pop_front();
    typed += step.after;
    if (step.event != 0) {
      events_ |= step.event;
      return interrupted;
    }
    return give(bytes, count, step.text, !keyMode_);
  }

  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    if (++writes == goneAtWrite) markGone();
    if (!gone()) output.append(bytes, count);
    return static_cast<std::ptrdiff_t>(count);
  }

  void keyMode(bool on) override {
    keyMode_ = on;
    if (!on) typed += std::exchange(atSwitch, "");
  }

  std::size_t typedAhead(char* bytes, std::size_t count) override {
    return keyMode_ ? static_cast<std::size_t>(give(bytes, count, typed, false)) : 0;
  }

  void dropTyped() override { ++drops; }

  unsigned takeEvents() override { return std::exchange(events_, 0U); }

  [[nodiscard]] EditingKeys editingKeys() const override { return {0x7f, 0x15, 0x04}; }

 private:
  std::ptrdiff_t give(char* bytes, std::size_t count, std::string& text, bool echo) {
    const std::size_t size = std::min(count, text.size());
    text.copy(bytes, size);
    if (echo) output.append(text, 0, size);
    text.erase(0, size);
    return static_cast<std::ptrdiff_t>(size);
  }

  bool keyMode_ = false;
  unsigned events_ = 0;
};

struct KeyboardCase {
  const char* name;
  std::deque<Step> script;
  std::string output;    // all the terminal shows, echo included
  std::size_t left = 0;  // steps never read: the session ended on its own key
  int drops = 0;
  std::string typed{};     // typed ahead before the first read
  std::string atSwitch{};  // arriving just as line mode comes on
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class Keyboard : public testing::TestWithParam<KeyboardCase> {};

TEST_P(Keyboard, KeysAndLinesAreTakenInTheOrderTyped) {
  const KeyboardCase& c = GetParam();
  ScriptedKeyboard keyboard;
  keyboard.script = c.script;
  keyboard.typed = c.typed;
  keyboard.atSwitch = c.atSwitch;
  {
    console::Console console(keyboard);
    EXPECT_EQ(console::run(console), 0);
  }
  EXPECT_EQ(keyboard.output, c.output);
  EXPECT_EQ(keyboard.script.size(), c.left) << "steps left unread";
  EXPECT_EQ(keyboard.drops, c.drops);
}

const Step resumed{"", console::Terminal::resumed};
const Step resized{"", console::Terminal::resized};
const Step never{"i9\n"};  // read only if the program missed its "e"

INSTANTIATE_TEST_SUITE_P(
    Sessions, Keyboard,
    testing::Values(KeyboardCase{"BurstEndsWithItsE",
                                 {{"i3\ne"}, never},
                                 zero + prompt + "3\n" + pass("3", "9", "12"),
                                 1},
                    KeyboardCase{"BurstOfTwoEntries",
                                 {{"i3\ni4\ne"}, never},
                                 zero + prompt + "3\n" + pass("3", "9", "12") + prompt + "4\n" +
                                     pass("4", "16", "16"),
                                 1},
                    KeyboardCase{"RestOfALineStaysForTheNextEntry",
                                 {{"i"}, {"7abc\n"}, {"i"}, {"i"}, {"8\n"}, {"e"}, never},
                                 zero + prompt + "7abc\n" + pass("7", "49", "28") + prompt +
                                     pass("7", "49", "28") + prompt + "8\n" + pass("8", "64", "32"),
                                 1},
                    KeyboardCase{"TypedAheadDigitIsShownAndTaken",
                                 {{"i3"}, {"3\n"}, {"e"}, never},
                                 zero + prompt + "3" + "3\n" + pass("33", "1089", "132"),
                                 1},
                    KeyboardCase{"TypedAheadIsEditedByTheTerminalsKeys",
                                 {{"i12\x7f"
                                   "5\x15"
                                   "7\ne"},
                                  never},
                                 zero + prompt + "7\n" + pass("7", "49", "28"),
                                 1},
                    KeyboardCase{"TypedAheadEraseTakesBackOneKey",
                                 {{"i12\x7f"
                                   "5\ne"},
                                  never},
                                 zero + prompt + "15\n" + pass("15", "225", "60"),
                                 1},
                    KeyboardCase{"TypedAheadControlKeysAreShownAsCarets",
                                 {{"i\x01\n"}, {"e"}, never},
                                 zero + prompt + "^A\n" + zero,
                                 1},
                    KeyboardCase{"TypedAheadEndOfFileEndsTheEntry",
                                 {{"i\x04"
                                   "e"},
                                  never},
                                 zero + prompt + zero,
                                 1},
                    KeyboardCase{"TypedAheadNumberEndedByEndOfFile",
                                 {{"i5\x04"}, {"\n"}, {"e"}, never},
                                 zero + prompt + "5" + "\n" + pass("5", "25", "20"),
                                 1},
                    KeyboardCase{"KeysTypedAfterTheKeyAreTheEntrysAndEchoed",
                                 {{"i", 0, "3\ne"}, never},
                                 zero + prompt + "3\n" + pass("3", "9", "12"),
                                 1},
                    KeyboardCase{"KeysHandedOverAtTheSwitchStayKeys",
                                 {{"i"}, never},
                                 zero + prompt + pass("3", "9", "12"),
                                 1,
                                 0,
                                 "",
                                 "3\ne"},
                    KeyboardCase{"TypedBeforeTheFirstScreenIsKeys",
                                 {never},
                                 zero + prompt + "2\n" + pass("2", "4", "8"),
                                 1,
                                 0,
                                 "i2\ne"},
                    KeyboardCase{"ResumeDuringAnEntryRedrawsWhatItTook",
                                 {{"i4"}, resumed, {"2\n"}, {"e"}, never},
                                 zero + prompt + "4" + zero + prompt + "4" + "2\n" +
                                     pass("42", "1764", "168"),
                                 1,
                                 1},
                    KeyboardCase{"ResizeDuringAnEntryLeavesItAlone",
                                 {{"i"}, {"1"}, resized, {"5\n"}, {"e"}, never},
                                 zero + prompt + "1" + "5\n" + pass("15", "225", "60"),
                                 1},
                    KeyboardCase{"ResumeOrResizeAtTheMenuRedraws",
                                 {resumed, resized, {"e"}, never},
                                 zero + zero + zero,
                                 1},
                    KeyboardCase{"RefusedTypedAheadSide",
                                 {{"i-2\ne"}, never},
                                 zero + prompt + "-2\n" + refusal + zero,
                                 1},
                    KeyboardCase{"EndOfInputEndsTheSession",
                                 {{"i"}, {"6\n"}},
                                 zero + prompt + "6\n" + pass("6", "36", "24")}),
    [](const testing::TestParamInfo<KeyboardCase>& info) { return info.param.name; });

// The output terminal gone as the prompt is shown: the entry waits for no
// line, and the session ends.
TEST(GoneTerminal, EndsAnEntryOnAKeyboardAtItsRead) {
  ScriptedKeyboard keyboard;
  keyboard.script = {{"i"}, never};
  keyboard.goneAtWrite = 2;
  {
    console::Console console(keyboard);
    EXPECT_EQ(console::run(console), 0);
  }
  EXPECT_EQ(keyboard.output, zero);
  EXPECT_EQ(keyboard.script.size(), 1U) << "the entry read a line";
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
  keyboard.script = {{"i"}, {"1234.5\n"}, {"e"}};
  {
    console::Console console(keyboard);
    EXPECT_EQ(console::run(console), 0);
  }
  std::cout.imbue(before);
  EXPECT_EQ(keyboard.output, zero + prompt + "1234.5\n" + pass("1234.5", "1.52399e+06", "4938"));
}

// An output terminal that hangs up on the second write, while the piped
// input never ends.
class GoneWhileInputFlows final : public console::Terminal {
 public:
  int writes = 0;
  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    std::memset(bytes, 'x', count);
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
}

}  // namespace
