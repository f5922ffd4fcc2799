#include "screen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "quadrato.h"

namespace {

std::string screenOf(const Quadrato& quadrato) {
  std::ostringstream out;
  console::writeScreen(out, quadrato);
  return out.str();
}

TEST(Screen, ShowsTitleValuesAndMenu) {
  EXPECT_EQ(screenOf(Quadrato()),
            "\n\t\t\tClasse quadrato\n\n"
            "\n\tlato attuale : 0\tarea : 0\tperimetro : 0"
            "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...");
  EXPECT_EQ(screenOf(Quadrato(2.5)),
            "\n\t\t\tClasse quadrato\n\n"
            "\n\tlato attuale : 2.5\tarea : 6.25\tperimetro : 10"
            "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...");
}

TEST(Screen, WidestValuesAreWrittenWhole) {
  EXPECT_EQ(screenOf(Quadrato(1.23456789e-300)),
            "\n\t\t\tClasse quadrato\n\n"
            "\n\tlato attuale : 1.23457e-300\tarea : 0\tperimetro : 4.93827e-300"
            "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...");
  EXPECT_NE(screenOf(Quadrato(1e200)).find("area : inf\tperimetro : 4e+200\n"), std::string::npos);
}

TEST(Screen, PromptStandsThreeLinesBelowTheMenu) {
  std::ostringstream out;
  console::writePrompt(out);
  EXPECT_EQ(out.str(), "\n\n\n\tinserisci il nuovo lato : ");
}

}  // namespace
