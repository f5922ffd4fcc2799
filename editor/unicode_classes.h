#pragma once

namespace console {

// What the keys that move by words (Alt+B, Alt+F) take a character for.
enum class WordClass : unsigned char {
  other,  // a separator: punctuation, symbols, blanks, controls, unassigned
  word,   // a letter or a digit: General_Category L* or N*
  mark,   // a combining mark (M*): of the word, or not, of the character it follows
};

// The word class of the code point `code`, by the Unicode Character
// Database (tools/unicode_tables.py generates it). A mark has a class of
// its own so that a caller gives it that of the character before it; one
// that goes by grapheme clusters (graphemes.h) meets marks only after
// their base and takes a cluster's class from its first character.
[[nodiscard]] WordClass wordClassOf(char32_t code);

// Grapheme_Cluster_Break, the property that the break rules between
// characters go by.
enum class GraphemeBreak : unsigned char {
  other,              // none of those below
  cr,                 // carriage return
  lf,                 // line feed
  control,            // other controls and separators, which break on both sides
  extend,             // combining marks and the like, which go with what precedes
  zwj,                // zero width joiner
  regionalIndicator,  // a letter of a flag, which pairs up
  prepend,            // goes with what follows
  spacingMark,        // a spacing mark, which goes with what precedes
  l,                  // Hangul leading consonant
  v,                  // Hangul vowel
  t,                  // Hangul trailing consonant
  lv,                 // Hangul syllable of a leading consonant and a vowel
  lvt,                // Hangul syllable of all three
};

// Indic_Conjunct_Break, for the conjuncts of Indic scripts.
enum class ConjunctBreak : unsigned char {
  none,       // takes no part in a conjunct
  linker,     // a virama that links two consonants
  consonant,  // a consonant that a linker joins to the one before it
  extend,     // a mark that may stand between the linker and the consonants
};

// What the grapheme cluster rules need of one code point.
struct GraphemeClass {
  GraphemeBreak breakClass;  // Grapheme_Cluster_Break
  ConjunctBreak conjunct;    // Indic_Conjunct_Break
  bool pictographic;         // Extended_Pictographic, the emoji that a ZWJ joins
};

// The grapheme cluster properties of the code point `code`, by the Unicode
// Character Database (tools/unicode_tables.py generates them).
[[nodiscard]] GraphemeClass graphemeClassOf(char32_t code);

}  // namespace console
