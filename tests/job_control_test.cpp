// Stops and resumes, from the shell's job control and from outside.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "cases.h"
#include "on_terminal.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// Stopped and continued from outside while a number is typed: the line
// being typed is drawn again, and what was typed while the program was
// stopped is taken after it.
TEST_F(OnTerminal, StopFromOutsideDuringAnEntryKeepsTheLineAndWhatIsTypedMeanwhile) {
  SKIP_ON_WINDOWS("POSIX job control");
  SKIP_WITHOUT_PROCESS_STATES();
  askForSide();
  term_.type("12");
  ASSERT_TRUE(term_.waitForLine(promptRow, promptLine + " 12"));
  ASSERT_TRUE(term_.waitIdle()) << "waits for the next key";
  const std::size_t before = clears(term_.output());
  ::kill(term_.pid(), SIGSTOP);
  ASSERT_TRUE(term_.waitUntil([&] { return stopped(term_.pid()); }));
  term_.type("5");
  ::kill(term_.pid(), SIGCONT);
  EXPECT_TRUE(term_.waitUntil([&] {
    return clears(term_.output()) > before && term_.screen() == promptScreen("0", "0", "0", "125");
  })) << dump();
  expectKeyMode(true);
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "125", "15625", "500")) << dump();
}

// Ctrl+Z where no shell can stop the program (its process group is
// orphaned, as under tmux, script or ssh): the system discards the stop,
// and the program keeps its keys.
TEST_F(OnTerminal, CtrlZThatNoShellActsOnLeavesTheKeysWorking) {
  SKIP_ON_WINDOWS("POSIX job control");
  const std::size_t before = clears(term_.output());
  ASSERT_TRUE(term_.waitIdle());
  term_.type("\x1a");
  ASSERT_TRUE(term_.waitUntil([&] { return clears(term_.output()) > before; })) << "no redraw";
  EXPECT_TRUE(showsSquare(term_, "0", "0", "0")) << dump();
  EXPECT_TRUE(term_.waitUntil([&] { return inKeyMode(term_.modes()); }));
  askForSide();
  ASSERT_TRUE(term_.waitIdle());
  term_.type("\x1a");
  term_.type("4\r");
  EXPECT_TRUE(showsSquare(term_, "4", "16", "16")) << dump();
  term_.type("e");
  EXPECT_TRUE(exitsWith(term_, 0)) << "e took an Enter";
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

// SIGCONT ignored when the program started: a resume is told all the same,
// and a Ctrl+Z that no shell acts on redraws.
TEST(ContinueIgnoredAtStart, CtrlZThatNoShellActsOnStillRedraws) {
  SKIP_ON_WINDOWS("POSIX job control");
  PseudoTerminal term({"/bin/sh", "-c", "trap '' CONT; exec " + programCommandLine()});
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine));
  ASSERT_TRUE(term.waitIdle());
  const std::size_t before = clears(term.output());
  term.type("\x1a");
  EXPECT_TRUE(term.waitUntil([&] { return clears(term.output()) > before; })) << "no redraw";
  EXPECT_TRUE(showsSquare(term, "0", "0", "0"));
}

// An interactive shell, with job control, on a terminal of its own.
class Shell : public testing::Test {
 protected:
  explicit Shell(const std::vector<std::string>& shell)
      : shellProgram_(shell.front()), shell_(shell) {}

  void SetUp() override {
    SKIP_ON_WINDOWS("POSIX job control");
    if (::access(shellProgram_.c_str(), X_OK) != 0) GTEST_SKIP() << shellProgram_ << " is not here";
    ASSERT_TRUE(term().waitIdle()) << "the shell waits for a command";
  }

  PseudoTerminal& term() { return shell_; }

  // Waits until the shell has told of one more stopped job than `before`.
  bool toldOfAStop(std::size_t before) {
    return term().waitUntil([&] { return occurrences(term().output(), "Stopped") > before; });
  }

  bool backToTheShell() {
    return term().waitUntil([&] { return sameModes(term().modes(), term().initialModes()); });
  }

