// The program on a real pseudo-terminal, checked by what the terminal shows.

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

TEST_F(OnTerminal, FirstScreenShowsSideZeroAndWaitsAfterTheMenu) {
  EXPECT_TRUE(showsSquare(term_, "0", "0", "0")) << dump();
  EXPECT_EQ(term_.cursor(), std::make_pair(menuRow, static_cast<int>(menuLine.size()) + 1));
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
  expectKeyMode(true);  // the program edits the line and echoes it
  term_.type(c.typed);
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " " + c.typed)) << dump();
  term_.type("\r");
  EXPECT_TRUE(showsSquare(term_, c.lato, c.area, c.perimetro)) << dump();
  EXPECT_EQ(term_.cursor(), std::make_pair(menuRow, static_cast<int>(menuLine.size()) + 1));
  EXPECT_EQ(term_.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, NewSide,
                         testing::Values(SideCase{"3", "3", "9", "12"},
                                         SideCase{"2.5", "2.5", "6.25", "10"},
                                         SideCase{"1e3", "1000", "1e+06", "4000"},
                                         SideCase{"0.001", "0.001", "1e-06", "0.004"}));

TEST_F(OnTerminal, NegativeSideRingsTheBellAndKeepsTheSquare) {
  enterSide("2.5");
  ASSERT_TRUE(showsSquare(term_, "2.5", "6.25", "10")) << dump();
  enterSide("-2");
  EXPECT_TRUE(showsSquare(term_, "2.5", "6.25", "10")) << dump();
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
  ASSERT_TRUE(showsSquare(term_, "3", "9", "12")) << dump();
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

// A key that the terminal sends as several bytes is one key at the menu:
// one redraw, and never "i" or "e", though Alt+E ends in an "e".
TEST_F(OnTerminal, KeyOfSeveralBytesAtTheMenuIsOneKey) {
  SKIP_ON_WINDOWS("the Windows console gives its keys whole");
  const std::vector<std::string> keys = {
      "\x1b[D", "\x1b[15~", "\x1bOP",           std::string("\x1b") + 'e',
      "\x1bi",  "\xc3\xa9", "\xf0\x9f\x9a\x80", "\x1b"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(testing::PrintToString(key));
    const std::size_t before = clears(term_.output());
    term_.type(key);
    ASSERT_TRUE(term_.waitUntil([&] { return clears(term_.output()) > before; })) << "no redraw";
    ASSERT_TRUE(term_.waitIdle());
    EXPECT_EQ(clears(term_.output()), before + 1) << "redrawn once";
    EXPECT_EQ(term_.screen(), squareScreen("0", "0", "0"));
  }
  EXPECT_FALSE(term_.waitForExit(100ms).has_value()) << "ended by a key that is not e";
  enterSide("3");
  EXPECT_TRUE(showsSquare(term_, "3", "9", "12")) << dump();
}

TEST_F(OnTerminal, EEndsWithZeroLeavingTheScreenAndTheTerminalAsTheyWere) {
  enterSide("3");
  ASSERT_TRUE(showsSquare(term_, "3", "9", "12")) << dump();
  term_.type("e");
  EXPECT_TRUE(exitsWith(term_, 0));
  EXPECT_EQ(term_.screen(), squareScreen("3", "9", "12")) << "nothing is written after e";
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

TEST_F(OnTerminal, FailedEntryKeepsTheLastSideAndTheNextEntryWaits) {
  enterSide("4");
  ASSERT_TRUE(showsSquare(term_, "4", "16", "16"));
  enterSide("x");
  EXPECT_TRUE(showsSquare(term_, "4", "16", "16")) << dump();
  expectEntryWaits("5");
  EXPECT_TRUE(showsSquare(term_, "5", "25", "20")) << dump();
}

TEST_F(OnTerminal, RestOfALineFailsTheNextEntryOnceOnly) {
  enterSide("7abc");
  ASSERT_TRUE(showsSquare(term_, "7", "49", "28"));
  EXPECT_TRUE(redrawsAfter("i")) << "meets the pending a at once";
  EXPECT_TRUE(showsSquare(term_, "7", "49", "28"));
  expectEntryWaits("8");
  EXPECT_TRUE(showsSquare(term_, "8", "64", "32")) << dump();
}

TEST_F(OnTerminal, CtrlDAtThePromptIsAFailedEntry) {
  SKIP_ON_WINDOWS("Wine's console drops a Ctrl+Z typed on a terminal");
  enterSide("6");
  ASSERT_TRUE(showsSquare(term_, "6", "36", "24"));
  askForSide();
  term_.type("\x04");
  EXPECT_TRUE(showsSquare(term_, "6", "36", "24")) << dump();
  expectEntryWaits("9");
  EXPECT_TRUE(showsSquare(term_, "9", "81", "36")) << dump();
}

// A program that ran before left the terminal's file description
// non-blocking: reads and writes that are not ready are waited for.
class NonBlockingTerminal : public OnTerminal {
 protected:
  NonBlockingTerminal() : OnTerminal(options()) {}
  static e2e::PseudoTerminal::Options options() {
    e2e::PseudoTerminal::Options options;
    options.nonBlocking = true;
    return options;
  }
};

// Waiting on a terminal that is not ready is waiting, not spinning: idle,
// and with output that the terminal does not take, the program uses next
// to no processor time.
TEST_F(NonBlockingTerminal, WaitsWithoutSpinning) {
  SKIP_ON_WINDOWS("POSIX file descriptions");
  SKIP_WITHOUT_PROCESS_STATES();
  term_.settle();
  const double idle = processorSeconds(term_.pid());
  std::this_thread::sleep_for(1s);
  EXPECT_LT(processorSeconds(term_.pid()) - idle, 0.1) << "spins waiting for a key";
  // An event ends a wait; the next waits again.
  term_.resize(30, 100);
  term_.settle();
  const double redrawn = processorSeconds(term_.pid());
  std::this_thread::sleep_for(1s);
  EXPECT_LT(processorSeconds(term_.pid()) - redrawn, 0.1) << "spins after an event";
  // Redraws enough to fill the terminal's output queue, which nobody reads.
  term_.type(std::string(3000, 'x'));
  std::this_thread::sleep_for(200ms);
  const double blocked = processorSeconds(term_.pid());
  std::this_thread::sleep_for(1s);
  EXPECT_LT(processorSeconds(term_.pid()) - blocked, 0.1) << "spins waiting to write";
  term_.settle();
  term_.type("e");
  EXPECT_TRUE(exitsWith(term_, 0));
}

TEST_F(NonBlockingTerminal, SessionRunsAsOnAnyTerminal) {
  SKIP_ON_WINDOWS("POSIX file descriptions");
  term_.settle();
  EXPECT_FALSE(term_.waitForExit(100ms).has_value()) << "waits for a key";
  enterSide("3");
  EXPECT_TRUE(showsSquare(term_, "3", "9", "12")) << dump();
  term_.type("e");
  EXPECT_TRUE(exitsWith(term_, 0));
  EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
}

// A channel that fails while the other is a terminal: one line on standard
// error, status 1, and the terminal as it was found.
struct TerminalFailureCase {
  const char* name;
  bool inputWriteOnly;
  bool outputFull;
  const char* error;
};

void PrintTo(const TerminalFailureCase& c, std::ostream* os) { *os << c.name; }

class FailingBesideATerminal : public testing::TestWithParam<TerminalFailureCase> {};

TEST_P(FailingBesideATerminal, EndsWithTheLineAndStatusOne) {
  SKIP_ON_WINDOWS("POSIX descriptors");
  const TerminalFailureCase& c = GetParam();
  PseudoTerminal::Options options;
  if (c.inputWriteOnly) options.inputMode = O_WRONLY;
  if (c.outputFull) options.outputFile = "/dev/full";
  PseudoTerminal term(programCommand(), options);
  EXPECT_TRUE(exitsWith(term, 1));
  EXPECT_NE(term.output().find(std::string(c.error) + "\r\n"), std::string::npos)
      << testing::PrintToString(term.output());
  EXPECT_TRUE(sameModes(term.modes(), term.initialModes()));
}

INSTANTIATE_TEST_SUITE_P(
    Channels, FailingBesideATerminal,
    testing::Values(TerminalFailureCase{"InputWriteOnly", true, false,
                                        "quadrato: standard input: Bad file descriptor"},
                    TerminalFailureCase{"OutputToAFullDisk", false, true,
                                        "quadrato: standard output: No space left on device"}),
    cases::byName);

// A terminal that is not the program's controlling terminal (its session
// has none): there is no foreground to wait for, and the session runs as
// on any terminal.
TEST(NotTheControllingTerminal, SessionRunsAsOnAnyTerminal) {
  SKIP_ON_WINDOWS("POSIX sessions");
  PseudoTerminal::Options options;
  options.controlling = false;
  PseudoTerminal term(programCommand(), options);
  ASSERT_TRUE(term.waitUntil([&] { return inKeyMode(term.modes()); }));
  expectOneSession(term, "3", squareScreen("3", "9", "12"));
  EXPECT_TRUE(sameModes(term.modes(), term.initialModes()));
}

// Standard output to a file, the keys and their echo on a terminal 30
// columns wide: the line is drawn to fit the terminal that shows it.
TEST(OutputToAFileOnANarrowTerminal, EchoFitsTheTerminalThatShowsIt) {
  SKIP_ON_WINDOWS("POSIX terminals");
  char path[] = "/tmp/quadrato-output-XXXXXX";
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  ::close(file);
  PseudoTerminal::Options options;
  options.columns = 30;
  PseudoTerminal term({"/bin/sh", "-c", "exec " + programCommandLine() + " >" + path}, options);
  ASSERT_TRUE(term.waitUntil([&] { return inKeyMode(term.modes()); }));
  const std::string digits(60, '4');
  term.type("i" + digits);
  EXPECT_TRUE(term.waitIdle());
  const auto [row, column] = term.cursor();
  const std::string line = term.line(row);
  EXPECT_LE(line.size(), 29U) << "past the terminal's last column: " << line;
  EXPECT_EQ(column, static_cast<int>(line.size()) + 1);
  const std::string tail = line.substr(line.find_last_not_of('4') + 1);
  EXPECT_GE(tail.size(), 10U) << line;
  // The screens go to the file: the echo is all the terminal shows, on
  // one row, wrapped onto none.
  const std::vector<std::string> lines = term.screen();
  for (int other = 1; other <= options.rows; ++other) {
    if (other != row) {
      EXPECT_EQ(lines[other - 1], "") << "row " << other;
    }
  }
  term.type("\re");
  EXPECT_TRUE(exitsWith(term, 0));
  ::unlink(path);
}

// A terminal that reports no width, as a serial line may: the line is
// edited as on 80 columns, beside the prompt.
TEST(TerminalOfNoWidth, EditsTheLineAsOnEightyColumns) {
  SKIP_ON_WINDOWS("POSIX terminals report their size");
  PseudoTerminal::Options options;
  options.reportedColumns = 0;
  PseudoTerminal term(programCommand(), options);
  ASSERT_TRUE(term.waitForLine(9, menuLine));
  const std::string digits(40, '4');
  term.type("i" + digits);
  EXPECT_TRUE(term.waitForLine(promptRow, promptLine + " " + digits))
      << testing::PrintToString(term.screen());
  term.type("\re");
  EXPECT_TRUE(exitsWith(term, 0));
}

// TERM=dumb, as in an editor's shell buffer: no escape sequences at all.
TEST(DumbTerminal, GetsFormFeedsForClearsAndKeysStillNeedNoEnter) {
  SKIP_ON_WINDOWS("TERM is for POSIX terminals");
  e2e::PseudoTerminal::Options options;
  options.type = "dumb";
  e2e::PseudoTerminal term(e2e::programCommand(), options);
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
  EXPECT_TRUE(showsLine(expandTabs(texts::valuesBytes("3", "9", "12"))));
  term.type("e");
  ASSERT_TRUE(term.waitForExit().has_value());
  EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << "an escape sequence was written";
  EXPECT_EQ(std::count(term.output().begin(), term.output().end(), '\f'), 2);
}

// With no TERM at all the terminal is taken for one that knows the erase
// sequences, as nearly every terminal does; only "dumb" says otherwise.
TEST(UnsetTerm, ClearsWithTheEraseSequences) {
  SKIP_ON_WINDOWS("TERM is for POSIX terminals");
  PseudoTerminal::Options options;
  options.type = std::nullopt;
  PseudoTerminal term(programCommand(), options);
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine));
  term.type("e");
  EXPECT_TRUE(exitsWith(term, 0));
  EXPECT_EQ(term.output().rfind("\x1b[H\x1b[2J\x1b[3J", 0), 0U)
      << testing::PrintToString(term.output());
  EXPECT_EQ(term.output().find('\f'), std::string::npos);
}

