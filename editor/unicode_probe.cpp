// Prints the properties that the lookups of unicode_width.h and
// unicode_classes.h give every code point, U+0000 to U+10FFFF, a line each,
// with the names the Unicode Character Database gives the values, for
// tools/unicode_tables.py --check to compare with the database.

#include <cstdio>

#include "unicode_classes.h"
#include "unicode_width.h"

namespace {

using console::ConjunctBreak;
using console::GraphemeBreak;
using console::WordClass;

// The word class names are this program's own. The fallback after the switch is reached only for a
// value that is no enumerator.
const char* nameOf(WordClass word) {
  switch (word) {
    case WordClass::other:
      return "other";
    case WordClass::word:
      return "word";
    case WordClass::mark:
      return "mark";
  }
  return "?";
}

// These strings are the Grapheme_Cluster_Break value aliases of the character database, e.g.
// Regional_Indicator.
const char* nameOf(GraphemeBreak breakClass) {
  switch (breakClass) {
    case GraphemeBreak::other:
      return "Other";
    case GraphemeBreak::cr:
      return "CR";
    case GraphemeBreak::lf:
      return "LF";
    case GraphemeBreak::control:
      return "Control";
    case GraphemeBreak::extend:
      return "Extend";
    case GraphemeBreak::zwj:
      return "ZWJ";
    case GraphemeBreak::regionalIndicator:
      return "Regional_Indicator";
    case GraphemeBreak::prepend:
      return "Prepend";
    case GraphemeBreak::spacingMark:
      return "SpacingMark";
    case GraphemeBreak::l:
      return "L";
    case GraphemeBreak::v:
      return "V";
    case GraphemeBreak::t:
      return "T";
    case GraphemeBreak::lv:
      return "LV";
    case GraphemeBreak::lvt:
      return "LVT";
  }
  return "?";
}

const char* nameOf(ConjunctBreak conjunct) {
  switch (conjunct) {
    case ConjunctBreak::none:
      return "None";
    case ConjunctBreak::linker:
      return "Linker";
    case ConjunctBreak::consonant:
      return "Consonant";
    case ConjunctBreak::extend:
      return "Extend";
  }
  return "?";
}

// The names here are the program's own.
const char* nameOf(console::WidthVariance variance) {
  switch (variance) {
    case console::WidthVariance::none:
      return "none";
    case console::WidthVariance::ambiguous:
      return "ambiguous";
    case console::WidthVariance::other:
      return "other";
  }
  return "?";
}

}  // namespace

// Exits 1 when standard output cannot take it all.
int main() {
  // char32_t holds 0x110000, so the <= test ends the loop without wrapping. Surrogates
  // U+D800..U+DFFF are printed too.
  for (char32_t code = 0; code <= 0x10ffff; ++code) {
    const console::GraphemeClass grapheme = console::graphemeClassOf(code);
    // No line carries its code point: line n, counted from 0, is code point n, so no code point
    // may be skipped.
    std::printf("%d %s %s %s %d %d %s\n", console::columnsOf(code),
                nameOf(console::wordClassOf(code)), nameOf(grapheme.breakClass),
                nameOf(grapheme.conjunct), grapheme.pictographic ? 1 : 0,
                console::showsNothing(code) ? 1 : 0, nameOf(console::widthVarianceOf(code)));
  }
  // The return of each printf goes unchecked. ferror after the flush catches a write that failed
  // in the loop or in the flush itself.
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
