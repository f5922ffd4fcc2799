#pragma once

namespace console {

class Console;

// The program's loop over `console`: on a freshly cleared screen the
// square's side, area and perimeter and the menu; "i" reads a new side,
// "e" or the end of input ends it. Returns the exit status, 0.
int run(Console& console);

}  // namespace console