// Keys from a pipe, screens on a terminal: the screen is cleared, not fed.
TEST(PipedKeysOnATerminal, DrawTheScreenAndEndWithTheInput) {
  e2e::PseudoTerminal term(
      {"/bin/sh", "-c", "printf 'i2.5\\ni3\\n' | exec " + programCommandLine()});
  EXPECT_TRUE(exitsWith(term, 0)) << "the end of input ends the program";
  EXPECT_TRUE(term.waitUntil([&] { return term.screen() == squareScreen("3", "9", "12"); }));
  EXPECT_EQ(term.output().find('\f'), std::string::npos);
}

// An argument not understood is answered before the terminal is touched.
TEST(ArgumentsOnATerminal, UnknownOptionDrawsNothingAndLeavesTheModes) {
  e2e::PseudoTerminal term(e2e::programCommand({"--nonsense"}));
  const auto status = term.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_EQ(term.line(1).rfind("quadrato: argomento sconosciuto '--nonsense'", 0), 0U)
      << term.line(1);
  EXPECT_EQ(term.line(2), "");
  EXPECT_EQ(clears(term.output()), 0U);
  EXPECT_EQ(term.output().find(titleBytes), std::string::npos);
  if (!e2e::windowsBuild()) {
    EXPECT_TRUE(sameModes(term.modes(), term.initialModes()));
    EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << "no escape sequence";
  }
}

}  // namespace
