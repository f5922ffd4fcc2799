// Signals on a real pseudo-terminal: whatever ends the program puts the
// terminal back first, and ends it by that signal.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "cases.h"
#include "on_terminal.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

struct ControlKeyCase {
  const char* name;
  const char* key;
  int signal;
};

void PrintTo(const ControlKeyCase& c, std::ostream* os) { *os << c.name; }

class ControlKey : public OnTerminal, public testing::WithParamInterface<ControlKeyCase> {};

// The terminal turns the key into its signal, which ends the program with
// the terminal put back.
TEST_P(ControlKey, WhileWaitingForAKeyEndsByItsSignalWithTheTerminalPutBack) {
  const ControlKeyCase& c = GetParam();
  if (windowsBuild() && c.signal != SIGINT) GTEST_SKIP() << "no SIGQUIT on Windows";
  term_.type(c.key);
  if (windowsBuild()) {
    EXPECT_TRUE(term_.waitForExit().has_value()) << "still running";
    EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
    return;
  }
  expectEndedBy(c.signal);
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlKey,
                         testing::Values(ControlKeyCase{"CtrlC", "\x03", SIGINT},
                                         ControlKeyCase{"CtrlBackslash", "\x1c", SIGQUIT}),
                         cases::byName);

// A signal whose default action ends a process, by its name.
struct EndingSignal {
  const char* name;
  int number;
};

void PrintTo(const EndingSignal& s, std::ostream* os) { *os << "SIG" << s.name; }

// Every one this system has.
std::vector<EndingSignal> endingSignals() {
  std::vector<EndingSignal> signals = {
      {"INT", SIGINT},   {"QUIT", SIGQUIT},     {"TERM", SIGTERM}, {"HUP", SIGHUP},
      {"PIPE", SIGPIPE}, {"ALRM", SIGALRM},     {"USR1", SIGUSR1}, {"USR2", SIGUSR2},
      {"PROF", SIGPROF}, {"VTALRM", SIGVTALRM}, {"XCPU", SIGXCPU}, {"XFSZ", SIGXFSZ},
      {"SEGV", SIGSEGV}, {"BUS", SIGBUS},       {"FPE", SIGFPE},   {"ILL", SIGILL},
      {"ABRT", SIGABRT}, {"SYS", SIGSYS},       {"TRAP", SIGTRAP},
  };
#ifdef SIGPOLL
  signals.push_back({"POLL", SIGPOLL});
#endif
#ifdef SIGSTKFLT
  signals.push_back({"STKFLT", SIGSTKFLT});
#endif
#ifdef SIGPWR
  signals.push_back({"PWR", SIGPWR});
#endif
#ifdef SIGRTMIN
  signals.push_back({"RTMIN", SIGRTMIN});
  signals.push_back({"RTMAX", SIGRTMAX});
#endif
  return signals;
}

class Signalled : public OnTerminal, public testing::WithParamInterface<EndingSignal> {};

TEST_P(Signalled, WhileWaitingForAKeyRestoresTheTerminal) {
  SKIP_ON_WINDOWS("POSIX signals");
  ASSERT_TRUE(inKeyMode(term_.modes()));
  ASSERT_TRUE(term_.waitIdle());
  ::kill(term_.pid(), GetParam().number);
  expectEndedBy(GetParam().number);
}

TEST_P(Signalled, WhileWaitingForANumberRestoresTheTerminal) {
  SKIP_ON_WINDOWS("POSIX signals");
  askForSide();
  term_.type("12");
  ASSERT_TRUE(term_.waitForLine(promptRow, promptLine + " 12"));
  ASSERT_TRUE(term_.waitIdle());
  ::kill(term_.pid(), GetParam().number);
  expectEndedBy(GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Signals, Signalled, testing::ValuesIn(endingSignals()), cases::byName);

// The program's output read by a command that goes away: the next write
// meets SIGPIPE, which ends the program with the terminal put back.
TEST(ReaderOfTheOutput, GoneEndsTheProgramBySigpipeWithTheTerminalAsItWas) {
  SKIP_ON_WINDOWS("POSIX signals");
  e2e::PseudoTerminal term(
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

class NoHangupSignal : public OnTerminal {
 protected:
  NoHangupSignal() : OnTerminal(e2e::PseudoTerminal::Options{true}) {}
};

TEST_F(NoHangupSignal, HangUpEndsTheProgramWithZero) {
  SKIP_ON_WINDOWS("POSIX hang-up");
  term_.hangUp();
  EXPECT_TRUE(exitsWith(term_, 0));
}

TEST_F(NoHangupSignal, HangUpSignalWhileTheTerminalStaysIsIgnored) {
  SKIP_ON_WINDOWS("POSIX signals");
  ASSERT_TRUE(term_.waitIdle());
  ::kill(term_.pid(), SIGHUP);
  EXPECT_FALSE(term_.waitForExit(300ms).has_value()) << "ended by an ignored signal";
  expectKeyMode(true);
  enterSide("3");
  EXPECT_TRUE(showsSquare(term_, "3", "9", "12")) << dump();
  term_.type("e");
  EXPECT_TRUE(exitsWith(term_, 0));
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

// A terminal that has gone before the program starts: nobody will type or
// see anything, and the program ends at once with status 0.
TEST(GoneBeforeStart, EndsWithZero) {
  SKIP_ON_WINDOWS("POSIX hang-up");
  PseudoTerminal::Options options;
  options.goneBeforeStart = true;
  PseudoTerminal term(programCommand(), options);
  EXPECT_TRUE(exitsWith(term, 0));
}

}  // namespace
