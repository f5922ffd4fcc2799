#include "screen.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "conversions.h"
#include "quadrato.h"

namespace console {
namespace {

constexpr char title[] = "\n\t\t\tClasse quadrato\n\n";
constexpr char sideLabel[] = "\n\tlato attuale : ";
constexpr char areaLabel[] = "\tarea : ";
constexpr char perimeterLabel[] = "\tperimetro : ";
constexpr char menu[] = "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...";

constexpr std::size_t textsSize =
    sizeof title + sizeof sideLabel + sizeof areaLabel + sizeof perimeterLabel + sizeof menu;
static_assert(textsSize + 3 * maxNumberText <= Screen::capacity, "a screen fits");

template <std::size_t N>
char* append(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

// Renders the whole screen into `screen`, which has Screen::capacity
// bytes, and returns its end.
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

void Screen::render(const Quadrato& quadrato) {
  size_ = static_cast<std::size_t>(renderScreen(text_.data(), quadrato) - text_.data());
  shown_ = {bitsOf(quadrato.getLato()), bitsOf(quadrato.getArea()),
            bitsOf(quadrato.getPerimetro())};
  rendered_ = true;
}

}  // namespace console
