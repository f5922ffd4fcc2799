// Stops and resumes, from the shell's job control and from outside.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "on_terminal.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// Stopped and continued from outside while a number is typed: the
// terminal still holds the half-typed text, which the redrawn prompt no
// longer shows, so the program drops it; the entry goes on.
TEST_F(OnTerminal, ResumeFromOutsideDuringAnEntryDropsWhatTheScreenNoLongerShows) {
  SKIP_ON_WINDOWS("POSIX job control");
  askForSide();
  term_.type("12");
  ASSERT_TRUE(term_.waitForLine(promptRow, promptLine + " 12"));
  ASSERT_TRUE(term_.waitUntil([&] { return waiting(term_.pid()); }));
  const std::size_t before = clears(term_.output());
  ::kill(term_.pid(), SIGSTOP);
  ASSERT_TRUE(term_.waitUntil([&] { return stopped(term_.pid()); }));
  ::kill(term_.pid(), SIGCONT);
  EXPECT_TRUE(term_.waitUntil([&] {
    return clears(term_.output()) > before && term_.screen() == promptScreen("0", "0", "0", "");
  })) << dump();
  expectKeyMode(false);
  term_.type("5\r");
  EXPECT_TRUE(showsSquare(term_, "5", "25", "20")) << dump();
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

  bool backToTheShell() {
    return shell_.waitUntil([&] { return sameModes(shell_.modes(), shell_.initialModes()); });
  }

  // fg after a stop: the screen is redrawn, key mode is back, and a side
  // can be entered with a key that needs no Enter.
  void resumeWithFgAndEnterASide() {
    shell_.type("fg\r");
    EXPECT_TRUE(showsSquare(shell_, "0", "0", "0")) << "redrawn after fg";
    EXPECT_TRUE(shell_.waitUntil([&] { return inKeyMode(shell_.modes()); }));
    shell_.type("i");
    ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine)) << "a key without Enter";
    shell_.type("3\r");
    EXPECT_TRUE(showsSquare(shell_, "3", "9", "12"));
  }

  void quitAndExitTheShell() {
    shell_.type("e");
    EXPECT_TRUE(backToTheShell());
    shell_.type("exit\r");
    EXPECT_TRUE(exitsWith(shell_, 0));
  }

  e2e::Terminal shell_{{"/bin/sh", "-i"}};
};

TEST_F(UnderShell, SuspendGivesTheShellANormalTerminalAndResumeRedraws) {
  shell_.type("\x1a");
  EXPECT_TRUE(backToTheShell()) << "the shell gets the terminal as it was";
  shell_.settle();
  EXPECT_NE(shell_.screen(), squareScreen("0", "0", "0")) << "the shell has written";

  resumeWithFgAndEnterASide();
  shell_.type("\x1a");
  EXPECT_TRUE(backToTheShell()) << "a second Ctrl+Z gives the shell its terminal too";
  shell_.type("fg\r");
  EXPECT_TRUE(showsSquare(shell_, "3", "9", "12")) << "redrawn after the second fg";
  EXPECT_TRUE(shell_.waitUntil([&] { return inKeyMode(shell_.modes()); }));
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

// The terminal drops the half-typed line at Ctrl+Z; after fg the screen
// and the prompt are drawn again, and what is typed then is the number.
TEST_F(UnderShell, SuspendWhileTypingANumberRedrawsAndKeepsTheEntryGoing) {
  shell_.type("i");
  ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine));
  shell_.type("12");
  ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine + " 12"));
  // Ctrl+Z while the program waits for the line, not on its way there.
  ASSERT_TRUE(shell_.waitUntil([&] { return waiting(shell_.foreground()); }));
  shell_.type("\x1a");
  EXPECT_TRUE(backToTheShell());
  shell_.settle();
  shell_.type("fg\r");
  EXPECT_TRUE(shell_.waitUntil([&] { return shell_.screen() == promptScreen("0", "0", "0", ""); }))
      << "the prompt is drawn again after fg";
  EXPECT_TRUE(sameModes(shell_.modes(), shell_.initialModes()))
      << "the number is typed in line mode";
  shell_.type("5\r");
  EXPECT_TRUE(showsSquare(shell_, "5", "25", "20"));
  EXPECT_TRUE(shell_.waitUntil([&] { return inKeyMode(shell_.modes()); }));
  shell_.type("i");
  ASSERT_TRUE(shell_.waitForLine(promptRow, promptLine)) << "keys need no Enter";
  shell_.type("2.5\r");
  EXPECT_TRUE(showsSquare(shell_, "2.5", "6.25", "10"));
  quitAndExitTheShell();
}

}  // namespace
