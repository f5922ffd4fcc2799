// Where a key of several bytes ends, byte by byte.

#include "key_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "cases.h"

namespace {

using console::KeySequence;

// One row of the table: the bytes given to take one at a time, and the letters of the steps they
// must give, one letter for each call of take, so an apart byte adds two letters.
struct SequenceCase {
  const char* name;
  std::string bytes;
  // The step of each byte: 'w' whole, 'm' more, 'a' apart (after which
  // the byte is taken again, as the first of the next key).
  std::string steps;
  bool begunAfter = false;  // whether a key has begun once all are taken
};

// googletest prints a parameter through PrintTo; printing the name alone keeps the case's raw
// escape and UTF-8 bytes out of failure messages.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Sequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, EndWhereTheKeyEnds) {
  const SequenceCase& c = GetParam();
  KeySequence sequence;
  std::string steps;
  // Each byte goes in as an unsigned char, so a byte of 0x80 or more reaches take as its value and
  // not as a negative char.
  for (const char byte : c.bytes) {
    switch (sequence.take(static_cast<unsigned char>(byte))) {
      case KeySequence::Step::whole:
        steps += 'w';
        break;
      case KeySequence::Step::more:
        steps += 'm';
        break;
      // An apart byte did not belong to the key begun, which ends before it; the same byte is
      // taken again as the next key's first. For "\xc3e", \xc3 gives m, then e gives a and, taken
      // again, w: "maw". The second take is recorded as w when whole and as m for any other step.
      case KeySequence::Step::apart:
        steps += 'a';
        steps +=
            sequence.take(static_cast<unsigned char>(byte)) == KeySequence::Step::whole ? 'w' : 'm';
        break;
    }
  }
  EXPECT_EQ(steps, c.steps);
  // Checks whether a key is left unfinished once every byte is taken: "\x1b" alone gives "m" and
  // leaves one begun, as does "\x1b\x1b".
  EXPECT_EQ(sequence.begun(), c.begunAfter);
}

// Each case runs under the name from its name field, given by cases::byName as the suite's name
// generator.
INSTANTIATE_TEST_SUITE_P(
    Keys, Sequences,
    testing::Values(SequenceCase{"AsciiLetters", "ie", "ww"},
                    SequenceCase{"ControlBytes", "\r\x7f\x04", "www"},
                    SequenceCase{"CursorKey", "\x1b[D", "mmw"},
                    SequenceCase{"CursorKeyWithModifiers", "\x1b[1;5D", "mmmmmw"},
                    SequenceCase{"FunctionKeyOfVt220", "\x1b[15~", "mmmmw"},
                    SequenceCase{"InsertOfRxvt", "\x1b[2^", "mmmw"},
                    SequenceCase{"FunctionKeyOfSs3", "\x1bOP", "mmw"},
                    SequenceCase{"CursorKeyInApplicationMode", "\x1bOD", "mmw"},
                    SequenceCase{"AltWithALetter",
                                 "\x1b"
                                 "e",
                                 "mw"},
                    SequenceCase{"AltWithAnAccentedLetter", "\x1b\xc3\xa9", "mmw"},
                    SequenceCase{"AltWithACursorKeyOfRxvt", "\x1b\x1b[D", "mmmw"},
                    SequenceCase{"AltWithEscape", "\x1b\x1b", "mm", true},
                    SequenceCase{"TwoByteCharacter", "\xc3\xa9", "mw"},
                    SequenceCase{"ThreeByteCharacter", "\xe6\x97\xa5", "mmw"},
                    SequenceCase{"FourByteCharacter", "\xf0\x9f\x9a\x80", "mmmw"},
                    SequenceCase{"KeyAfterAKey", "\x1b[Ae\xc3\xa9", "mmwwmw"},
                    SequenceCase{"CharacterCutShortByALetter",
                                 "\xc3"
                                 "e",
                                 "maw"},
                    SequenceCase{"CharacterCutShortByAnother", "\xf0\x9f\xc3", "mmam", true},
                    SequenceCase{"SequenceCutShortByEnter", "\x1b[1\r", "mmmaw"},
                    SequenceCase{"SequenceCutShortByEscape", "\x1b[\x1b", "mmam", true},
                    SequenceCase{"Ss3CutShortByAControlByte", "\x1bO\x03", "mmaw"},
                    SequenceCase{"StrayContinuationByte", "\xa9", "w"},
                    SequenceCase{"ByteThatLeadsNothing", "\xff", "w"},
                    SequenceCase{"EscapeAloneSoFar", "\x1b", "m", true}),
    cases::byName);

// A key whose next byte did not come in time ends where it is.
TEST(KeySequence, CutShortEndsTheKey) {
  KeySequence sequence;
  EXPECT_EQ(sequence.take(0x1b), KeySequence::Step::more);
  // Ends the key begun with Escape as if its next byte had not come; the '[' that would have
  // continued a sequence must then start a key of its own and be whole at once.
  sequence.cutShort();
  EXPECT_FALSE(sequence.begun());
  EXPECT_EQ(sequence.take('['), KeySequence::Step::whole) << "a key of its own";
}

}  // namespace
