// The number's line as the program edits it, on a real pseudo-terminal.

#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <tuple>

#include "cases.h"
#include "on_terminal.h"

namespace {

using namespace e2e;

class LineEditing : public OnTerminal {
 protected:
  explicit LineEditing(const PseudoTerminal::Options& options = {}) : OnTerminal(options) {}

  void SetUp() override {
    SKIP_ON_WINDOWS("the Windows console edits its own line");
    OnTerminal::SetUp();
  }

  // The prompt's line shows `typed` with the cursor after `before` of it.
  bool promptShows(const std::string& typed, std::size_t before) {
    const int column = static_cast<int>(promptLine.size() + 1 + before) + 1;
    const std::string shown = lastRow(promptLine + " " + typed);
    return term_.waitUntil([&] {
      return term_.line(promptRow) == shown && term_.cursor() == std::make_pair(promptRow, column);
    });
  }
};

// A number typed fast, with a comma, before its Enter: the entry waits for
// the Enter, and takes what its line shows.
TEST_F(LineEditing, EntryTypedAheadWaitsForItsEnter) {
  term_.type("i2,5");
  ASSERT_TRUE(promptShows("2,5", 3)) << dump();
  term_.settle();
  EXPECT_EQ(term_.line(promptRow), promptLine + " 2,5") << "the entry ended before its Enter";
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "2", "4", "8")) << dump();
}

TEST_F(LineEditing, CursorKeysMoveAndEditInTheMiddle) {
  askForSide();
  term_.type("15\x1b[D");
  ASSERT_TRUE(promptShows("15", 1)) << dump();
  term_.type("2");
  EXPECT_TRUE(promptShows("125", 2)) << dump();
  term_.type("\x1b[H-\x1b[F\x1b[D\x1b[3~");
  EXPECT_TRUE(promptShows("-12", 3)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "0", "0", "0")) << dump();
  EXPECT_EQ(term_.bells(), 1) << "-12 is refused";
}

TEST_F(LineEditing, UpRecallsTheSideTypedBefore) {
  enterSide("4");
  ASSERT_TRUE(showsSquare(term_, "4", "16", "16"));
  askForSide();
  term_.type("\x1b[A");
  ASSERT_TRUE(promptShows("4", 1)) << dump();
  term_.type("0\r");
  EXPECT_TRUE(showsSquare(term_, "40", "1600", "160")) << dump();
}

TEST_F(LineEditing, Utf8CharacterIsErasedWhole) {
  askForSide();
  term_.type("\xc3\xa9");
  ASSERT_TRUE(term_.waitUntil([&] { return term_.cursor().second == 36; })) << dump();
  term_.type(
      "\x7f"
      "5");
  EXPECT_TRUE(promptShows("5", 1)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "5", "25", "20")) << dump();
}

// Typed ahead of the prompt too, the editing keys edit.
TEST_F(LineEditing, WordEraseAndLiteralNext) {
  term_.type(
      "i12\x17"
      "3");
  EXPECT_TRUE(promptShows("3", 1)) << dump();
  term_.type("\x16\x15");
  EXPECT_TRUE(promptShows("3^U", 3)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "3", "9", "12")) << dump();
}

// Escape alone in an entry, typed as a person types it: after the editor's
// pause it is a key of its own, which clears the line, and the program
// waits again without spinning; the same bytes sent as one piece are a
// cursor key.
TEST_F(LineEditing, EscapeAloneClearsTheLineOnceItsPauseHasPassed) {
  SKIP_WITHOUT_PROCESS_STATES();
  askForSide();
  term_.type("12\x1b");
  ASSERT_TRUE(promptShows("12", 2)) << dump();
  std::this_thread::sleep_for(300ms);  // past the editor's pause
  EXPECT_TRUE(promptShows("", 0)) << dump();
  const double idle = processorSeconds(term_.pid());
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(processorSeconds(term_.pid()) - idle, 0.1) << "spins after the pause";
  term_.type("[D");
  EXPECT_TRUE(promptShows("[D", 2)) << dump();
  term_.type("\x1b[D");
  EXPECT_TRUE(promptShows("[D", 1)) << dump();
}

// The rest of a sequence that comes a moment after its Escape, as over a
// slow link, is still the same key.
TEST_F(LineEditing, SequenceWhoseRestComesAMomentLaterIsOneKey) {
  askForSide();
  term_.type("12\x1b");
  std::this_thread::sleep_for(20ms);
  term_.type("[D3");
  EXPECT_TRUE(promptShows("132", 2)) << dump();
}

// Ctrl+D after text ends the line there, as Enter would: the entry fails
// on the text and the next one waits for the user.
TEST_F(LineEditing, CtrlDAfterTextEndsTheLine) {
  askForSide();
  term_.type("abc");
  ASSERT_TRUE(promptShows("abc", 3)) << dump();
  EXPECT_TRUE(redrawsAfter("\x04")) << dump();
  expectEntryWaits("5");
  EXPECT_TRUE(showsSquare(term_, "5", "25", "20")) << dump();
}

