#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversions.h"
#include "quadrato.h"

namespace console {

// The prompt for a new side, three lines below the menu.
inline constexpr std::string_view prompt = "\n\n\n\tinserisci il nuovo lato : ";

// The screen: the title, the square's side, area and perimeter, and the
// menu. It is kept between redraws and rendered again only when the
// square's values change, compared bit for bit: 0 and -0 are shown
// differently, and NaN equals nothing.
class Screen {
 public:
  // The screen for `quadrato`, for a screen already clear; it leaves the
  // cursor at the end of the menu line. Valid until the next call.
  std::string_view of(const Quadrato& quadrato) {
    if (!shows(quadrato)) render(quadrato);
    return {text_.data(), size_};
  }

  // Room for the longest screen.
  static constexpr std::size_t capacity = 160 + 3 * maxNumberText;

 private:
  [[nodiscard]] bool shows(const Quadrato& quadrato) const;
  void render(const Quadrato& quadrato);

  static std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }

  bool rendered_ = false;
  std::array<std::uint64_t, 3> shown_{};  // the values' bits
  std::array<char, capacity> text_{};
  std::size_t size_ = 0;
};

inline bool Screen::shows(const Quadrato& quadrato) const {
  return rendered_ && bitsOf(quadrato.getLato()) == shown_[0] &&
         bitsOf(quadrato.getArea()) == shown_[1] && bitsOf(quadrato.getPerimetro()) == shown_[2];
}

}  // namespace console
