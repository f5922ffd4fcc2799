// The Windows terminal's rules that need no console; built and run on
// Windows (under Wine here) with the other unit tests.

#include "channels_windows.h"

#include "windows_api.h"

#include <gtest/gtest.h>

#include <string>

#include "cases.h"

namespace {

struct LineCase {
  const char* name;
  std::string line;  // as the console's line input gives it
  std::size_t taken;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << testing::PrintToString(c.line); }

class ConsoleLine : public testing::TestWithParam<LineCase> {};

TEST_P(ConsoleLine, EndsAtItsFirstControlZ) {
  const LineCase& c = GetParam();
  EXPECT_EQ(console::windows::beforeControlZ(c.line.data(), c.line.size()), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConsoleLine,
                         testing::Values(LineCase{"Plain", "12.5\r\n", 6},
                                         LineCase{"ControlZAfterText",
                                                  "7\x1a"
                                                  "8\r\n",
                                                  1},
                                         LineCase{"ControlZFirstIsTheEnd",
                                                  "\x1a"
                                                  "5\r\n",
                                                  0},
                                         LineCase{"TwoControlZ", "3\x1a\x1a\r\n", 1}),
                         cases::byName);

// A Ctrl+C that _getch reads as a key ends the program as the console's
// own Ctrl+C does.
TEST(CtrlCKey, EndsTheProgramAsInterrupted) {
  EXPECT_EXIT(console::windows::endAsInterrupted(),
              testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
}

}  // namespace
