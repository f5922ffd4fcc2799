#include "loop.h"

#include "console.h"
#include "page.h"
#include "quadrato.h"

namespace console {

int run(Console& console) {
  Quadrato quadrato;
  Page& page = console.page();
  page.render(quadrato);
  double latoLetto = 0.0;
  for (;;) {
    console.showPage();
    const Key key = console.readKey();
    if (key.isEndOfInput() || key == 'e') return 0;
    if (key == 'i') {
      // A failed entry leaves latoLetto as it was, and the square gets it again.
      console.enterNumber(prompt, latoLetto);
      quadrato.setLato(latoLetto);
      page.render(quadrato);
    }
    // Any other key just redraws.
  }
}

}  // namespace console