// A cursor key at an empty prompt moves nothing and shows nothing; Ctrl+D
// then is a failed entry, and the screen drawn after a stop is clean.
TEST_F(LineEditing, CursorKeyIsNeverText) {
  SKIP_WITHOUT_PROCESS_STATES();
  askForSide();
  term_.type("\x1b[D");
  term_.settle();
  EXPECT_EQ(term_.line(promptRow), promptLine);
  ASSERT_TRUE(redrawsAfter("\x04")) << dump();
  ASSERT_TRUE(term_.waitIdle());
  const std::size_t before = clears(term_.output());
  ::kill(term_.pid(), SIGSTOP);
  ASSERT_TRUE(term_.waitUntil([&] { return stopped(term_.pid()); }));
  ::kill(term_.pid(), SIGCONT);
  ASSERT_TRUE(term_.waitUntil([&] { return clears(term_.output()) > before; })) << "not redrawn";
  ASSERT_TRUE(term_.waitIdle());
  EXPECT_EQ(term_.screen(), squareScreen("0", "0", "0"));
}

// The terminal's own settings, as stty makes them, decide the editing keys
// and the echo.
struct SettingsCase {
  const char* name;
  std::function<void(termios&)> modes;
  std::string keys;
  std::string shown;  // on the prompt's line once typed
  std::string lato;
  std::string area;
  std::string perimetro;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class TerminalSettings : public LineEditing, public testing::WithParamInterface<SettingsCase> {
 protected:
  TerminalSettings() : LineEditing(options()) {}

  static PseudoTerminal::Options options() {
    PseudoTerminal::Options options;
    options.modes = GetParam().modes;
    return options;
  }
};

TEST_P(TerminalSettings, DecideTheKeysAndTheEcho) {
  const SettingsCase& c = GetParam();
  term_.type("i" + c.keys);
  term_.settle();
  EXPECT_EQ(term_.line(promptRow), promptLine + (c.shown.empty() ? "" : " " + c.shown)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, c.lato, c.area, c.perimetro)) << dump();
  term_.type("e");
  EXPECT_TRUE(exitsWith(term_, 0));
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

INSTANTIATE_TEST_SUITE_P(
    Stty, TerminalSettings,
    testing::Values(SettingsCase{"EchoOff",
                                 [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ECHO); },
                                 "34", "", "34", "1156", "136"},
                    SettingsCase{"EchoControlOff",
                                 [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL); },
                                 "7\x16\x01"
                                 "8",
                                 "78", "7", "49", "28"},
                    SettingsCase{"OtherEraseKey", [](termios& t) { t.c_cc[VERASE] = '#'; }, "12#5",
                                 "15", "15", "225", "60"},
                    SettingsCase{"KillErasesTheWholeLine", nullptr,
                                 "12 34\x15"
                                 "5",
                                 "5", "5", "25", "20"},
                    SettingsCase{"WordEraseErasesOneWord", nullptr,
                                 "12 34\x17"
                                 "5",
                                 "12 5", "12", "144", "48"},
                    SettingsCase{"OtherKillKey", [](termios& t) { t.c_cc[VKILL] = 0x0b; },
                                 "12 34\x0b"
                                 "6\x15",
                                 "6", "6", "36", "24"},
                    SettingsCase{"OtherReprintKey", [](termios& t) { t.c_cc[VREPRINT] = 0x0b; },
                                 "12\x1b[D\x0b"
                                 "3",
                                 "132", "132", "17424", "528"},
                    SettingsCase{"LiteralNextTypesTheEraseKey", nullptr,
                                 "4\x16\x7f"
                                 "5",
                                 "4^?5", "4", "16", "16"},
                    SettingsCase{"WordEraseDisabled",
                                 [](termios& t) { t.c_cc[VWERASE] = _POSIX_VDISABLE; },
                                 std::string("12\0"
                                             "3",
                                             4),
                                 "123", "123", "15129", "492"}),
    cases::byName);

// A long number whose start was typed wrong, mended as a Windows console
// user would: Ctrl+← to its start, Ins to type over it, Ctrl+K to erase
// the rest.
TEST_F(LineEditing, LongNumberMendedAtItsStartWithCtrlLeftInsAndCtrlK) {
  askForSide();
  term_.type("9876543210.5");
  ASSERT_TRUE(promptShows("9876543210.5", 12)) << dump();
  term_.type("\x1b[1;5D");
  EXPECT_TRUE(promptShows("9876543210.5", 0)) << dump();
  term_.type("\x1b[2~12");
  EXPECT_TRUE(promptShows("1276543210.5", 2)) << dump();
  term_.type("\x0b");
  EXPECT_TRUE(promptShows("12", 2)) << dump();
  term_.type("3.4");
  EXPECT_TRUE(promptShows("123.4", 5)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "123.4", "15227.6", "493.6")) << dump();
}

// F8 brings back the latest side that starts with what is typed, again the
// one before it; PgUp the oldest of all.
TEST_F(LineEditing, F8AndPageUpRecallEarlierSides) {
  for (const auto& [side, area, perimetro] :
       {std::tuple("4", "16", "16"), {"7", "49", "28"}, {"15", "225", "60"}, {"16", "256", "64"}}) {
    enterSide(side);
    ASSERT_TRUE(showsSquare(term_, side, area, perimetro)) << dump();
  }
  askForSide();
  term_.type("1\x1b[19~");
  EXPECT_TRUE(promptShows("16", 1)) << dump();
  term_.type("\x1b[19~");
  EXPECT_TRUE(promptShows("15", 1)) << dump();
  term_.type("\x1b[5~");
  EXPECT_TRUE(promptShows("4", 1)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "4", "16", "16")) << dump();
}

}  // namespace
