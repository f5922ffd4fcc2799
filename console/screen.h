#pragma once

#include <iosfwd>

class Quadrato;

namespace console {

// Writes the title, the square's side, area and perimeter, and the menu,
// leaving the cursor at the end of the menu line. The screen must already
// be clear.
void writeScreen(std::ostream& out, const Quadrato& quadrato);

// Writes the prompt for a new side, three lines below the menu.
void writePrompt(std::ostream& out);

}  // namespace console
