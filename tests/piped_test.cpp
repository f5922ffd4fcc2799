// The program driven through pipes, as a script drives it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipes.h"
#include "program.h"
#include "screens.h"

namespace {

using e2e::prompt;
using e2e::refusal;

// Each pass clears with one form feed when the output is not a terminal.
std::string pass(const std::string& lato, const std::string& area, const std::string& perimetro) {
  std::string bytes = "\f";
  bytes += e2e::screenBytes(lato, area, perimetro);
  return bytes;
}

const std::string zero = pass("0", "0", "0");

struct PipedCase {
  const char* name;
  const char* input;
  std::string output;
};

void PrintTo(const PipedCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.input));
}

class Piped : public testing::TestWithParam<PipedCase> {};

// Windows writes text with CRLF line ends.
std::string asWritten(const std::string& text) {
  if (!e2e::windowsBuild()) return text;
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return crlf;
}

TEST_P(Piped, WritesExactlyTheScreensAndEndsWithZero) {
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand(), GetParam().input);
  EXPECT_EQ(run.output, asWritten(GetParam().output));
  EXPECT_EQ(run.errors, "");
  ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Piped,
    testing::Values(
        PipedCase{"QuitAtOnce", "e", zero}, PipedCase{"EndOfInputEnds", "", zero},
        PipedCase{"EndOfInputAfterAKeyEnds", "x", zero + zero},
        PipedCase{"OnlyLowerCaseActs", "IE5 e", zero + zero + zero + zero + zero},
        PipedCase{"SideThree", "i3\ne",
                  zero + prompt + pass("3", "9", "12") + pass("3", "9", "12")},
        PipedCase{"TwoAndAHalfThenOne", "i2.5i1e",
                  zero + prompt + pass("2.5", "6.25", "10") + prompt + pass("1", "1", "4")},
        PipedCase{"NegativeSideRefused", "i-2\ne", zero + prompt + refusal + zero + zero},
        PipedCase{"RefusalKeepsTheSquare", "i2.5i-1e",
                  zero + prompt + pass("2.5", "6.25", "10") + prompt + refusal +
                      pass("2.5", "6.25", "10")},
        PipedCase{"FailedEntryKeepsTheLastSideAndEntryGoesOn", "i4\nix\ni5\ne",
                  zero + prompt + pass("4", "16", "16") + pass("4", "16", "16") + prompt +
                      pass("4", "16", "16") + prompt + pass("5", "25", "20") +
                      pass("5", "25", "20")},
        PipedCase{"FirstFailedEntryGivesZero", "iE\ne", zero + prompt + zero},
        PipedCase{"FailedEntryHandsTheRefusedSideOnAgain", "i-2\nix\ne",
                  zero + prompt + refusal + zero + zero + prompt + refusal + zero},
        PipedCase{"OutOfRangeIsAFailedEntry", "i1e400\ne", zero + prompt + zero},
        PipedCase{"NumberEndedByEndOfInput", "i5", zero + prompt + pass("5", "25", "20")},
        PipedCase{"EntryEndedByEndOfInput", "i", zero + prompt + zero},
        PipedCase{"HugeSide", "i1e200e", zero + prompt + pass("1e+200", "inf", "4e+200")},
        // One byte is one key on every platform, 0x1A (Ctrl+Z) included.
        PipedCase{"ControlZIsAKey", "x\x1ai3\ne",
                  zero + zero + zero + prompt + pass("3", "9", "12") + pass("3", "9", "12")}),
    [](const testing::TestParamInfo<PipedCase>& info) { return info.param.name; });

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
  if (e2e::windowsBuild() && c.input == e2e::Input::directory) {
    GTEST_SKIP() << "Wine opens no directory as standard input";
  }
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand(), "xxi3\nxe", c.output, c.input);
  const bool wine = e2e::windowsBuild() && c.wineError != nullptr;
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
    [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

TEST(FailingChannel, InputErrorComesAfterTheFirstScreen) {
  if (e2e::windowsBuild()) GTEST_SKIP() << "Wine opens no directory as standard input";
  const e2e::PipedRun run =
      e2e::runPiped(e2e::programCommand(), "", e2e::Output::pipe, e2e::Input::directory);
  EXPECT_EQ(run.output, zero) << "what was written before the read is shown";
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
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand(c.args), "i3\ne", c.output);
  EXPECT_EQ(run.output.rfind(asWritten(c.outputStart), 0), 0U) << run.output;
  EXPECT_EQ(run.output.find('\f'), std::string::npos) << "no screen";
  if (c.errorStart == nullptr) {
    EXPECT_EQ(run.errors, "");
  } else {
    EXPECT_EQ(run.errors.rfind(asWritten(c.errorStart), 0), 0U) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
  }
  ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), c.status);
}

constexpr e2e::Output toPipe = e2e::Output::pipe;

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
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

// The version line, then the copyright, the licence and no warranty.
TEST(Arguments, VersionIsTheWholeOutput) {
  const e2e::PipedRun run = e2e::runPiped(e2e::programCommand({"--version"}), "");
  EXPECT_EQ(run.output, asWritten("quadrato " QUADRATO_VERSION "\n"
                                  "Copyright (C) 2026 gli sviluppatori di quadrato\n"
                                  "Software libero con licenza MIT "
                                  "<https://opensource.org/licenses/MIT>.\n"
                                  "NESSUNA GARANZIA, nei limiti consentiti dalla legge.\n"));
}

}  // namespace
