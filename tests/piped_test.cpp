// The program driven through pipes, as a script drives it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "screens.h"
#include "terminal.h"

namespace {

using e2e::prompt;
using e2e::refusal;

// Each pass clears with one form feed when the output is not a terminal.
std::string pass(const std::string& lato, const std::string& area, const std::string& perimetro) {
  return "\f" + e2e::screenBytes(lato, area, perimetro);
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
        PipedCase{"OutOfRangeIsAFailedEntry", "i1e400\ne", zero + prompt + zero},
        PipedCase{"NumberEndedByEndOfInput", "i5", zero + prompt + pass("5", "25", "20")},
        PipedCase{"EntryEndedByEndOfInput", "i", zero + prompt + zero},
        PipedCase{"HugeSide", "i1e200e", zero + prompt + pass("1e+200", "inf", "4e+200")}),
    [](const testing::TestParamInfo<PipedCase>& info) { return info.param.name; });

}  // namespace
