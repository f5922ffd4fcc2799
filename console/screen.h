#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "conversions.h"

class Quadrato;

namespace console {

// Writes the prompt for a new side, three lines below the menu.
void writePrompt(std::ostream& out);

// The screen: the title, the square's side, area and perimeter, and the
// menu. It is kept between redraws and rendered again only when the
// square's values change, compared bit for bit: 0 and -0 are shown
// differently, and NaN equals nothing.
class Screen {
 public:
  // Writes the screen for `quadrato`, leaving the cursor at the end of the
  // menu line. The terminal's screen must already be clear.
  void write(std::ostream& out, const Quadrato& quadrato);

  // Room for the longest screen.
  static constexpr std::size_t capacity = 160 + 3 * maxNumberText;

 private:
  bool rendered_ = false;
  std::array<std::uint64_t, 3> shown_{};  // the values' bits
  std::array<char, capacity> text_{};
  std::size_t size_ = 0;
};

}  // namespace console
