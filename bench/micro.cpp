// Micro-benchmarks: the number reader and the screen, each beside what the
// toolchain offers for the same job.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>

#include "entry.h"
#include "quadrato.h"
#include "screen.h"

namespace {

const std::string entries = [] {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "  " + std::to_string(i * 1.25) + "e-1\n";
  return text;
}();

void readNumberEntries(benchmark::State& state) {
  for (auto _ : state) {
    std::stringbuf in(entries);
    double value = 0.0;
    while (console::readNumber(in, value) == console::Found::number) {
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(readNumberEntries);

void streamExtractionEntries(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(entries);
    double value = 0.0;
    while (in >> value) benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(streamExtractionEntries);

// A screen rendered anew at every pass, as after each entry.
void writeScreen(benchmark::State& state) {
  const Quadrato squares[2] = {Quadrato(2.5), Quadrato(3.5)};
  console::Screen screen("\f", squares[0]);
  std::size_t next = 0;
  for (auto _ : state) {
    screen.render(squares[next]);
    benchmark::DoNotOptimize(screen.text().data());
    next ^= 1U;
  }
}
BENCHMARK(writeScreen);

void snprintfScreen(benchmark::State& state) {
  char screen[256];
  const Quadrato quadrato(2.5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::snprintf(screen, sizeof screen,
                      "\n\t\t\tClasse quadrato\n\n\n\tlato attuale : %g\tarea : %g\tperimetro : %g"
                      "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...",
                      quadrato.getLato(), quadrato.getArea(), quadrato.getPerimetro()));
  }
}
BENCHMARK(snprintfScreen);

}  // namespace

BENCHMARK_MAIN();
