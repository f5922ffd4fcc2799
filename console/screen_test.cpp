/*
 * Checks Screen's text against spelled-out and texts::screenBytes pages for ordinary and extreme
 * values, and that a single Screen keeps its clear in front while renders grow and shrink the
 * text.
 */
#include "screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "quadrato.h"
#include "screens.h"

namespace {

std::string screenOf(const Quadrato& quadrato) {
  // An empty clear leaves only the rendered screen in the text.
  return std::string(console::Screen("", quadrato).text());
}

TEST(Screen, ShowsTitleValuesAndMenu) {
  // The zero square spelled out in full, so the expected layout does not rest on the helper alone.
  EXPECT_EQ(screenOf(Quadrato()),
            "\n\t\t\tClasse quadrato\n\n"
            "\n\tlato attuale : 0\tarea : 0\tperimetro : 0"
            "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...");
  EXPECT_EQ(screenOf(Quadrato(2.5)), texts::screenBytes("2.5", "6.25", "10"));
}

TEST(Screen, WidestValuesAreWrittenWhole) {
  // The area underflows to 0, while the perimeter is still shown with six significant digits and a
  // three-digit exponent.
  EXPECT_EQ(screenOf(Quadrato(1.23456789e-300)),
            texts::screenBytes("1.23457e-300", "0", "4.93827e-300"));
  // The area of 1e200 overflows to inf.
  EXPECT_NE(screenOf(Quadrato(1e200)).find("area : inf\tperimetro : 4e+200\n"), std::string::npos);
}

// One Screen over a run: each rendering replaces the last, longer or
// shorter, behind the same clear.
TEST(Screen, KeepsTheClearInFrontOfEveryRendering) {
  const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
  Quadrato quadrato;
  console::Screen screen(clear, quadrato);
  const auto rendered = [&] {
    screen.render(quadrato);
    return std::string(screen.text());
  };
  EXPECT_EQ(std::string(screen.text()), clear + texts::screenBytes("0", "0", "0"));
  quadrato.setLato(-0.0);
  // The expected area is +0 while the side and the perimeter keep the sign of -0, so a sign check
  // stands between renders.
  EXPECT_EQ(rendered(), clear + texts::screenBytes("-0", "0", "-0")) << "-0 is not 0";
  quadrato.setLato(1.23456789e-300);
  EXPECT_EQ(rendered(), clear + texts::screenBytes("1.23457e-300", "0", "4.93827e-300"));
  quadrato.setLato(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(rendered(), clear + texts::screenBytes("nan", "nan", "nan"));
  quadrato.setLato(3);
  // After the NaN screen, a shorter screen must fully replace the longer one behind the clear.
  EXPECT_EQ(rendered(), clear + texts::screenBytes("3", "9", "12"));
}

TEST(Screen, PromptStandsThreeLinesBelowTheMenu) {
  // The literal pins the prompt's three leading newlines.
  EXPECT_EQ(console::prompt, "\n\n\n\tinserisci il nuovo lato : ");
}

}  // namespace