  // fg after a stop: the screen is redrawn, key mode is back, and a side
  // can be entered with a key that needs no Enter.
  void resumeWithFgAndEnterASide() {
    term().type("fg\r");
    EXPECT_TRUE(showsSquare(term(), "0", "0", "0")) << "redrawn after fg";
    EXPECT_TRUE(term().waitUntil([&] { return inKeyMode(term().modes()); }));
    term().type("i");
    ASSERT_TRUE(term().waitForLine(promptRow, promptLine)) << "a key without Enter";
    term().type("3\r");
    EXPECT_TRUE(showsSquare(term(), "3", "9", "12"));
  }

  void quitAndExitTheShell() {
    term().type("e");
    EXPECT_TRUE(backToTheShell());
    term().type("exit\r");
    EXPECT_TRUE(exitsWith(term(), 0));
  }

  const std::string shellProgram_;
  PseudoTerminal shell_;
};

// The program started from an interactive shell, in the foreground.
class UnderShell : public Shell {
 protected:
  explicit UnderShell(const std::vector<std::string>& shell = {"/bin/sh", "-i"}) : Shell(shell) {}

  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    term().type(programCommandLine() + "\r");
    ASSERT_TRUE(term().waitForLine(menuRow, menuLine));
    ASSERT_TRUE(term().waitUntil([&] { return inKeyMode(term().modes()); }));
    program_ = term().foreground();
  }

  pid_t program_ = -1;  // the program's process, and its job's group
};

TEST_F(UnderShell, SuspendGivesTheShellANormalTerminalAndResumeRedraws) {
  ASSERT_TRUE(term().waitIdle());
  term().type("\x1a");
  EXPECT_TRUE(backToTheShell()) << "the shell gets the terminal as it was";
  term().settle();
  EXPECT_NE(term().screen(), squareScreen("0", "0", "0")) << "the shell has written";

  resumeWithFgAndEnterASide();
  ASSERT_TRUE(term().waitIdle());
  term().type("\x1a");
  EXPECT_TRUE(backToTheShell()) << "a second Ctrl+Z gives the shell its terminal too";
  term().type("fg\r");
  EXPECT_TRUE(showsSquare(term(), "3", "9", "12")) << "redrawn after the second fg";
  EXPECT_TRUE(term().waitUntil([&] { return inKeyMode(term().modes()); }));
  quitAndExitTheShell();
}

// Stopped from outside (SIGSTOP, a debugger), meanwhile the shell puts its
// own modes on the terminal: after fg the program takes key mode back.
TEST_F(UnderShell, StopFromOutsideThenFgTakesKeyModeBackAndRedraws) {
  ASSERT_TRUE(term().waitIdle());
  ::kill(-program_, SIGSTOP);
  ASSERT_TRUE(term().waitUntil([&] { return term().foreground() != program_; }))
      << "the shell takes the terminal back";
  term().restoreInitialModes();
  term().settle();
  ASSERT_NE(term().screen(), squareScreen("0", "0", "0")) << "the shell has written";

  resumeWithFgAndEnterASide();
  quitAndExitTheShell();
}

// Ctrl+Z while a number is typed: after fg the screen, the prompt and the
// line are drawn again, and what is typed at once after fg is taken too.
TEST_F(UnderShell, SuspendWhileTypingANumberKeepsTheLineAndWhatIsTypedAfterFg) {
  term().type("i");
  ASSERT_TRUE(term().waitForLine(promptRow, promptLine));
  term().type("12");
  ASSERT_TRUE(term().waitForLine(promptRow, promptLine + " 12"));
  // Ctrl+Z while the program waits for a key, not on its way there.
  ASSERT_TRUE(term().waitIdle());
  term().type("\x1a");
  EXPECT_TRUE(backToTheShell());
  term().settle();
  term().type("fg\r5\r");
  EXPECT_TRUE(showsSquare(term(), "125", "15625", "500")) << "the line, then the 5";
  EXPECT_TRUE(term().waitUntil([&] { return inKeyMode(term().modes()); }));
  term().type("i");
  ASSERT_TRUE(term().waitForLine(promptRow, promptLine)) << "keys need no Enter";
  term().type("2.5\r");
  EXPECT_TRUE(showsSquare(term(), "2.5", "6.25", "10"));
  quitAndExitTheShell();
}

