/*
 * Tests Quadrato's side rule: a default square is all zero, and setLato and the constructor take a
 * side unless it compares below zero. Each table case first sets an accepted side, then captures
 * standard output, sets the case's side, and checks the refusal text and all three values with
 * same().
 */
#include "quadrato.h"
#include "cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using cases::operator<<;

constexpr char refusal[] = "\n\n\t\aDato non consentito!!\n";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Same value, sign of zero and NaN-ness alike.
bool same(double a, double b) {
  // NaN never equals itself, so two NaNs count as the same only when both are NaN.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // 0.0 == -0.0 holds, so signbit is what tells the MinusZeroIsTaken case from a plain zero.
  return a == b && std::signbit(a) == std::signbit(b);
}

// Captures what the square writes to standard output.
class CapturedOutput {
 public:
  // rdbuf swaps cout's buffer for the string stream's and returns the old one, which the
  // destructor puts back; copies are deleted so it is restored only once.
  CapturedOutput() : previous_(std::cout.rdbuf(captured_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(previous_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  [[nodiscard]] std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* previous_;
};

TEST(Quadrato, DefaultIsAllZero) {
  const Quadrato quadrato;
  EXPECT_TRUE(same(quadrato.getLato(), 0.0));
  EXPECT_TRUE(same(quadrato.getArea(), 0.0));
  EXPECT_TRUE(same(quadrato.getPerimetro(), 0.0));
}

struct SideCase {
  const char* name;
  double before;  // side set first, accepted
  double side;    // then this one
  double lato, area, perimetro;
  bool refused;
};

class SetLato : public testing::TestWithParam<SideCase> {};

TEST_P(SetLato, AppliesTheSideRule) {
  const SideCase& c = GetParam();
  Quadrato quadrato;
  quadrato.setLato(c.before);
  // Capture starts after the first setLato, so only the second call's output is compared.
  const CapturedOutput output;
  quadrato.setLato(c.side);
  EXPECT_EQ(output.text(), c.refused ? refusal : "");
  EXPECT_TRUE(same(quadrato.getLato(), c.lato)) << quadrato.getLato();
  EXPECT_TRUE(same(quadrato.getArea(), c.area)) << quadrato.getArea();
  EXPECT_TRUE(same(quadrato.getPerimetro(), c.perimetro)) << quadrato.getPerimetro();
}

// Overflow and underflow come from squaring alone: 1e200 * 1e200 is past double's range and gives
// inf, while 4 * 1e200 fits; 1e-200 squared rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Sides, SetLato,
    testing::Values(SideCase{"TwoAndAHalf", 0, 2.5, 2.5, 6.25, 10, false},
                    SideCase{"Three", 1, 3, 3, 9, 12, false},
                    SideCase{"ZeroAfterThree", 3, 0, 0, 0, 0, false},
                    SideCase{"MinusOneKeepsTwoAndAHalf", 2.5, -1, 2.5, 6.25, 10, true},
                    SideCase{"TinyNegativeKeepsThree", 3, -1e-300, 3, 9, 12, true},
                    SideCase{"MinusInfinityKeepsThree", 3, -inf, 3, 9, 12, true},
                    SideCase{"MinusZeroIsTaken", 3, -0.0, -0.0, 0.0, -0.0, false},
                    SideCase{"NotANumberIsTaken", 3, nan, nan, nan, nan, false},
                    SideCase{"HugeAreaOverflows", 0, 1e200, 1e200, inf, 4e200, false},
                    SideCase{"TinyAreaUnderflows", 0, 1e-200, 1e-200, 0, 4e-200, false},
                    SideCase{"Infinity", 0, inf, inf, inf, inf, false}),
    cases::byName);

TEST(Quadrato, ConstructorAppliesTheSideRule) {
  const CapturedOutput output;
  const Quadrato taken(2.5);
  EXPECT_EQ(output.text(), "");
  EXPECT_EQ(taken.getArea(), 6.25);
  EXPECT_EQ(taken.getPerimetro(), 10);

  const Quadrato refused(-4);
  // One capture spans both constructions; the first wrote nothing, so the whole text is the
  // refusal.
  EXPECT_EQ(output.text(), refusal);
  EXPECT_TRUE(same(refused.getLato(), 0.0));
  EXPECT_TRUE(same(refused.getArea(), 0.0));
  EXPECT_TRUE(same(refused.getPerimetro(), 0.0));
}

}  // namespace
