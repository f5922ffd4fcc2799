// Fuzz target for whole sessions: the program's own loop, run in-process
// over arbitrary piped input, must write byte for byte what an
// independent model of the program writes: the screens, the prompt, the
// refusals, and nothing after the end.
//
// The first byte picks the size of the chunks that input arrives in; the
// rest is the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console_memory.h"
#include "entry_model.h"
#include "page.h"

namespace {

// ---- The model of the program, from its behaviour ----

// The texts are the program's own; the numbers, printf's %g.
std::string screen(double lato, double area, double perimetro) {
  const auto number = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return std::string(text);
  };
  return "\f" + std::string(console::title) + std::string(console::sideLabel) + number(lato) +
         std::string(console::areaLabel) + number(area) + std::string(console::perimeterLabel) +
         number(perimetro) + std::string(console::menu);
}

// Everything the program writes for `input`: a screen per pass; after
// "i" the prompt and an entry, whose value the square takes unless it is
// below zero, which is refused; "e" or the end of input ends it.
std::string modelSession(std::string_view input) {
  std::string out;
  double lato = 0.0;
  double area = 0.0;
  double perimetro = 0.0;
  double latoLetto = 0.0;
  std::size_t at = 0;
  for (;;) {
    out += screen(lato, area, perimetro);
    if (at == input.size()) break;
    const char key = input[at++];
    if (key == 'e') break;
    if (key != 'i') continue;
    out += console::prompt;
    const model::Outcome entry = model::enter(input, at, latoLetto);
    at = entry.end;
    latoLetto = entry.value;
    if (latoLetto < 0) {
      out += "\n\n\t\aDato non consentito!!\n";
    } else {
      lato = latoLetto;
      area = latoLetto * latoLetto;
      perimetro = latoLetto * 4;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int status = memory::runSession(input, 1 + data[0] % 64);
  if (status != 0 || memory::output != modelSession(input)) std::abort();
  return 0;
}
