#include "menu.h"

#include "console.h"
#include "quadrato.h"
#include "screen.h"

namespace console {

int run(Console& console) {
  Quadrato quadrato;
  // Behind the console's clear, so that each redraw is one block.
  Screen screen(console.clearing(), quadrato);
  double latoLetto = 0.0;
  for (;;) {
    console.show(screen.text());
    const Key key = console.readKey();
    if (key.ended() || key == 'e') return 0;
    if (key == 'i') {
      // A failed entry leaves latoLetto as it was, and the square gets it again.
      console.enterNumber(prompt, latoLetto);
      quadrato.setLato(latoLetto);
      screen.render(quadrato);
    }
    // Any other key just redraws.
  }
}

}  // namespace console