// What is typed after the e that ends the program stays in the terminal
// for the shell.
TEST_F(UnderShell, KeysTypedAfterTheLastKeyGoToTheShell) {
  term().type(
      "i3\re"
      "echo hi from the shell\r");
  // Typed while the program held the keys, the line is not echoed: what
  // the terminal shows of it is the shell's output.
  EXPECT_TRUE(term().waitUntil([&] {
    return term().output().find("hi from the shell\r\n") != std::string::npos;
  })) << "the shell never got its line\n"
      << testing::PrintToString(term().output());
  EXPECT_EQ(term().output().find("echo hi"), std::string::npos) << "echoed";
  term().type("exit\r");
  EXPECT_TRUE(exitsWith(term(), 0));
}

class UnderBash : public UnderShell {
 protected:
  UnderBash() : UnderShell({"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"}) {}
};

// A stopped job killed by its shell (bash continues it for the signal)
// ends by that signal: being in the background, it leaves the terminal's
// modes to the shell instead of being stopped for touching them.
TEST_F(UnderBash, KillOfTheStoppedJobEndsIt) {
  SKIP_WITHOUT_PROCESS_STATES();
  for (const char* kill : {"kill %%", "kill -HUP %%"}) {
    SCOPED_TRACE(kill);
    if (std::string(kill) != "kill %%") {
      term().type(programCommandLine() + "\r");
      ASSERT_TRUE(term().waitUntil([&] { return inKeyMode(term().modes()); }));
      program_ = term().foreground();
    }
    const std::size_t stops = occurrences(term().output(), "Stopped");
    ASSERT_TRUE(term().waitIdle());
    term().type("\x1a");
    ASSERT_TRUE(backToTheShell());
    // As a user would, once the shell has told of the stop: until then it
    // takes the job for running and sends it the signal alone.
    ASSERT_TRUE(toldOfAStop(stops));
    term().type(std::string(kill) + "\r");
    EXPECT_TRUE(term().waitUntil([&] { return ended(program_); }))
        << "the job is still there, in state " << processState(program_) << "\n"
        << testing::PrintToString(term().screen());
    EXPECT_TRUE(sameModes(term().modes(), term().initialModes()));
  }
  // The second exit for a bash that has not reaped its dead job yet, and
  // still warns of it as stopped.
  term().type("exit 0\rexit 0\r");
  EXPECT_TRUE(exitsWith(term(), 0));
}

// Continued in the background (bg) during an entry: the program stops
// itself again, as a job that wants the terminal does, each time it is
// continued there, and draws nothing over the shell until fg brings it
// back.
TEST_F(UnderBash, ContinuedInTheBackgroundDrawsNothingUntilFg) {
  term().type("i12");
  ASSERT_TRUE(term().waitForLine(promptRow, promptLine + " 12"));
  ASSERT_TRUE(term().waitIdle());
  const std::size_t stops = occurrences(term().output(), "Stopped");
  term().type("\x1a");
  ASSERT_TRUE(backToTheShell());
  ASSERT_TRUE(toldOfAStop(stops));
  const std::size_t before = term().output().size();
  term().type("bg\r");
  // bash tells of a background job's stop only at its next prompt.
  EXPECT_TRUE(term().waitUntil([&] { return stopped(program_); }))
      << "stopped again, for the terminal";
  ASSERT_TRUE(term().waitIdle());
  // Continued once more in the background (kill -CONT, as bg does), it
  // stops once more.
  ::kill(-program_, SIGCONT);
  EXPECT_TRUE(term().waitUntil([&] { return stopped(program_); }))
      << "continued in the background, it goes on";
  ASSERT_TRUE(term().waitIdle());
  const std::string meanwhile = term().output().substr(before);
  EXPECT_EQ(clears(meanwhile), 0U) << testing::PrintToString(meanwhile);
  EXPECT_EQ(meanwhile.find(titleBytes), std::string::npos);
  EXPECT_TRUE(sameModes(term().modes(), term().initialModes()));
  term().type("fg\r");
  EXPECT_TRUE(term().waitUntil([&] {
    return term().screen() == promptScreen("0", "0", "0", "12") && inKeyMode(term().modes());
  })) << testing::PrintToString(term().screen());
  term().type("5\r");
  EXPECT_TRUE(showsSquare(term(), "125", "15625", "500"));
  quitAndExitTheShell();
}

