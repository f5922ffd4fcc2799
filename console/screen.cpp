/*
 * Builds the screen text behind the clear bytes in one buffer. The constructor copies the clear
 * and renders at once, and each later render rewrites only what follows the clear. The fixed texts
 * and three widest numbers are checked at compile time against Screen::capacity.
 */
#include "screen.h"

#include <cstring>
#include <string_view>

#include "conversions.h"
#include "quadrato.h"

namespace console {
namespace {

// The fixed texts, plus three numbers at maxNumberText each in the assert below, must fit the
// capacity.
constexpr std::size_t textsSize =
    title.size() + sideLabel.size() + areaLabel.size() + perimeterLabel.size() + menu.size();
static_assert(textsSize + 3 * maxNumberText <= Screen::capacity, "a screen fits");

// Copies without a terminator and returns the new end, so the caller must supply the room.
char* append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Renders the whole screen into `screen`, which has room for it, and
// returns its end.
char* renderScreen(char* screen, const Quadrato& quadrato) {
  char* end = append(screen, title);
  end = append(end, sideLabel);
  end = formatNumber(end, quadrato.getLato());
  end = append(end, areaLabel);
  end = formatNumber(end, quadrato.getArea());
  end = append(end, perimeterLabel);
  end = formatNumber(end, quadrato.getPerimetro());
  return append(end, menu);
}

}  // namespace

// Renders right away, so a Screen is never left holding the clear without a page behind it.
Screen::Screen(std::string_view clear, const Quadrato& quadrato)
    : text_(clear.size() + capacity, '\0'), clearSize_(clear.size()) {
  clear.copy(text_.data(), clearSize_);
  render(quadrato);
}

void Screen::render(const Quadrato& quadrato) {
  char* const start = text_.data();
  // Measured from the buffer's start, so size_ counts the clear as well as the screen.
  size_ = static_cast<std::size_t>(renderScreen(start + clearSize_, quadrato) - start);
}

}  // namespace console
