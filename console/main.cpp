#include <iostream>

#include "console.h"
#include "options.h"
#include "quadrato.h"
#include "screen.h"

int main(int argc, char** argv) {
  if (const auto status = console::handleOptions(argc, argv, std::cout, std::cerr)) return *status;
  try {
    console::Console console;
    console::Screen screen;
    Quadrato quadrato;
    double latoLetto = 0.0;

    for (;;) {
      console.clear();
      screen.write(std::cout, quadrato);
      const int key = console.readKey();
      if (key == 'e' || key == console::endOfInput) break;
      if (key == 'i') {
        console::writePrompt(std::cout);
        // A failed entry leaves latoLetto as it was, and the square gets it again.
        console.enterNumber(latoLetto);
        quadrato.setLato(latoLetto);
      }
      // Any other key, or a redraw request, just redraws.
    }
  } catch (const console::ChannelFailure& failure) {
    // The console has put the terminal back by now.
    std::cerr << "quadrato: " << failure.describe() << '\n';
    return 1;
  }
  return 0;
}
