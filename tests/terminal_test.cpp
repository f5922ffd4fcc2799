// The program on a real pseudo-terminal, checked by what the terminal shows.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "screens.h"
#include "terminal.h"

namespace {

using e2e::expandTabs;
using namespace std::chrono_literals;

constexpr int promptRow = 12;
const std::string menuLine = expandTabs("\ti - inserisci un nuovo lato\te - esci...");
const std::string promptLine = expandTabs("\tinserisci il nuovo lato :");

// The whole rendered screen for a square with these values.
std::vector<std::string> squareScreen(const std::string& lato, const std::string& area,
                                      const std::string& perimetro) {
  std::vector<std::string> lines(24);
  lines[1] = expandTabs("\t\t\tClasse quadrato");
  lines[4] =
      expandTabs("\tlato attuale : " + lato + "\tarea : " + area + "\tperimetro : " + perimetro);
  lines[8] = menuLine;
  return lines;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool inKeyMode(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

// What a clear puts on the terminal: the program's erase sequence, or for
// the Windows build Wine's repaint of the cleared buffer from the top left.
std::string clearMark() { return e2e::windowsBuild() ? "\x1b[H\x1b[K" : "\x1b[2J"; }

std::size_t occurrences(const std::string& output, const std::string& mark) {
  std::size_t count = 0;
  for (std::size_t at = output.find(mark); at != std::string::npos;
       at = output.find(mark, at + 1)) {
    ++count;
  }
  return count;
}

std::size_t clears(const std::string& output) { return occurrences(output, clearMark()); }

#define SKIP_ON_WINDOWS(why) \
  if (e2e::windowsBuild()) GTEST_SKIP() << why

// The program's command as a shell command line, each word quoted.
std::string programCommandLine() {
  std::string line;
  for (const std::string& word : e2e::programCommand()) line += " '" + word + "'";
  return line;
}

class OnTerminal : public testing::Test {
 protected:
  explicit OnTerminal(const e2e::Terminal::Options& options = {})
      : term_(e2e::programCommand(), options) {}

  void SetUp() override { ASSERT_TRUE(term_.waitForLine(9, menuLine)) << dump(); }

  [[nodiscard]] std::string dump() const {
    std::string text = "screen:\n";
    for (const std::string& line : term_.screen()) text += "|" + line + "\n";
    return text;
  }

  // Key mode while waiting for a key, the terminal's own modes otherwise;
  // the Windows console under Wine keeps the terminal raw for itself.
  void expectKeyMode(bool on) const {
    if (!e2e::windowsBuild()) {
      EXPECT_EQ(inKeyMode(term_.modes()), on);
    }
  }

  bool shows(const std::string& lato, const std::string& area, const std::string& perimetro) {
    const std::vector<std::string> expected = squareScreen(lato, area, perimetro);
    return term_.waitUntil([&] { return term_.screen() == expected; });
  }

  // Presses "i" and waits for the prompt, as a person would before typing.
  void askForSide() {
    term_.type("i");
    ASSERT_TRUE(term_.waitForLine(promptRow, promptLine)) << dump();
  }

  // Presses "i" and checks that the program waits for the number, as it
  // does again after a failed entry, then types `typed` and Enter.
  void expectEntryWaits(const std::string& typed) {
    askForSide();
    term_.settle();
    EXPECT_EQ(term_.line(promptRow), promptLine) << "waits for the user";
    term_.type(typed + "\r");
  }

  void enterSide(const std::string& typed) {
    askForSide();
    term_.type(typed + "\r");
  }

  // Presses `key` and waits for the redraw it causes.
  bool redrawsAfter(const std::string& key) {
    const std::size_t before = clears(term_.output());
    term_.type(key);
    return term_.waitUntil(
        [&] { return clears(term_.output()) > before && term_.line(9) == menuLine; });
  }

  void expectEndedBy(int signal) {
    const auto status = term_.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
  }

  e2e::Terminal term_;
};

TEST_F(OnTerminal, FirstScreenShowsSideZeroAndWaitsAfterTheMenu) {
  EXPECT_TRUE(shows("0", "0", "0")) << dump();
  EXPECT_EQ(term_.cursor(), std::make_pair(9, static_cast<int>(menuLine.size()) + 1));
  expectKeyMode(true);
  EXPECT_EQ(term_.bells(), 0);
}

struct SideCase {
  const char* typed;
  const char* lato;
  const char* area;
  const char* perimetro;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.typed; }

class NewSide : public OnTerminal, public testing::WithParamInterface<SideCase> {};

TEST_P(NewSide, IsEchoedThenShownWithItsAreaAndPerimeter) {
  const SideCase& c = GetParam();
  askForSide();
  expectKeyMode(false);  // the line is edited and echoed by the terminal
  term_.type(c.typed);
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " " + c.typed)) << dump();
  term_.type("\r");
  EXPECT_TRUE(shows(c.lato, c.area, c.perimetro)) << dump();
  EXPECT_EQ(term_.cursor(), std::make_pair(9, static_cast<int>(menuLine.size()) + 1));
  EXPECT_EQ(term_.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, NewSide,
                         testing::Values(SideCase{"3", "3", "9", "12"},
                                         SideCase{"2.5", "2.5", "6.25", "10"},
                                         SideCase{"1e3", "1000", "1e+06", "4000"},
                                         SideCase{"0.001", "0.001", "1e-06", "0.004"}));

TEST_F(OnTerminal, NegativeSideRingsTheBellAndKeepsTheSquare) {
  enterSide("2.5");
  ASSERT_TRUE(shows("2.5", "6.25", "10")) << dump();
  enterSide("-2");
  EXPECT_TRUE(shows("2.5", "6.25", "10")) << dump();
  const std::string& out = term_.output();
  const std::size_t prompt = out.rfind("inserisci il nuovo lato :");
  EXPECT_NE(out.find("Dato non consentito!!", prompt), std::string::npos);
  if (e2e::windowsBuild()) return;  // Wine's console keeps the bell to itself
  EXPECT_EQ(term_.bells(), 1);
  EXPECT_NE(out.find("-2\r\n\r\n\r\n\t\aDato non consentito!!\r\n", prompt), std::string::npos)
      << "the refusal stands below the echoed side, before the next screen";
}

// Some terminals (VTE, PuTTY) push an erased screen into their scrollback,
// so a clear that left the scrollback would pile old screens up above.
TEST_F(OnTerminal, EveryClearErasesTheScrollbackToo) {
  SKIP_ON_WINDOWS("the Console API clears the whole buffer");
  ASSERT_TRUE(redrawsAfter("x"));
  enterSide("3");
  ASSERT_TRUE(shows("3", "9", "12")) << dump();
  const std::string& out = term_.output();
  const std::string erase = "\x1b[H\x1b[2J\x1b[3J";
  EXPECT_EQ(out.rfind(erase, 0), 0U) << "the first screen starts cleared";
  EXPECT_EQ(occurrences(out, erase), 3U);
  EXPECT_EQ(occurrences(out, "\x1b[2J"), 3U);
  EXPECT_EQ(occurrences(out, "\x1b[3J"), 3U);
}

TEST_F(OnTerminal, KeysOtherThanLowerCaseIAndEOnlyRedraw) {
  std::vector<std::string> keys = {"I", "E", "5", " ", "\r", "x", "\x04"};
  // Wine's console holds a lone Escape back, waiting for a sequence.
  if (!e2e::windowsBuild()) keys.emplace_back("\x1b");
  for (const std::string& key : keys) {
    EXPECT_TRUE(redrawsAfter(key)) << "key " << testing::PrintToString(key);
    EXPECT_EQ(term_.screen(), squareScreen("0", "0", "0"));
  }
  EXPECT_FALSE(term_.waitForExit(100ms).has_value());
}

TEST_F(OnTerminal, EEndsWithZeroLeavingTheScreenAndTheTerminalAsTheyWere) {
  enterSide("3");
  ASSERT_TRUE(shows("3", "9", "12")) << dump();
  term_.type("e");
  const auto status = term_.waitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(term_.screen(), squareScreen("3", "9", "12")) << "nothing is written after e";
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

TEST_F(OnTerminal, FailedEntryKeepsTheLastSideAndTheNextEntryWaits) {
  enterSide("4");
  ASSERT_TRUE(shows("4", "16", "16"));
  enterSide("x");
  EXPECT_TRUE(shows("4", "16", "16")) << dump();
  expectEntryWaits("5");
  EXPECT_TRUE(shows("5", "25", "20")) << dump();
}

TEST_F(OnTerminal, RestOfALineFailsTheNextEntryOnceOnly) {
  enterSide("7abc");
  ASSERT_TRUE(shows("7", "49", "28"));
  EXPECT_TRUE(redrawsAfter("i")) << "meets the pending a at once";
  EXPECT_TRUE(shows("7", "49", "28"));
  expectEntryWaits("8");
  EXPECT_TRUE(shows("8", "64", "32")) << dump();
}

TEST_F(OnTerminal, CtrlDAtThePromptIsAFailedEntry) {
  SKIP_ON_WINDOWS("Wine's console drops a Ctrl+Z typed on a terminal");
  enterSide("6");
  ASSERT_TRUE(shows("6", "36", "24"));
  askForSide();
  term_.type("\x04");
  EXPECT_TRUE(shows("6", "36", "24")) << dump();
  expectEntryWaits("9");
  EXPECT_TRUE(shows("9", "81", "36")) << dump();
}

TEST_F(OnTerminal, CtrlCWhileWaitingForAKeyRestoresTheTerminal) {
  term_.type("\x03");
  if (e2e::windowsBuild()) {
    EXPECT_TRUE(term_.waitForExit().has_value()) << "still running";
    EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
    return;
  }
  expectEndedBy(SIGINT);
}

TEST_F(OnTerminal, CtrlBackslashWhileWaitingForAKeyRestoresTheTerminal) {
  SKIP_ON_WINDOWS("no SIGQUIT on Windows");
  term_.type("\x1c");
  expectEndedBy(SIGQUIT);
}

class Signalled : public OnTerminal, public testing::WithParamInterface<int> {};

TEST_P(Signalled, WhileWaitingForAKeyRestoresTheTerminal) {
  SKIP_ON_WINDOWS("POSIX signals");
  ASSERT_TRUE(inKeyMode(term_.modes()));
  ::kill(term_.pid(), GetParam());
  expectEndedBy(GetParam());
}

TEST_P(Signalled, WhileWaitingForANumberRestoresTheTerminal) {
  SKIP_ON_WINDOWS("POSIX signals");
  askForSide();
  term_.type("12");
  ASSERT_TRUE(term_.waitForLine(promptRow, promptLine + " 12"));
  ::kill(term_.pid(), GetParam());
  expectEndedBy(GetParam());
}

// Every signal whose default action ends a process.
INSTANTIATE_TEST_SUITE_P(Signals, Signalled,
                         testing::Values(SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM,
                                         SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                         SIGPOLL, SIGSTKFLT, SIGPWR, SIGSEGV, SIGBUS, SIGFPE,
                                         SIGILL, SIGABRT, SIGSYS, SIGTRAP, SIGRTMIN, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                           if (info.param == SIGRTMIN) return std::string("RTMIN");
                           if (info.param == SIGRTMAX) return std::string("RTMAX");
                           return std::string(sigabbrev_np(info.param));
                         });

// The program's output read by a command that goes away: the next write
// meets SIGPIPE, which ends the program with the terminal put back.
TEST(ReaderOfTheOutput, GoneEndsTheProgramBySigpipeWithTheTerminalAsItWas) {
  SKIP_ON_WINDOWS("POSIX signals");
  e2e::Terminal term(
      {"/bin/sh", "-c", "(" + programCommandLine() + "; echo \"ended $?\" >&2) | head -c 300"});
  ASSERT_TRUE(term.waitUntil([&] { return inKeyMode(term.modes()); }));
  // A redraw at a time, until head has had its bytes and gone.
  std::optional<int> status;
  for (int key = 0; key < 20 && !status; ++key) {
    term.type("x");
    status = term.waitForExit(200ms);
  }
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_NE(term.output().find("ended " + std::to_string(128 + SIGPIPE)), std::string::npos)
      << term.output();
  EXPECT_TRUE(sameModes(term.modes(), term.initialModes()));
}

TEST_F(OnTerminal, HangUpEndsTheProgram) {
  SKIP_ON_WINDOWS("POSIX hang-up");
  term_.hangUp();
  const auto status = term_.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running after the terminal went away";
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGHUP);
}

// A program that ran before left the terminal's file description
// non-blocking: reads and writes that are not ready are waited for.
class NonBlockingTerminal : public OnTerminal {
 protected:
  NonBlockingTerminal() : OnTerminal(options()) {}
  static e2e::Terminal::Options options() {
    e2e::Terminal::Options options;
    options.nonBlocking = true;
    return options;
  }
};

TEST_F(NonBlockingTerminal, SessionRunsAsOnAnyTerminal) {
  SKIP_ON_WINDOWS("POSIX file descriptions");
  term_.settle();
  EXPECT_FALSE(term_.waitForExit(100ms).has_value()) << "waits for a key";
  enterSide("3");
  EXPECT_TRUE(shows("3", "9", "12")) << dump();
  term_.type("e");
  const auto status = term_.waitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

// TERM=dumb, as in an editor's shell buffer: no escape sequences at all.
TEST(DumbTerminal, GetsFormFeedsForClearsAndKeysStillNeedNoEnter) {
  SKIP_ON_WINDOWS("TERM is for POSIX terminals");
  e2e::Terminal::Options options;
  options.type = "dumb";
  e2e::Terminal term(e2e::programCommand(), options);
  const auto showsLine = [&](const std::string& text) {
    return term.waitUntil([&] {
      const std::vector<std::string> lines = term.screen();
      return std::find(lines.begin(), lines.end(), text) != lines.end();
    });
  };
  ASSERT_TRUE(showsLine(menuLine));
  term.type("i");
  ASSERT_TRUE(showsLine(promptLine)) << "the key needed no Enter";
  term.type("3\r");
  EXPECT_TRUE(showsLine(expandTabs("\tlato attuale : 3\tarea : 9\tperimetro : 12")));
  term.type("e");
  ASSERT_TRUE(term.waitForExit().has_value());
  EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << "an escape sequence was written";
  EXPECT_EQ(std::count(term.output().begin(), term.output().end(), '\f'), 2);
}

class NoHangupSignal : public OnTerminal {
 protected:
  NoHangupSignal() : OnTerminal(e2e::Terminal::Options{true}) {}
};

TEST_F(NoHangupSignal, HangUpEndsTheProgramWithZero) {
  SKIP_ON_WINDOWS("POSIX hang-up");
  term_.hangUp();
  const auto status = term_.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running after the terminal went away";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_F(NoHangupSignal, HangUpSignalWhileTheTerminalStaysIsIgnored) {
  SKIP_ON_WINDOWS("POSIX signals");
  ::kill(term_.pid(), SIGHUP);
  EXPECT_FALSE(term_.waitForExit(300ms).has_value()) << "ended by an ignored signal";
  expectKeyMode(true);
  enterSide("3");
  EXPECT_TRUE(shows("3", "9", "12")) << dump();
  term_.type("e");
  const auto status = term_.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

// The program started from an interactive shell, with job control.
class UnderShell : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_ON_WINDOWS("POSIX job control");
    shell_.type(programCommandLine() + "\r");
    ASSERT_TRUE(shell_.waitForLine(9, menuLine));
    ASSERT_TRUE(shell_.waitUntil([&] { return inKeyMode(shell_.modes()); }));
  }

  bool showsSquare(const std::string& lato, const std::string& area, const std::string& perimetro) {
    const std::vector<std::string> expected = squareScreen(lato, area, perimetro);
    return shell_.waitUntil([&] { return shell_.screen() == expected; });
  }

  bool backToTheShell() {
    return shell_.waitUntil([&] { return sameModes(shell_.modes(), shell_.initialModes()); });
  }

  // fg after a stop: the screen is redrawn, key mode is back, and a side
  // can be entered with a key that needs no Enter.
  void resumeWithFgAndEnterASide() {
    shell_.type("fg\r");
    EXPECT_TRUE(showsSquare("0", "0", "0")) << "redrawn after fg";
    EXPECT_TRUE(shell_.waitUntil([&] { return inKeyMode(shell_.modes()); }));
    shell_.type("i");
    ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine)) << "a key without Enter";
    shell_.type("3\r");
    EXPECT_TRUE(showsSquare("3", "9", "12"));
  }