// The program started from bash, whose own line editor holds the terminal
// (no echo, no line mode) while it waits for a command.
class FromBash : public Shell {
 protected:
  FromBash() : Shell({"/bin/bash", "--norc", "--noprofile", "-i"}) {}

  void SetUp() override {
    SKIP_WITHOUT_PROCESS_STATES();
    Shell::SetUp();
  }

  // Types `command` at the shell; its job stops at once for the terminal,
  // having drawn nothing.
  void startInTheBackground(const std::string& command) {
    term().type(command + "\r");
    // bash tells of the job as "[1] PID", and of its stop only at its
    // next prompt.
    ASSERT_TRUE(term().waitUntil([&] { return jobNamed().has_value(); }));
    job_ = *jobNamed();
    ASSERT_TRUE(term().waitUntil([&] { return stopped(job_); })) << "state " << processState(job_);
    ASSERT_TRUE(term().waitIdle());
    EXPECT_EQ(term().output().find(titleBytes), std::string::npos) << "drawn from the background";
  }

  // startInTheBackground, then fg brings the job to the foreground, where
  // it draws its page.
  void startInTheBackgroundThenFg(const std::string& command) {
    startInTheBackground(command);
    if (HasFatalFailure()) return;
    term().type("fg\r");
    ASSERT_TRUE(showsSquare(term(), "0", "0", "0")) << testing::PrintToString(term().screen());
    ASSERT_TRUE(term().waitUntil([&] { return inKeyMode(term().modes()); }));
  }

  // The process of the job that bash started in the background, once it
  // has said which.
  std::optional<pid_t> jobNamed() {
    const std::string& out = term().output();
    const std::size_t at = out.find("[1] ");
    const std::size_t end = at == std::string::npos ? at : out.find('\n', at);
    if (end == std::string::npos) return std::nullopt;
    return static_cast<pid_t>(std::stol(out.substr(at + 4, end - at - 4)));
  }

  // Enters a side and quits: the entry is echoed with the user's own
  // modes, found once the program had the terminal.
  void enterASideAndQuit() {
    term().type("i12");
    EXPECT_TRUE(term().waitForLine(promptRow, promptLine + " 12")) << "no echo";
    term().type("\r");
    EXPECT_TRUE(showsSquare(term(), "12", "144", "48"));
    term().type("e");
    EXPECT_TRUE(term().waitUntil([&] { return ended(job_); }));
    term().type("exit\r");
    EXPECT_TRUE(exitsWith(term(), 0));
  }

  pid_t job_ = -1;  // the program's process
};

TEST_F(FromBash, StartedInTheBackgroundWaitsStoppedForFg) {
  startInTheBackgroundThenFg(programCommandLine() + " &");
  enterASideAndQuit();
}

// Started once the shell's line editor has the terminal again: the modes
// it finds then are the editor's, not the user's, so it reads them only
// once it is in the foreground.
TEST_F(FromBash, StartedLaterInTheBackgroundTakesTheUsersModesAfterFg) {
  startInTheBackgroundThenFg("(sleep 0.2; exec " + programCommandLine() + ") &");
  enterASideAndQuit();
}

