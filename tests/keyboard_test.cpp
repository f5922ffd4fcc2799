// Keys typed faster than the program reads them, resizes and small
// stacks, on a real pseudo-terminal.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "on_terminal.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

class TypedAhead : public OnTerminal {
 protected:
  void SetUp() override {
    // Wine's console on a Unix terminal leaves keys that come while it is
    // not reading to the terminal, which echoes them and turns Enter into
    // Ctrl+J; a real console keeps them as key events.
    SKIP_ON_WINDOWS("Wine's console does not keep typed-ahead keys");
    OnTerminal::SetUp();
  }

  void expectExitZero() {
    EXPECT_TRUE(exitsWith(term_, 0)) << "a typed key was lost?";
    EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
  }
};

TEST_F(TypedAhead, BurstWithAnEntryEndsWithItsE) {
  term_.type("i3\re");
  expectExitZero();
  EXPECT_EQ(term_.screen(), squareScreen("3", "9", "12")) << dump();
}

TEST_F(TypedAhead, BurstOfTwoEntriesShowsBothAndEndsAsThroughAPipe) {
  term_.type("i3\ri4\re");
  expectExitZero();
  EXPECT_EQ(term_.screen(), squareScreen("4", "16", "16")) << dump();
  EXPECT_NE(term_.output().find(texts::valuesBytes("3", "9", "12")), std::string::npos)
      << "side 3 was shown on the way";
  const PipedRun piped = runPiped(programCommand(), "i3\ni4\ne");
  EXPECT_EQ(piped.output.substr(piped.output.rfind('\f') + 1), texts::screenBytes("4", "16", "16"))
      << "the same last screen through a pipe";
}

// The digit that came with the i is shown on the prompt line, and the
// entry takes what the line shows.
TEST_F(TypedAhead, DigitTypedWithTheKeyIsShownAndTaken) {
  term_.type("i3");
  ASSERT_TRUE(term_.waitUntil([&] { return term_.screen() == promptScreen("0", "0", "0", "3"); }))
      << dump();
  term_.type("3");
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " 33")) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, "33", "1089", "132")) << dump();
}

TEST_F(TypedAhead, EntryTypedAheadIsEchoedOnThePromptLine) {
  term_.type("i25\re");
  expectExitZero();
  EXPECT_NE(term_.output().find("inserisci il nuovo lato : 25\r\n"), std::string::npos)
      << testing::PrintToString(term_.output());
}

// A resize while the menu waits redraws at once; during an entry it
// leaves the text being typed alone.
TEST_F(OnTerminal, ResizeRedrawsTheMenuAndLeavesAnEntryAlone) {
  SKIP_ON_WINDOWS("SIGWINCH");
  const std::size_t before = clears(term_.output());
  term_.resize(30, 100);
  ASSERT_TRUE(term_.waitUntil([&] { return clears(term_.output()) == before + 1; }))
      << "no redraw after the resize";
  ASSERT_TRUE(term_.waitForLine(menuRow, menuLine));
  askForSide();
  term_.type("12");
  ASSERT_TRUE(term_.waitForLine(promptRow, promptLine + " 12"));
  const std::size_t during = clears(term_.output());
  term_.resize(24, 80);
  term_.settle();
  EXPECT_EQ(clears(term_.output()), during) << "the entry was redrawn";
  EXPECT_EQ(term_.line(promptRow), promptLine + " 12");
  term_.type("3\r");
  EXPECT_TRUE(term_.waitUntil([&] {
    return term_.line(5) == expandTabs(texts::valuesBytes("123", "15129", "492"));
  })) << dump();
}

// The output terminal hangs up while input comes from a pipe that never
// ends: the program ends at its next read, with status 0.
TEST(GoneTerminal, EndsAProgramFedByAPipe) {
  SKIP_ON_WINDOWS("POSIX hang-up");
  PseudoTerminal::Options options;
  options.ignoreHangup = true;
  PseudoTerminal term({"/bin/sh", "-c", "yes | " + programCommandLine()}, options);
  ASSERT_TRUE(term.waitUntil([&] { return term.output().size() > 10000; }));
  term.hangUp();
  EXPECT_TRUE(exitsWith(term, 0, 1s)) << "within a second of the hang-up";
}

TEST(SmallStack, SessionRunsIn64KiB) {
  SKIP_ON_WINDOWS("POSIX resource limits");
  PseudoTerminal term({"/bin/sh", "-c", "ulimit -s 64 && exec " + programCommandLine()});
  expectOneSession(term, "2.5", squareScreen("2.5", "6.25", "10"));
}

// Only the three standard descriptors (`ulimit -n 3`), or one more: the
// program opens none of its own, and an event still wakes its wait.
class FewDescriptors : public testing::TestWithParam<int> {};

TEST_P(FewDescriptors, SessionRunsAndAResizeRedraws) {
  SKIP_ON_WINDOWS("POSIX resource limits");
  if (!startsWithOnly(GetParam())) GTEST_SKIP() << "the program's loader needs more descriptors";
  PseudoTerminal::Options options;
  options.openFiles = GetParam();
  PseudoTerminal term(programCommand(), options);
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine)) << "did not start";
  ASSERT_TRUE(term.waitIdle());
  const std::size_t before = clears(term.output());
  term.resize(24, 100);
  EXPECT_TRUE(term.waitUntil([&] { return clears(term.output()) > before; })) << "no redraw";
  expectOneSession(term, "3", squareScreen("3", "9", "12"));
}

INSTANTIATE_TEST_SUITE_P(Limits, FewDescriptors, testing::Values(3, 4),
                         testing::PrintToStringParamName());

}  // namespace
