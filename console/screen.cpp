#include "screen.h"

#include <cstring>
#include <string_view>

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

Screen::Screen(std::string_view clear, const Quadrato& quadrato)
    : text_(clear.size() + capacity, '\0'), clearSize_(clear.size()) {
  clear.copy(text_.data(), clearSize_);
  render(quadrato);
}

void Screen::render(const Quadrato& quadrato) {
  char* const start = text_.data();
  size_ = static_cast<std::size_t>(renderScreen(start + clearSize_, quadrato) - start);
}

}  // namespace console
