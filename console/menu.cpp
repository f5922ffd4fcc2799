#include "menu.h"

#include "console.h"
#include "quadrato.h"
#include "screen.h"

namespace console {

int run(Console& console) {
  Quadrato quadrato;
  // Rendered again only when the square may have changed; behind the
  // console's clear, so that each redraw is one block.
  Screen screen(console.clearing(), quadrato);
  double latoLetto = 0.0;
  const auto drawMenu = [&] { console.show(screen.text()); };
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
      screen.render(quadrato);
    }
    // Any other key, or a redraw request, just redraws.
  }
}

}  // namespace console
