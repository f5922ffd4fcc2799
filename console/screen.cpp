#include "screen.h"

#include <cstring>
#include <ostream>

#include "numbers.h"
#include "quadrato.h"

namespace console {
namespace {

constexpr char title[] = "\n\t\t\tClasse quadrato\n\n";
constexpr char sideLabel[] = "\n\tlato attuale : ";
constexpr char areaLabel[] = "\tarea : ";
constexpr char perimeterLabel[] = "\tperimetro : ";
constexpr char menu[] = "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...";
constexpr char prompt[] = "\n\n\n\tinserisci il nuovo lato : ";

// The whole screen is built in one piece and handed over in one write.
constexpr std::size_t screenSize = sizeof title + sizeof sideLabel + sizeof areaLabel +
                                   sizeof perimeterLabel + sizeof menu + 3 * maxNumberText;

template <std::size_t N>
char* append(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

}  // namespace

void writeScreen(std::ostream& out, const Quadrato& quadrato) {
  char screen[screenSize];
  char* end = append(screen, title);
  end = append(end, sideLabel);
  end = formatNumber(end, quadrato.getLato());
  end = append(end, areaLabel);
  end = formatNumber(end, quadrato.getArea());
  end = append(end, perimeterLabel);
  end = formatNumber(end, quadrato.getPerimetro());
  end = append(end, menu);
  out.write(screen, end - screen);
}

void writePrompt(std::ostream& out) { out.write(prompt, sizeof prompt - 1); }

}  // namespace console
