#pragma once

#include "streams.h"

namespace console {

// What readKey returns besides a character code (0 to 255).
inline constexpr int endOfInput = endOfStream;  // no key will ever come
inline constexpr int redrawRequest = -2;        // the screen was disturbed

// The program's console: standard output, standard input and, where it is
// a terminal, the keyboard. One per process. Its constructor changes
// nothing in the terminal; what the later calls change, the destructor puts
// back, and so does every signal that ends or suspends the program.
//
// While it lives, std::cout and std::cin are buffered by the console itself.
class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = delete;
  Console& operator=(Console&&) = delete;

  // Empties the screen, scrollback included, and homes the cursor. When
  // standard output is not a screen, writes one form feed instead.
  void clear();

  // Makes all output visible, then waits for one key: no echo and no Enter
  // on a terminal, the next byte of standard input otherwise. Returns its
  // code, endOfInput once input has ended or the terminal has gone, or
  // redrawRequest after the program was suspended and resumed.
  int readKey();

  // Reads a number from std::cin by the entry rules (enterNumber), with the
  // terminal's own line editing and echo. Returns whether `value` was set.
  bool enterNumber(double& value);

 private:
  StandardStreams streams_;
};

}  // namespace console
