// The screens and the echo by different paths: standard output into a
// pipe or a file, the keys and their echo on the terminal.

#include <fcntl.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>

#include "cases.h"
#include "on_terminal.h"

namespace {

using namespace e2e;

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

}  // namespace