  void quitAndExitTheShell() {
    shell_.type("e");
    EXPECT_TRUE(backToTheShell());
    shell_.type("exit\r");
    const auto status = shell_.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
  }

  e2e::Terminal shell_{{"/bin/sh", "-i"}};
};

TEST_F(UnderShell, SuspendGivesTheShellANormalTerminalAndResumeRedraws) {
  shell_.type("\x1a");
  EXPECT_TRUE(backToTheShell()) << "the shell gets the terminal as it was";
  shell_.settle();
  EXPECT_NE(shell_.screen(), squareScreen("0", "0", "0")) << "the shell has written";

  resumeWithFgAndEnterASide();
  quitAndExitTheShell();
}

// Stopped from outside (SIGSTOP, a debugger), meanwhile the shell puts its
// own modes on the terminal: after fg the program takes key mode back.
TEST_F(UnderShell, StopFromOutsideThenFgTakesKeyModeBackAndRedraws) {
  const pid_t job = shell_.foreground();
  ASSERT_GT(job, 0);
  ::kill(-job, SIGSTOP);
  ASSERT_TRUE(shell_.waitUntil([&] { return shell_.foreground() != job; }))
      << "the shell takes the terminal back";
  shell_.restoreInitialModes();
  shell_.settle();
  ASSERT_NE(shell_.screen(), squareScreen("0", "0", "0")) << "the shell has written";

  resumeWithFgAndEnterASide();
  quitAndExitTheShell();
}

