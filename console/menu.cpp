#include "menu.h"

#include <iostream>

#include "console.h"
#include "quadrato.h"
#include "screen.h"

namespace console {

int run(Console& console) {
  Screen screen;
  Quadrato quadrato;
  double latoLetto = 0.0;
  const auto drawMenu = [&] {
    console.clear();
    screen.write(std::cout, quadrato);
  };
  const auto drawPrompt = [&] {
    drawMenu();
    writePrompt(std::cout);
  };

  for (;;) {
    drawMenu();
    const int key = console.readKey();
    if (key == 'e' || key == endOfInput) return 0;
    if (key == 'i') {
      writePrompt(std::cout);
      // A failed entry leaves latoLetto as it was, and the square gets it again.
      console.enterNumber(latoLetto, Redraw(drawPrompt));
      quadrato.setLato(latoLetto);
    }
    // Any other key, or a redraw request, just redraws.
  }
}

}  // namespace console
