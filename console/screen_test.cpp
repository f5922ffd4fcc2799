#include "screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "quadrato.h"
#include "screens.h"

namespace {

std::string screenOf(const Quadrato& quadrato) {
  return std::string(console::Screen().of(quadrato));
}

TEST(Screen, ShowsTitleValuesAndMenu) {
  EXPECT_EQ(screenOf(Quadrato()),
            "\n\t\t\tClasse quadrato\n\n"
            "\n\tlato attuale : 0\tarea : 0\tperimetro : 0"
            "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...");
  EXPECT_EQ(screenOf(Quadrato(2.5)), e2e::screenBytes("2.5", "6.25", "10"));
}

TEST(Screen, WidestValuesAreWrittenWhole) {
  EXPECT_EQ(screenOf(Quadrato(1.23456789e-300)),
            e2e::screenBytes("1.23457e-300", "0", "4.93827e-300"));
  EXPECT_NE(screenOf(Quadrato(1e200)).find("area : inf\tperimetro : 4e+200\n"), std::string::npos);
}

// One Screen over a run: what it writes follows the square at every pass.
TEST(Screen, FollowsEveryChangeOfTheSquare) {
  console::Screen screen;
  Quadrato quadrato;
  const auto shown = [&] { return std::string(screen.of(quadrato)); };
  EXPECT_EQ(shown(), e2e::screenBytes("0", "0", "0"));
  EXPECT_EQ(shown(), e2e::screenBytes("0", "0", "0")) << "unchanged";
  quadrato.setLato(-0.0);
  EXPECT_EQ(shown(), e2e::screenBytes("-0", "0", "-0")) << "-0 is not 0";
  quadrato.setLato(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(shown(), e2e::screenBytes("nan", "nan", "nan"));
  EXPECT_EQ(shown(), e2e::screenBytes("nan", "nan", "nan"));
  quadrato.setLato(3);
  EXPECT_EQ(shown(), e2e::screenBytes("3", "9", "12"));
  quadrato.setLato(0.0);
  EXPECT_EQ(shown(), e2e::screenBytes("0", "0", "0"));
}

TEST(Screen, PromptStandsThreeLinesBelowTheMenu) {
  EXPECT_EQ(console::prompt, "\n\n\n\tinserisci il nuovo lato : ");
}

}  // namespace