// The terminal drops the half-typed line at Ctrl+Z; what is typed after fg
// is the number, and the entry goes on as if never interrupted.
TEST_F(UnderShell, SuspendWhileTypingANumberKeepsTheEntryGoing) {
  shell_.type("i");
  ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine));
  shell_.type("12");
  ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine + " 12"));
  shell_.type("\x1a");
  EXPECT_TRUE(backToTheShell());
  shell_.settle();
  shell_.type("fg\r");
  shell_.settle();
  EXPECT_TRUE(sameModes(shell_.modes(), shell_.initialModes()))
      << "the number is typed in line mode";
  shell_.type("5\r");
  EXPECT_TRUE(showsSquare("5", "25", "20"));
  EXPECT_TRUE(shell_.waitUntil([&] { return inKeyMode(shell_.modes()); }));
  shell_.type("i");
  ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine)) << "keys need no Enter";
  shell_.type("2.5\r");
  EXPECT_TRUE(showsSquare("2.5", "6.25", "10"));
  quitAndExitTheShell();
}

// Keys from a pipe, screens on a terminal: the screen is cleared, not fed.
TEST(PipedKeysOnATerminal, DrawTheScreenAndEndWithTheInput) {
  e2e::Terminal term({"/bin/sh", "-c", "printf 'i2.5\\ni3\\n' | exec" + programCommandLine()});
  const auto status = term.waitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0) << "the end of input ends the program";
  EXPECT_TRUE(term.waitUntil([&] { return term.screen() == squareScreen("3", "9", "12"); }));
  EXPECT_EQ(term.output().find('\f'), std::string::npos);
}

// An argument not understood is answered before the terminal is touched.
TEST(ArgumentsOnATerminal, UnknownOptionDrawsNothingAndLeavesTheModes) {
  std::vector<std::string> command = e2e::programCommand();
  command.emplace_back("--nonsense");
  e2e::Terminal term(command);
  const auto status = term.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_EQ(term.line(1).rfind("quadrato: argomento sconosciuto '--nonsense'", 0), 0U)
      << term.line(1);
  EXPECT_EQ(term.line(2), "");
  EXPECT_EQ(clears(term.output()), 0U);
  EXPECT_EQ(term.output().find("Classe quadrato"), std::string::npos);
  if (!e2e::windowsBuild()) {
    EXPECT_TRUE(sameModes(term.modes(), term.initialModes()));
    EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << "no escape sequence";
  }
}

}  // namespace
