// The program driven through pipes, as a script drives it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"
#include "pipes.h"
#include "program.h"
#include "screens.h"

namespace {

using texts::prompt;
using texts::refusal;

using texts::page;
using texts::zeroPage;

// One piped session: `input` is every byte the program reads, and `output` is all it must write,
// compared whole.
struct PipedCase {
  const char* name;
  const char* input;
  std::string output;
};

// Prints the input bytes quoted and escaped, so a failing case shows control bytes such as 0x1A
// readably instead of its name.
void PrintTo(const PipedCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.input));
}

class Piped : public testing::TestWithParam<PipedCase> {};

// Windows writes text with CRLF line ends.
std::string asWritten(const std::string& text) {
  // Only a Windows build changes the text: a carriage return is put before each newline, so "a\nb"
  // becomes "a\r\nb".
  if (!e2e::windowsBuild()) return text;
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return crlf;
}

// Each case runs the program once on its input and needs the exact output, an empty standard error
// and a normal exit with status 0.
TEST_P(Piped, WritesExactlyTheScreensAndEndsWithZero) {
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand(), GetParam().input);
  EXPECT_EQ(run.output, asWritten(GetParam().output));
  EXPECT_EQ(run.errors, "");
  // ASSERT stops here because WEXITSTATUS means something only when WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// The expected outputs count pages: the first screen, then one per key that is not an action. For
// example, "IE5 e" has four such keys before "e", so zeroPage appears 1 + 4 = 5 times. "i3\ne"
// writes a prompt and the side-3 page, then redraws that page for the newline.
INSTANTIATE_TEST_SUITE_P(
    Sessions, Piped,
    testing::Values(
        PipedCase{"QuitAtOnce", "e", zeroPage}, PipedCase{"EndOfInputEnds", "", zeroPage},
        PipedCase{"EndOfInputAfterAKeyEnds", "x", zeroPage + zeroPage},
        PipedCase{"OnlyLowerCaseActs", "IE5 e",
                  zeroPage + zeroPage + zeroPage + zeroPage + zeroPage},
        PipedCase{"SideThree", "i3\ne",
                  zeroPage + prompt + page("3", "9", "12") + page("3", "9", "12")},
        PipedCase{"TwoAndAHalfThenOne", "i2.5i1e",
                  zeroPage + prompt + page("2.5", "6.25", "10") + prompt + page("1", "1", "4")},
        PipedCase{"NegativeSideRefused", "i-2\ne",
                  zeroPage + prompt + refusal + zeroPage + zeroPage},
        PipedCase{"RefusalKeepsTheSquare", "i2.5i-1e",
                  zeroPage + prompt + page("2.5", "6.25", "10") + prompt + refusal +
                      page("2.5", "6.25", "10")},
        PipedCase{"FailedEntryKeepsTheLastSideAndEntryGoesOn", "i4\nix\ni5\ne",
                  zeroPage + prompt + page("4", "16", "16") + page("4", "16", "16") + prompt +
                      page("4", "16", "16") + prompt + page("5", "25", "20") +
                      page("5", "25", "20")},
        PipedCase{"FirstFailedEntryGivesZero", "iE\ne", zeroPage + prompt + zeroPage},
        PipedCase{"FailedEntryHandsTheRefusedSideOnAgain", "i-2\nix\ne",
                  zeroPage + prompt + refusal + zeroPage + zeroPage + prompt + refusal + zeroPage},
        PipedCase{"OutOfRangeIsAFailedEntry", "i1e400\ne", zeroPage + prompt + zeroPage},
        PipedCase{"NumberEndedByEndOfInput", "i5", zeroPage + prompt + page("5", "25", "20")},
        PipedCase{"EntryEndedByEndOfInput", "i", zeroPage + prompt + zeroPage},
        PipedCase{"HugeSide", "i1e200e", zeroPage + prompt + page("1e+200", "inf", "4e+200")},
        // One byte is one key on every platform, 0x1A (Ctrl+Z) included.
        PipedCase{
            "ControlZIsAKey", "x\x1ai3\ne",
            zeroPage + zeroPage + zeroPage + prompt + page("3", "9", "12") + page("3", "9", "12")}),
    cases::byName);

// ---- Channels that fail ----

struct FailingCase {
  const char* name;
  e2e::Output output;
  e2e::Input input;
  const char* error;  // the line on standard error
  // Wine's runtime gives some reasons differently.
  const char* wineError = nullptr;
};

void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class FailingChannel : public testing::TestWithParam<FailingCase> {};

