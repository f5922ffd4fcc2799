#include "menu.h"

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
    console.write(screen.of(quadrato));
  };
  const auto drawPrompt = [&] {
    drawMenu();
    console.write(prompt);
  };

  for (;;) {
    drawMenu();
    const int key = console.readKey();
    if (key == 'e' || key == endOfInput) return 0;
    if (key == 'i') {
      console.write(prompt);
      // A failed entry leaves latoLetto as it was, and the square gets it again.
      console.enterNumber(latoLetto, Redraw(drawPrompt));
      quadrato.setLato(latoLetto);
    }
    // Any other key, or a redraw request, just redraws.
  }
}

}  // namespace console
