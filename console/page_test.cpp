/*
 * Compares Page's bytes with texts::screenBytes for ordinary values, extremes, negative zero and
 * NaN, and checks that one Page keeps its clear in front across renders of different lengths.
 */
#include "page.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "quadrato.h"
#include "screens.h"

namespace {

// An empty clear, so the bytes are the page alone.
std::string pageOf(const Quadrato& quadrato) {
  return std::string(console::Page("", quadrato).bytes());
}

TEST(Page, ShowsTitleValuesAndMenu) {
  EXPECT_EQ(pageOf(Quadrato()), texts::screenBytes("0", "0", "0"));
  EXPECT_EQ(pageOf(Quadrato(2.5)), texts::screenBytes("2.5", "6.25", "10"));
}

TEST(Page, WidestValuesAreWrittenWhole) {
  // Squaring 1.23456789e-300 underflows, so the area shows 0 while the perimeter, 4.93827e-300,
  // stays representable.
  EXPECT_EQ(pageOf(Quadrato(1.23456789e-300)),
            texts::screenBytes("1.23457e-300", "0", "4.93827e-300"));
  // 1e200 squared overflows and prints as inf, and the perimeter is 4e+200.
  EXPECT_NE(pageOf(Quadrato(1e200)).find("area : inf\tperimetro : 4e+200\n"), std::string::npos);
}

// One Page over a run: each rendering replaces the last, longer or
// shorter, behind the same clear.
TEST(Page, KeepsTheClearInFrontOfEveryRendering) {
  const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
  Quadrato quadrato;
  console::Page page(clear, quadrato);
  const auto rendered = [&] {
    page.render(quadrato);
    return std::string(page.bytes());
  };
  EXPECT_EQ(std::string(page.bytes()), clear + texts::screenBytes("0", "0", "0"));
  quadrato.setLato(-0.0);
  // The expected area is +0, because -0 times -0 is +0, while four times -0 stays -0.
  EXPECT_EQ(rendered(), clear + texts::screenBytes("-0", "0", "-0")) << "-0 is not 0";
  quadrato.setLato(1.23456789e-300);
  EXPECT_EQ(rendered(), clear + texts::screenBytes("1.23457e-300", "0", "4.93827e-300"));
  quadrato.setLato(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(rendered(), clear + texts::screenBytes("nan", "nan", "nan"));
  quadrato.setLato(3);
  // After the NaN page, the shorter "3" page must leave none of the old text behind.
  EXPECT_EQ(rendered(), clear + texts::screenBytes("3", "9", "12"));
}

TEST(Page, PromptStandsThreeLinesBelowTheMenu) { EXPECT_EQ(console::prompt, texts::prompt); }

}  // namespace