// Nothing is retried and nothing more is read: the program ends at once
// with one line on standard error and status 1.
TEST_P(FailingChannel, EndsWithOneLineOnStandardErrorAndStatusOne) {
  const FailingCase& c = GetParam();
  // On Windows the directory case is skipped, and the other channels still run.
  if (e2e::windowsBuild() && c.input == e2e::Input::directory) {
    GTEST_SKIP() << "Wine opens no directory as standard input";
  }
  // Every case uses the same keys, so the only thing that differs between cases is the broken
  // channel. The program must stop at the first failure, with nothing retried.
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand(), "xxi3\nxe", c.output, c.input);
  // The Wine text is used only on a Windows build and only where a case gives one, so most cases
  // share a single expected line.
  const bool wine = e2e::windowsBuild() && c.wineError != nullptr;
  // The expected line goes through asWritten because standard error on Windows also gets CRLF line
  // ends.
  EXPECT_EQ(run.errors, asWritten(wine ? c.wineError : c.error));
  ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, FailingChannel,
    testing::Values(FailingCase{"DiskFull", e2e::Output::full, e2e::Input::pipe,
                                "quadrato: standard output: No space left on device\n"},
                    FailingCase{"OutputClosed", e2e::Output::closed, e2e::Input::pipe,
                                "quadrato: standard output: Bad file descriptor\n"},
                    FailingCase{"ReaderGone", e2e::Output::readerGone, e2e::Input::pipe,
                                "quadrato: standard output: Broken pipe\n",
                                "quadrato: standard output: Invalid argument\n"},
                    FailingCase{"InputIsADirectory", e2e::Output::pipe, e2e::Input::directory,
                                "quadrato: standard input: Is a directory\n"},
                    FailingCase{"InputWriteOnly", e2e::Output::pipe, e2e::Input::writeOnly,
                                "quadrato: standard input: Bad file descriptor\n"}),
    cases::byName);

// Reading a directory fails only once the first page is already written, so that page must reach
// the pipe in full before the error ends the program.
TEST(FailingChannel, InputErrorComesAfterTheFirstScreen) {
  if (e2e::windowsBuild()) GTEST_SKIP() << "Wine opens no directory as standard input";
  const e2e::PipedRun run =
      e2e::runPiped(e2e::programCommand(), "", e2e::Output::pipe, e2e::Input::directory);
  EXPECT_EQ(run.output, zeroPage) << "what was written before the read is shown";
}

// ---- Arguments ----

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  e2e::Output output;
  int status;
  const char* outputStart;  // what standard output starts with
  const char* errorStart;   // what the one line on standard error starts with, if any
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public testing::TestWithParam<OptionCase> {};

// The options are answered before the console is made: no screen is
// written and no key is read, whatever the input holds.
TEST_P(Arguments, AreAnsweredWithoutRunningTheProgram) {
  const OptionCase& c = GetParam();
  // The input would draw screens if the program ran. Every page starts with a form feed, so
  // finding no '\f' means that no screen was written.
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand(c.args), "i3\ne", c.output);
  // rfind(x, 0) == 0 is a starts-with test: it succeeds only when x stands at offset 0.
  EXPECT_EQ(run.output.rfind(asWritten(c.outputStart), 0), 0U) << run.output;
  EXPECT_EQ(run.output.find('\f'), std::string::npos) << "no screen";
  if (c.errorStart == nullptr) {
    EXPECT_EQ(run.errors, "");
  } else {
    EXPECT_EQ(run.errors.rfind(asWritten(c.errorStart), 0), 0U) << run.errors;
    // A single newline that is also the last byte means exactly one line on standard error.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
  }
  ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), c.status);
}

// A short name for the plain pipe output that most of the option cases use.
constexpr e2e::Output toPipe = e2e::Output::pipe;

// The exit statuses follow a rule: 0 for a help or version answer, 2 for an argument that is not
// known, and 1 when standard output fails, even for --help or --version. QUADRATO_VERSION is
// joined to the literal at compile time.
INSTANTIATE_TEST_SUITE_P(
    Options, Arguments,
    testing::Values(
        OptionCase{"Help", {"--help"}, toPipe, 0, "Uso: quadrato [--help | --version]\n", nullptr},
        OptionCase{"Version", {"--version"}, toPipe, 0, "quadrato " QUADRATO_VERSION "\n", nullptr},
        OptionCase{"UnknownOption",
                   {"--nonsense"},
                   toPipe,
                   2,
                   "",
                   "quadrato: argomento sconosciuto '--nonsense'"},
        OptionCase{"ExtraArgument",
                   {"--version", "x"},
                   toPipe,
                   2,
                   "",
                   "quadrato: argomento sconosciuto 'x'"},
        OptionCase{"HelpOnAFullDisk",
                   {"--help"},
                   e2e::Output::full,
                   1,
                   "",
                   "quadrato: standard output: No space left on device\n"},
        OptionCase{"VersionToAClosedOutput",
                   {"--version"},
                   e2e::Output::closed,
                   1,
                   "",
                   "quadrato: standard output: Bad file descriptor\n"}),
    cases::byName);

// The version line, then the copyright, the licence and no warranty.
TEST(Arguments, VersionIsTheWholeOutput) {
  // The input is empty: with --version the program must answer without reading, and the output is
  // checked whole rather than by its start.
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand({"--version"}), "");
  EXPECT_EQ(run.output, asWritten("quadrato " QUADRATO_VERSION "\n"
                                  "Copyright (C) 2026 gli sviluppatori di quadrato\n"
                                  "Software libero con licenza MIT "
                                  "<https://opensource.org/licenses/MIT>.\n"
                                  "NESSUNA GARANZIA, nei limiti consentiti dalla legge.\n"));
}

}  // namespace
