/*
 * Checks the word and grapheme-cluster lookups of unicode_classes.h against chosen code points,
 * one for each value of each enum and each General_Category that feeds a word class. The stream
 * operators sit in namespace console so that argument-dependent lookup finds them, and gtest
 * prints a failed enum comparison through them rather than as raw bytes. Each table row carries a
 * description that its loop streams into the failure message, so a mismatch names the character.
 */
#include "unicode_classes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace console {

// Names for the failure messages.
std::ostream& operator<<(std::ostream& out, WordClass word) {
  // The cast is needed: without it, `out << word` would call this same operator again. It prints
  // the enumerator's position, so WordClass::mark shows as 2.
  return out << "word class " << static_cast<int>(word);
}
std::ostream& operator<<(std::ostream& out, GraphemeBreak breakClass) {
  return out << "Grapheme_Cluster_Break " << static_cast<int>(breakClass);
}
std::ostream& operator<<(std::ostream& out, ConjunctBreak conjunct) {
  return out << "Indic_Conjunct_Break " << static_cast<int>(conjunct);
}

}  // namespace console

namespace {

using console::ConjunctBreak;
using console::GraphemeBreak;
using console::WordClass;

// The tables against Unicode's own data: tools/unicode_tables.py --check
// compares every code point; here, characters that stand for each class.
struct WordCase {
  char32_t code;
  WordClass word;
  const char* what;
};

// Only L* and N* count as word. Connector punctuation such as '_' (Pc) and the joiner U+200D (Cf)
// stay other, and the plane-3 code point stands for Cn.
constexpr WordCase wordCases[] = {
    {U'a', WordClass::word, "Latin small letter, Ll"},
    {U'Z', WordClass::word, "Latin capital letter, Lu"},
    {U'\u01c5', WordClass::word, "D with small z with caron, Lt"},
    {U'\u02b0', WordClass::word, "modifier letter small h, Lm"},
    {U'\u65e5', WordClass::word, "CJK ideograph, Lo"},
    {U'7', WordClass::word, "digit, Nd"},
    {U'\u0669', WordClass::word, "Arabic-Indic digit nine, Nd"},
    {U'\u216b', WordClass::word, "Roman numeral twelve, Nl"},
    {U'\u00bd', WordClass::word, "vulgar fraction one half, No"},
    {U'\u0301', WordClass::mark, "combining acute accent, Mn"},
    {U'\u093e', WordClass::mark, "Devanagari vowel sign aa, Mc"},
    {U'\u20dd', WordClass::mark, "combining enclosing circle, Me"},
    {U' ', WordClass::other, "space, Zs"},
    {U'-', WordClass::other, "hyphen-minus, Pd"},
    {U'_', WordClass::other, "low line, Pc"},
    {U'+', WordClass::other, "plus, Sm"},
    {U'\u20ac', WordClass::other, "euro sign, Sc"},
    {U'\U0001f600', WordClass::other, "grinning face, So"},
    {U'\t', WordClass::other, "tab, Cc"},
    {U'\u200d', WordClass::other, "zero width joiner, Cf"},
    {U'\ue000', WordClass::other, "private use, Co"},
    {U'\U0003fffd', WordClass::other, "unassigned, Cn"},
};

TEST(UnicodeClasses, GivesEachKindOfCharacterItsWordClass) {
  for (const WordCase& test : wordCases) {
    // EXPECT rather than ASSERT, so one run reports every row that fails, not just the first.
    EXPECT_EQ(console::wordClassOf(test.code), test.word) << test.what;
  }
}

struct GraphemeCase {
  char32_t code;
  console::GraphemeClass grapheme;
  const char* what;
};

// A short name to keep the rows of the table below narrow.
constexpr ConjunctBreak none = ConjunctBreak::none;

// The two properties are independent. The zero width joiner is zwj for clusters but extend for
// conjuncts, and the virama is extend for clusters but linker for conjuncts. Tag characters split
// as well: U+E0001 is control, U+E0020 extend.
constexpr GraphemeCase graphemeCases[] = {
    {U'a', {GraphemeBreak::other, none, false}, "letter"},
    {U'\r', {GraphemeBreak::cr, none, false}, "carriage return"},
    {U'\n', {GraphemeBreak::lf, none, false}, "line feed"},
    {U'\x01', {GraphemeBreak::control, none, false}, "control"},
    {U'\u200b', {GraphemeBreak::control, none, false}, "zero width space, a format character"},
    {U'\u2028', {GraphemeBreak::control, none, false}, "line separator"},
    {U'\u0301', {GraphemeBreak::extend, ConjunctBreak::extend, false}, "combining acute"},
    {U'\ufe0f', {GraphemeBreak::extend, ConjunctBreak::extend, false}, "variation selector 16"},
    {U'\U0001f3fd', {GraphemeBreak::extend, ConjunctBreak::extend, false}, "skin tone"},
    {U'\u200d', {GraphemeBreak::zwj, ConjunctBreak::extend, false}, "zero width joiner"},
    {U'\U0001f1ee', {GraphemeBreak::regionalIndicator, none, false}, "regional indicator I"},
    {U'\u0600', {GraphemeBreak::prepend, none, false}, "Arabic number sign"},
    {U'\u093e', {GraphemeBreak::spacingMark, none, false}, "Devanagari vowel sign aa"},
    {U'\u1100', {GraphemeBreak::l, none, false}, "Hangul choseong kiyeok"},
    {U'\u1161', {GraphemeBreak::v, none, false}, "Hangul jungseong a"},
    {U'\u11a8', {GraphemeBreak::t, none, false}, "Hangul jongseong kiyeok"},
    {U'\uac00', {GraphemeBreak::lv, none, false}, "Hangul syllable ga"},
    {U'\uac01', {GraphemeBreak::lvt, none, false}, "Hangul syllable gag"},
    {U'\u0915', {GraphemeBreak::other, ConjunctBreak::consonant, false}, "Devanagari ka"},
    {U'\u094d', {GraphemeBreak::extend, ConjunctBreak::linker, false}, "Devanagari virama"},
    {U'\U0001f600', {GraphemeBreak::other, none, true}, "grinning face"},
    {U'\u2764', {GraphemeBreak::other, none, true}, "heavy black heart"},
    {U'\U0001fffd', {GraphemeBreak::other, none, true}, "unassigned, pictographic by default"},
    {U'\U000e0001', {GraphemeBreak::control, none, false}, "language tag"},
    {U'\U000e0020', {GraphemeBreak::extend, ConjunctBreak::extend, false}, "tag space"},
};

TEST(UnicodeClasses, GivesEachKindOfCharacterItsGraphemeClass) {
  for (const GraphemeCase& test : graphemeCases) {
    // The lookup runs once, then its fields are compared one by one, so a failure names the
    // property that differs.
    const console::GraphemeClass found = console::graphemeClassOf(test.code);
    EXPECT_EQ(found.breakClass, test.grapheme.breakClass) << test.what;
    EXPECT_EQ(found.conjunct, test.grapheme.conjunct) << test.what;
    EXPECT_EQ(found.pictographic, test.grapheme.pictographic) << test.what;
  }
}

// Past the last code point, as decode() never gives: an unassigned one's.
TEST(UnicodeClasses, TakesWhatIsPastTheLastCodePointForNothing) {
  // 0x110000 is one past U+10FFFF, and 0xffffffff is the largest 32-bit value. Both must come back
  // as an unassigned code point's class.
  EXPECT_EQ(console::wordClassOf(0x110000), WordClass::other);
  EXPECT_EQ(console::graphemeClassOf(0xffffffff).breakClass, GraphemeBreak::other);
}

}  // namespace
