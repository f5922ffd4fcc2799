#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversions.h"
#include "quadrato.h"

namespace console {

// The screen's texts, between which the numbers stand.
inline constexpr std::string_view title = "\n\t\t\tClasse quadrato\n\n";
inline constexpr std::string_view sideLabel = "\n\tlato attuale : ";
inline constexpr std::string_view areaLabel = "\tarea : ";
inline constexpr std::string_view perimeterLabel = "\tperimetro : ";
inline constexpr std::string_view menu = "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...";
// The prompt for a new side, three lines below the menu's.
inline constexpr std::string_view prompt = "\n\n\n\tinserisci il nuovo lato : ";

// The page: the title, the square's side, area and perimeter, and the
// menu, kept as text behind the bytes that clear the screen, so that a
// redraw is one block. It is rendered again only when told to.
class Page {
 public:
  // Room for the longest page.
  static constexpr std::size_t capacity = 160 + 3 * maxNumberText;

  // The clear alone, until a square is rendered behind it.
  explicit Page(std::string_view clear);
  // The page of `quadrato` behind `clear`.
  Page(std::string_view clear, const Quadrato& quadrato);

  // Renders the page of `quadrato` in place of the last one.
  void render(const Quadrato& quadrato);

  // What shows the page: the clear, then the page; the cursor is left at
  // the end of the menu line. Valid until the next render.
  [[nodiscard]] std::string_view bytes() const { return {text_.data(), size_}; }

 private:
  std::string text_;       // the clear, then room for the longest page
  std::size_t clearSize_;  // of the clear at its start
  std::size_t size_;       // of the clear and the page rendered behind it
};

}  // namespace console