// The terminal goes away (the window is closed) while the program waits,
// stopped, for fg: started in the background, or sent there by bg. The
// job ignores the hang-up, as under `trap '' HUP`, and the SIGTERM that
// bash sends the jobs it leaves stopped, so it goes on into a terminal
// that has gone: the program ends with status 0 and draws nothing more.
struct GoneCase {
  const char* name;
  bool startedInTheBackground;  // with &; else in the foreground, then Ctrl+Z and bg
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class GoneWhileWaitingForFg : public FromBash, public testing::WithParamInterface<GoneCase> {};

TEST_P(GoneWhileWaitingForFg, EndsWithZeroDrawingNothingMore) {
  const TemporaryFile screens;
  const TemporaryFile status;
  const TemporaryFile errors;
  const std::string job = "(trap '' HUP TERM; " + programCommandLine() + " >" + screens.path() +
                          " 2>" + errors.path() + "; echo $? >" + status.path() + ")";
  if (GetParam().startedInTheBackground) {
    startInTheBackground(job + " &");
  } else {
    term().type(job + "\r");
    // bash's line editor holds the terminal much as key mode does.
    ASSERT_TRUE(term().waitUntil([&] { return term().foreground() != term().pid(); }));
    job_ = term().foreground();
    const std::size_t stops = occurrences(term().output(), "Stopped");
    ASSERT_TRUE(term().waitIdle());
    term().type("\x1a");
    ASSERT_TRUE(toldOfAStop(stops));
    term().type("bg\r");
    ASSERT_TRUE(term().waitUntil([&] { return stopped(job_); })) << "stopped for the terminal";
    ASSERT_TRUE(term().waitIdle());
  }
  const std::string drawn = screens.text();
  term().hangUp();
  EXPECT_EQ(status.awaitLine(), "0\n");
  EXPECT_EQ(errors.text(), "");
  EXPECT_EQ(screens.text(), drawn) << "drawn once the terminal had gone";
}

INSTANTIATE_TEST_SUITE_P(Jobs, GoneWhileWaitingForFg,
                         testing::Values(GoneCase{"StartedInTheBackground", true},
                                         GoneCase{"SentThereByBg", false}),
                         cases::byName);

// In the background of an orphaned process group, which no shell will
// ever bring to the foreground and whose stops the system discards: the
// program ends, drawing nothing. Orphaned before it starts, or while it
// waits, stopped, for fg: the system then continues it with a hang-up,
// which it ignores (as under nohup), and discards its next stop.
struct OrphanCase {
  const char* name;
  bool whileStopped;  // orphaned once stopped for the terminal; else before it starts
};

void PrintTo(const OrphanCase& c, std::ostream* os) { *os << c.name; }

class OrphanedInTheBackground : public testing::TestWithParam<OrphanCase> {};

TEST_P(OrphanedInTheBackground, EndsDrawingNothing) {
  SKIP_ON_WINDOWS("POSIX job control");
  SKIP_WITHOUT_PROCESS_STATES();
  SKIP_WITHOUT_TOOL("python3", ::access("/usr/bin/python3", X_OK) == 0);
  // A child in a group of its own, whose parent, the group's only link to
  // the session, leaves before it starts the program, or once the program
  // has stopped.
  const std::string launch =
      "import os, signal, sys, time\n"
      "stopped = sys.argv[1] == 'stopped'\n"
      "parent = os.getpid()\n"
      "child = os.fork()\n"
      "if child == 0:\n"
      "    os.setpgid(0, 0)\n"
      "    signal.signal(signal.SIGHUP, signal.SIG_IGN if stopped else signal.SIG_DFL)\n"
      "    while not stopped and os.getppid() == parent:\n"
      "        time.sleep(0.01)\n"
      "    os.execvp(sys.argv[2], sys.argv[2:])\n"
      "print('orphan', child, flush=True)\n"
      "def state():\n"
      "    with open(f'/proc/{child}/stat') as stat:\n"
      "        return stat.read().rpartition(')')[2].split()[0]\n"
      "while stopped and state() != 'T':\n"
      "    time.sleep(0.01)\n";
  std::vector<std::string> command = {"/bin/sh", "-c", R"(python3 -c "$0" "$@"; exec cat)", launch,
                                      GetParam().whileStopped ? "stopped" : "first"};
  for (const std::string& word : programCommand()) command.push_back(word);
  PseudoTerminal term(command);
  ASSERT_TRUE(term.waitUntil([&] { return term.output().find("orphan ") != std::string::npos; }));
  ASSERT_TRUE(term.waitUntil([&] {
    return term.output().find('\n', term.output().find("orphan ")) != std::string::npos;
  }));
  const pid_t orphan = std::stoi(term.output().substr(term.output().find("orphan ") + 7));
  EXPECT_TRUE(term.waitUntil([&] { return ended(orphan); })) << "state " << processState(orphan);
  // What it wrote before it ended may still be on its way.
  EXPECT_TRUE(term.waitIdle());
  EXPECT_EQ(term.output().find(titleBytes), std::string::npos);
  EXPECT_EQ(clears(term.output()), 0U);
  ::kill(orphan, SIGKILL);  // no harness kills a group of its own
}

INSTANTIATE_TEST_SUITE_P(Jobs, OrphanedInTheBackground,
                         testing::Values(OrphanCase{"BeforeItStarts", false},
                                         OrphanCase{"WhileStoppedForFg", true}),
                         cases::byName);

}  // namespace
