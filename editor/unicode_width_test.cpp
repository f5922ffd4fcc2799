#include "unicode_width.h"

#include <gtest/gtest.h>

// POSIX's newlocale, uselocale and wcwidth, where the system has them.
#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

using console::columnsOf;

// The table against Unicode's own data: tools/unicode_tables.py --check
// compares every code point; here, a few that stand for each rule.
TEST(UnicodeWidth, GivesEachKindOfCharacterItsColumns) {
  EXPECT_EQ(columnsOf(U'5'), 1);
  EXPECT_EQ(columnsOf(U'\u00e9'), 1) << "e acute";
  EXPECT_EQ(columnsOf(U'\u0301'), 0) << "combining acute accent, a nonspacing mark";
  EXPECT_EQ(columnsOf(U'\u20dd'), 0) << "combining enclosing circle";
  EXPECT_EQ(columnsOf(U'\u200b'), 0) << "zero width space, a format character";
  EXPECT_EQ(columnsOf(U'\u00ad'), 1) << "soft hyphen, a format character that shows";
  EXPECT_EQ(columnsOf(U'\u1160'), 0) << "Hangul jungseong filler, joins the syllable before";
  EXPECT_EQ(columnsOf(U'\u65e5'), 2) << "CJK ideograph";
  EXPECT_EQ(columnsOf(U'\uff21'), 2) << "fullwidth A";
  EXPECT_EQ(columnsOf(U'\U0001f680'), 2) << "rocket, an emoji of four bytes";
  EXPECT_EQ(columnsOf(U'\u2705'), 2) << "check mark button";
  EXPECT_EQ(columnsOf(U'\u4dc0'), 2) << "hexagram, East Asian wide since Unicode 16.0";
  EXPECT_EQ(columnsOf(U'\u00b1'), 1) << "plus-minus, East Asian ambiguous";
  EXPECT_EQ(columnsOf(U'\U0002fffd'), 2) << "unassigned in plane 2, wide by default";
  EXPECT_EQ(columnsOf(U'\U000e0100'), 0) << "variation selector 17";
  EXPECT_EQ(columnsOf(U'\U0010ffff'), 1);
  EXPECT_NE(std::string(console::unicodeVersion), "");
}

#if defined(LC_CTYPE_MASK)
// Where the C library's wcwidth differs from Unicode's data, on purpose.
struct KnownDifference {
  char32_t first;
  char32_t last;
  const char* name;
};
// Those of a C library of an older Unicode are listed too, for the
// characters that Unicode 16.0 made wide, or spacing: a newer C library
// agrees, and the test then says which to strike off.
constexpr KnownDifference glibcDifferences[] = {
    {0x2630, 0x2637, "MONOGRAM FOR YANG..TRIGRAM FOR EARTH: wide since Unicode 16.0"},
    {0x268a, 0x268f, "MONOGRAM FOR YANG..DIGRAM FOR GREATER YIN: wide since Unicode 16.0"},
    {0x3248, 0x324f, "CIRCLED NUMBER TEN ON BLACK SQUARE..EIGHTY: ambiguous, wide in glibc"},
    {0x1171e, 0x1171e, "AHOM CONSONANT SIGN MEDIAL RA: a spacing mark since Unicode 16.0"},
    {0x1d300, 0x1d356, "MONOGRAM FOR EARTH..TETRAGRAM FOR FOSTERING: wide since Unicode 16.0"},
    {0x1d360, 0x1d376, "COUNTING ROD UNIT DIGIT ONE..TALLY MARK FIVE: wide since Unicode 16.0"},
};

bool isKnownDifference(char32_t code) {
  return std::any_of(std::begin(glibcDifferences), std::end(glibcDifferences),
                     [code](const KnownDifference& difference) {
                       return code >= difference.first && code <= difference.last;
                     });
}

// A UTF-8 locale for this thread alone, as the C library has one, put back
// when the test ends: the program never changes the global locale, nor do
// its tests.
class InUtf8Locale {
 public:
  InUtf8Locale() {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      locale_ = ::newlocale(LC_CTYPE_MASK, name, nullptr);
      if (locale_ != nullptr) break;
    }
    if (locale_ != nullptr) previous_ = ::uselocale(locale_);
  }
  ~InUtf8Locale() {
    if (locale_ == nullptr) return;
    ::uselocale(previous_);
    ::freelocale(locale_);
  }
  InUtf8Locale(const InUtf8Locale&) = delete;
  InUtf8Locale& operator=(const InUtf8Locale&) = delete;

  [[nodiscard]] bool found() const { return locale_ != nullptr; }

 private:
  locale_t locale_ = nullptr;
  locale_t previous_ = nullptr;
};

// Every code point the C library gives a width (it gives none, -1, to
// controls and unassigned ones) has the same width in the table, but for
// the differences listed by name.
TEST(UnicodeWidth, AgreesWithTheCLibrarysWcwidth) {
  const InUtf8Locale locale;
  if (!locale.found()) GTEST_SKIP() << "no UTF-8 locale here";
  int compared = 0;
  for (char32_t code = 0xa0; code <= 0x10ffff; ++code) {
    if (code >= 0xd800 && code <= 0xdfff) continue;  // surrogates are no characters
    const int theirs = ::wcwidth(static_cast<wchar_t>(code));
    if (theirs < 0) continue;
    ++compared;
    if (isKnownDifference(code)) {
      EXPECT_NE(columnsOf(code), theirs) << std::hex << "U+" << static_cast<unsigned>(code)
                                         << " is listed as a difference, yet agrees";
    } else {
      EXPECT_EQ(columnsOf(code), theirs) << std::hex << "U+" << static_cast<unsigned>(code);
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(compared, 100000) << "the locale knows too few characters to compare";
}
#endif

}  // namespace
