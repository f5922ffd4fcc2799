// Fuzz target for whole sessions: the program's own main, run in-process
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

int runQuadrato(int argc, char** argv);  // the program's main, renamed for this target

namespace {

// ---- The model of the program, from its behaviour ----

std::string screen(double lato, double area, double perimetro) {
  char text[256];
  std::snprintf(text, sizeof text,
                "\f\n\t\t\tClasse quadrato\n\n\n\tlato attuale : %g\tarea : %g\tperimetro : %g"
                "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...",
                lato, area, perimetro);
  return text;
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
    out += "\n\n\n\tinserisci il nuovo lato : ";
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
  memory::reset(input, 1 + data[0] % 64);
  char name[] = "quadrato";
  char* argv[] = {name, nullptr};  // no argument: the session runs
  const int status = runQuadrato(1, argv);
  if (status != 0 || memory::output != modelSession(input)) std::abort();
  return 0;
}
