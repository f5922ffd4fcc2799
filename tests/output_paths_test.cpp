// The screens and the echo by different paths: standard output into a
// pipe or a file, the keys and their echo on the terminal.

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cases.h"
#include "on_terminal.h"

namespace {

using namespace e2e;

// What makes the program draw an entry again, on a terminal `columns` wide
// once it has.
struct RedrawCase {
  const char* name;
  std::function<void(PseudoTerminal&)> cause;
  int columns;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

// Whether the rows down to the cursor show `bytes` as a terminal
// `columns` wide lays them out from a row's start: through a pipe each
// page comes after a form feed, below the one before.
bool showsAtTheCursor(const PseudoTerminal& term, const std::string& bytes, int columns) {
  const Rendering alone = render(bytes, 24, columns);
  const auto [rows, column] = alone.cursor;
  const auto [row, at] = term.cursor();
  if (row < rows || at != column) return false;
  const std::vector<std::string> lines = term.screen();
  return std::equal(alone.lines.begin(), alone.lines.begin() + rows, lines.begin() + (row - rows));
}

class PipedToTheTerminal : public testing::TestWithParam<RedrawCase> {};

// Standard output piped to the terminal (`| cat`): a redraw during an
// entry writes the page and the prompt before the line drawn after them,
// which goes to the terminal directly. The line then stands after its
// prompt however late the pipe's reader shows them, and the entry takes
// what the row shows.
TEST_P(PipedToTheTerminal, RedrawDuringAnEntryWritesThePageBeforeTheLine) {
  SKIP_ON_WINDOWS("POSIX pipes and terminals");
  SKIP_WITHOUT_PROCESS_STATES();
  const RedrawCase& c = GetParam();
  PseudoTerminal::Options options;
  options.outputPiped = true;
  PseudoTerminal term(programCommand(), options);
  const std::string page = texts::screenBytes("0", "0", "0");
  ASSERT_TRUE(term.waitUntil([&] { return showsAtTheCursor(term, page, 80); }));
  term.type("i");
  ASSERT_TRUE(term.waitUntil([&] { return showsAtTheCursor(term, page + texts::prompt, 80); }));
  term.type("12");
  const std::string entry = page + texts::prompt + "12";
  ASSERT_TRUE(term.waitUntil([&] { return showsAtTheCursor(term, entry, 80); }));
  ASSERT_TRUE(term.waitIdle());
  if (!term.holdOutput()) GTEST_SKIP() << "no pipe to fill here";
  const std::size_t before = term.output().size();
  c.cause(term);
  ASSERT_TRUE(term.waitIdle()) << "waits for the pipe";
  EXPECT_EQ(term.output().substr(before), "") << "the line was written before its page";
  ASSERT_TRUE(term.releaseOutput());
  EXPECT_TRUE(term.waitUntil([&] { return showsAtTheCursor(term, entry, c.columns); }))
      << testing::PrintToString(term.screen());
  term.type("3\r");
  const std::string square = texts::screenBytes("123", "15129", "492");
  EXPECT_TRUE(term.waitUntil([&] { return showsAtTheCursor(term, square, c.columns); }))
      << testing::PrintToString(term.screen());
}

INSTANTIATE_TEST_SUITE_P(
    Redraws, PipedToTheTerminal,
    testing::Values(RedrawCase{"StopAndResume",
                               [](PseudoTerminal& term) {
                                 ::kill(term.pid(), SIGSTOP);
                                 ASSERT_TRUE(term.waitUntil([&] { return stopped(term.pid()); }));
                                 ::kill(term.pid(), SIGCONT);
                               },
                               80},
                    RedrawCase{"CtrlL", [](PseudoTerminal& term) { term.type("\x0c"); }, 80},
                    RedrawCase{"NarrowingResize", [](PseudoTerminal& term) { term.resize(24, 30); },
                               30}),
    cases::byName);

// Standard input the terminal opened read-only, standard output a file,
// as `quadrato < /dev/tty > OUT` has them.
struct ReadOnlyCase {
  const char* name;
  bool controlling;     // the terminal is the program's controlling terminal
  int openFiles;        // the descriptors the program may have, 0 any
  bool terminalEchoes;  // the terminal's own echo shows what is typed, not the program's
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyKeyboard : public testing::TestWithParam<ReadOnlyCase> {};

// What is typed shows on the terminal: drawn by the program on the
// terminal opened for writing, or echoed by the terminal itself where no
// descriptor is left to open it. The entry is taken either way.
TEST_P(ReadOnlyKeyboard, ShowsWhatIsTypedOnTheTerminal) {
  SKIP_ON_WINDOWS("POSIX terminals");
  const ReadOnlyCase& c = GetParam();
  if (c.openFiles > 0 && !startsWithOnly(c.openFiles)) {
    GTEST_SKIP() << "the program's loader needs more than " << c.openFiles << " descriptors";
  }
  const TemporaryFile screens;
  PseudoTerminal::Options options;
  options.inputMode = O_RDONLY;
  options.outputFile = screens.path();
  options.controlling = c.controlling;
  options.openFiles = c.openFiles;
  PseudoTerminal term(programCommand(), options);
  ASSERT_TRUE(term.waitUntil([&] { return (term.modes().c_lflag & ICANON) == 0; }));
  EXPECT_EQ((term.modes().c_lflag & ECHO) != 0, c.terminalEchoes);
  term.type("i37");
  EXPECT_TRUE(term.waitUntil([&] { return term.output().find("37") != std::string::npos; }))
      << "nothing typed shows";
  term.type("\re");
  EXPECT_TRUE(exitsWith(term, 0));
  EXPECT_EQ(screens.text(), texts::zeroPage + texts::prompt + texts::page("37", "1369", "148"));
  EXPECT_TRUE(sameModes(term.modes(), term.initialModes()));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadOnlyKeyboard,
    testing::Values(ReadOnlyCase{"TheControllingTerminalOpenedForTheEcho", true, 0, false},
                    ReadOnlyCase{"AnotherTerminalOpenedByItsName", false, 0, false},
                    ReadOnlyCase{"NoDescriptorToSpareTheTerminalEchoes", true, 3, true}),
    cases::byName);

// Standard output to a file while the keys come from the terminal: the
// screens go to the file, and what is typed is echoed on the terminal, as
// the terminal would echo it.
TEST(OutputToAFile, TypingIsEchoedOnTheTerminal) {
  SKIP_ON_WINDOWS("POSIX terminals");
  char path[] = "/tmp/quadrato-output-XXXXXX";
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  ::close(file);
  PseudoTerminal term({"/bin/sh", "-c", "exec " + programCommandLine() + " >" + path});
  ASSERT_TRUE(term.waitUntil([&] { return inKeyMode(term.modes()); }));
  term.type("i37");
  EXPECT_TRUE(term.waitUntil([&] { return term.output().find("37") != std::string::npos; }))
      << "no echo on the terminal";
  term.type("\re");
  EXPECT_TRUE(exitsWith(term, 0));
  std::ifstream in(path);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ::unlink(path);
  EXPECT_EQ(written, texts::zeroPage + texts::prompt + texts::page("37", "1369", "148"));
  EXPECT_EQ(term.output().find(titleBytes), std::string::npos);
}

}  // namespace
