#include "screen.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "conversions.h"
#include "quadrato.h"
#include "streams.h"

namespace console {
namespace {

constexpr char title[] = "\n\t\t\tClasse quadrato\n\n";
constexpr char sideLabel[] = "\n\tlato attuale : ";
constexpr char areaLabel[] = "\tarea : ";
constexpr char perimeterLabel[] = "\tperimetro : ";
constexpr char menu[] = "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...";
constexpr char prompt[] = "\n\n\n\tinserisci il nuovo lato : ";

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
char* render(char* screen, const Quadrato& quadrato) {
  char* end = append(screen, title);
  end = append(end, sideLabel);
  end = formatNumber(end, quadrato.getLato());
  end = append(end, areaLabel);
  end = formatNumber(end, quadrato.getArea());
  end = append(end, perimeterLabel);
  end = formatNumber(end, quadrato.getPerimetro());
  return append(end, menu);
}

std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

void writePrompt(std::ostream& out) { putBulk(out, prompt, sizeof prompt - 1); }

void Screen::write(std::ostream& out, const Quadrato& quadrato) {
  const std::array<std::uint64_t, 3> values{bitsOf(quadrato.getLato()), bitsOf(quadrato.getArea()),
                                            bitsOf(quadrato.getPerimetro())};
  if (!rendered_ || values != shown_) {
    size_ = static_cast<std::size_t>(render(text_.data(), quadrato) - text_.data());
    shown_ = values;
    rendered_ = true;
  }
  putBulk(out, text_.data(), size_);
}

}  // namespace console
