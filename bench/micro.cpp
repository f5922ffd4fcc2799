// Micro-benchmarks: the number reader and the screen, each beside what the
// toolchain offers for the same job; the line editor's keys on a short line
// and on the longest; the lookups of Unicode's properties and the moves by
// a grapheme cluster.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "entry.h"
#include "graphemes.h"
#include "line_editor.h"
#include "page.h"
#include "quadrato.h"
#include "unicode_classes.h"
#include "unicode_width.h"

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

// A page rendered anew at every pass, as after each entry.
void writeScreen(benchmark::State& state) {
  const Quadrato squares[2] = {Quadrato(2.5), Quadrato(3.5)};
  console::Page page("\f", squares[0]);
  std::size_t next = 0;
  for (auto _ : state) {
    page.render(squares[next]);
    benchmark::DoNotOptimize(page.bytes().data());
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

// A key of the line editor, on an 80-column terminal after the program's
// prompt: `before` brings the line to the state the key is pressed in,
// `undo` brings it back there afterwards, untimed.
struct EditorKey {
  const char* name;
  std::string before;
  std::string key;
  std::string undo;
};

// A line of `length` bytes of `text` over again, whole characters only,
// with digits to make up the length.
std::string lineOf(std::size_t length, std::string_view text) {
  std::string line;
  while (line.size() + text.size() <= length) line += text;
  while (line.size() < length) line += '7';
  return line;
}

std::vector<EditorKey> editorKeys(std::size_t length, std::string_view text) {
  const std::string line = lineOf(length, text);
  std::string toTheMiddle;
  const auto characters = static_cast<std::size_t>(
      std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xc0) != 0x80; }));
  for (std::size_t at = 0; at < characters / 2; ++at) toTheMiddle += "\x1b[D";
  return {
      // The last digit typed is the key.
      {"typed at the end", lineOf(length - 1, text), "5", "\x7f"},
      {"left in the middle", line + toTheMiddle, "\x1b[D", "\x1b[C"},
      {"Home", line, "\x1b[H", "\x1b[F"},
      {"End", line + "\x1b[H", "\x1b[F", "\x1b[H"},
  };
}

// Takes `keys` as one burst and shows the row, as the console does once
// input stops.
void type(console::LineEditor& editor, std::string_view keys, std::string& screen) {
  for (const char c : keys) editor.take(c, screen);
  editor.show(screen);
}

// Editors in the key's state, each typed into as a user would (so each
// line has the storage that typing gave it); the time of the key alone
// over all of them (an iteration's), and the bytes it writes. Arguments: the line's length,
// the key (editorKeys), and whether the line is digits or a mix of widths.
void editorKey(benchmark::State& state) {
  constexpr std::size_t editors = 32;
  const auto length = static_cast<std::size_t>(state.range(0));
  const EditorKey key = editorKeys(
      length, state.range(2) != 0 ? "1\xc3\xa9\xe6\x97\xa5\xf0\x9f\x9a\x80"
                                  : "0123456789")[static_cast<std::size_t>(state.range(1))];
  const std::string lead = "\tinserisci il nuovo lato : ";
  std::vector<console::LineEditor> typed(editors, console::LineEditor(console::LineSettings{}));
  std::string screen;
  for (console::LineEditor& editor : typed) {
    editor.begin(lead, 80, screen);
    type(editor, key.before, screen);
  }
  screen.clear();
  type(typed.front(), key.key, screen);
  const auto bytes = static_cast<double>(screen.size());
  type(typed.front(), key.undo, screen);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (console::LineEditor& editor : typed) {
      screen.clear();
      type(editor, key.key, screen);
      benchmark::DoNotOptimize(screen.data());
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    for (console::LineEditor& editor : typed) type(editor, key.undo, screen);
  }
  state.counters["bytes"] = bytes;
  state.counters["keys"] = editors;  // in each iteration's time
  state.SetLabel(key.name);
}
BENCHMARK(editorKey)
    ->ArgsProduct({{10, console::LineEditor::maxLine}, {0, 1, 2, 3}, {0, 1}})
    ->UseManualTime();

// Code points of every kind, as a line holds them: digits, Latin, an
// ideograph, emoji, a ZWJ, a mark, a flag's letter, Devanagari.
constexpr char32_t mixedCodes[] = {U'1',          U'a',      U'\u00e9', U'\u65e5',
                                   U'\U0001f680', U'\u200d', U'\u0301', U'\U0001f1ee',
                                   U'\u0915',     U'\u094d', U'7',      U'\u4dc0'};

// One lookup of each kind, over the code points above.
void unicodeLookups(benchmark::State& state) {
  for (auto _ : state) {
    for (const char32_t code : mixedCodes) {
      benchmark::DoNotOptimize(console::columnsOf(code));
      benchmark::DoNotOptimize(console::wordClassOf(code));
      benchmark::DoNotOptimize(console::graphemeClassOf(code));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(mixedCodes)));
}
BENCHMARK(unicodeLookups);

// The clusters of every kind: a flag, a family of three joined by ZWJs, a
// skin tone, a conjunct, a keycap, a letter with two marks, among digits.
constexpr std::string_view clusters =
    "1\xf0\x9f\x87\xae\xf0\x9f\x87\xb9"
    "2\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"
    "3\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"
    "4\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7"
    "5\x31\xef\xb8\x8f\xe2\x83\xa3"
    "6e\xcc\x81\xcc\xa3";
// A family of three, the longest cluster above.
constexpr std::string_view family =
    "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";

// A move by one cluster on a line of `length` bytes of the clusters above
// (argument 0), over a family: back from the end of a line that ends with
// one, or forward from the start of a line that begins with one (argument
// 1: 0 back, 1 forward).
void clusterMove(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const bool forward = state.range(1) != 0;
  const std::string rest = lineOf(length - family.size(), clusters);
  const std::string line = forward ? std::string(family) + rest : rest + std::string(family);
  for (auto _ : state) {
    benchmark::DoNotOptimize(forward ? console::clusterEnd(line, 0)
                                     : console::clusterStart(line, line.size()));
  }
  state.SetLabel(forward ? "forward from the start" : "back from the end");
}
BENCHMARK(clusterMove)->ArgsProduct({{32, console::LineEditor::maxLine}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
