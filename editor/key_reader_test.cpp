// Bytes in, whole keys out.

#include "key_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"

namespace {

using cases::operator<<;

using console::KeyReader;

// Every key that `reader` has ended, in order.
std::vector<std::string> keysOf(KeyReader& reader) {
  std::vector<std::string> keys;
  while (const auto key = reader.next()) keys.emplace_back(*key);
  return keys;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;  // what they end, in order
  bool begunAfter = false;        // whether a key has begun once all are taken
};

class Reads : public testing::TestWithParam<ReadCase> {};

TEST_P(Reads, GiveEachKeyWholeInTheOrderTyped) {
  const ReadCase& c = GetParam();
  KeyReader reader;
  std::vector<std::string> keys;
  // Keys are drained after every byte, because take asserts that each key ended before has been
  // taken with next().
  for (const char byte : c.bytes) {
    reader.take(byte);
    for (std::string& key : keysOf(reader)) keys.push_back(std::move(key));
  }
  EXPECT_EQ(keys, c.keys);
  // This checks for a reader left mid-key. In AltWithEscape the second ESC begins a key after
  // Alt's ESC and puts the reader back in the escape state, so nothing has ended.
  EXPECT_EQ(reader.begun(), c.begunAfter);
}

// In CharacterCutShortByAnother, 0xc3 cannot go on the character begun by 0xf0 0x9f, so that ends
// as a key of two bytes and 0xc3 begins another, still waiting for its continuation.
// SequenceCutShortByEscape ends "\x1b[" the same way, with the ESC after it begun. The overlong
// and past-U+10FFFF leads are expected to begin no character, so each byte after them is a key
// alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, Reads,
    testing::Values(ReadCase{"AsciiLetters", "ie", {"i", "e"}},
                    ReadCase{"ControlBytes", "\r\x7f\x04", {"\r", "\x7f", "\x04"}},
                    ReadCase{"CursorKey", "\x1b[D", {"\x1b[D"}},
                    ReadCase{"CursorKeyWithModifiers", "\x1b[1;5D", {"\x1b[1;5D"}},
                    ReadCase{"FunctionKeyOfVt220", "\x1b[15~", {"\x1b[15~"}},
                    ReadCase{"InsertOfRxvt", "\x1b[2^", {"\x1b[2^"}},
                    ReadCase{"FunctionKeyOfSs3", "\x1bOP", {"\x1bOP"}},
                    ReadCase{"CursorKeyInApplicationMode", "\x1bOD", {"\x1bOD"}},
                    ReadCase{"AltWithALetter",
                             "\x1b"
                             "e",
                             {"\x1b"
                              "e"}},
                    ReadCase{"AltWithAnAccentedLetter", "\x1b\xc3\xa9", {"\x1b\xc3\xa9"}},
                    ReadCase{"AltWithACursorKeyOfRxvt", "\x1b\x1b[D", {"\x1b\x1b[D"}},
                    ReadCase{"AltWithEscape", "\x1b\x1b", {}, true},
                    ReadCase{"TwoByteCharacter", "\xc3\xa9", {"\xc3\xa9"}},
                    ReadCase{"ThreeByteCharacter", "\xe6\x97\xa5", {"\xe6\x97\xa5"}},
                    ReadCase{"FourByteCharacter", "\xf0\x9f\x9a\x80", {"\xf0\x9f\x9a\x80"}},
                    ReadCase{"FullwidthDigit", "\xef\xbc\x91", {"\xef\xbc\x91"}},
                    ReadCase{"LastOfTheBasicPlane", "\xef\xbf\xbf", {"\xef\xbf\xbf"}},
                    ReadCase{"OverlongLeadC0", "\xc0\x80", {"\xc0", "\x80"}},
                    ReadCase{"OverlongLeadC1", "\xc1\xbf", {"\xc1", "\xbf"}},
                    ReadCase{"LeadPastU10FFFF", "\xf5\x80", {"\xf5", "\x80"}},
                    ReadCase{"KeyAfterAKey", "\x1b[Ae\xc3\xa9", {"\x1b[A", "e", "\xc3\xa9"}},
                    ReadCase{"CharacterCutShortByALetter",
                             "\xc3"
                             "e",
                             {"\xc3", "e"}},
                    ReadCase{"CharacterCutShortByAnother", "\xf0\x9f\xc3", {"\xf0\x9f"}, true},
                    ReadCase{"SequenceCutShortByEnter", "\x1b[1\r", {"\x1b[1", "\r"}},
                    ReadCase{"SequenceCutShortByDelete", "\x1b[\x7f", {"\x1b[", "\x7f"}},
                    ReadCase{"SequenceCutShortByEscape", "\x1b[\x1b", {"\x1b["}, true},
                    ReadCase{"Ss3CutShortByAControlByte", "\x1bO\x03", {"\x1bO", "\x03"}},
                    ReadCase{"StrayContinuationByte", "\xa9", {"\xa9"}},
                    ReadCase{"ByteThatLeadsNothing", "\xff", {"\xff"}},
                    ReadCase{"EscapeAloneSoFar", "\x1b", {}, true}),
    cases::byName);

// A key whose next byte did not come in time ends where it is, and what
// comes after it is a key of its own.
TEST(KeyReader, PauseEndsTheKeyAsItIs) {
  KeyReader reader;
  reader.take('\x1b');
  EXPECT_TRUE(reader.begun());
  reader.pause();
  EXPECT_FALSE(reader.begun());
  EXPECT_EQ(keysOf(reader), std::vector<std::string>{"\x1b"});
  // After the pause the reader is idle, so '[' is taken as a key of its own and not as the start
  // of a CSI.
  reader.take('[');
  EXPECT_EQ(keysOf(reader), std::vector<std::string>{"["}) << "a key of its own";
  // Nothing has begun after '[', so this pause ends no key.
  reader.pause();
  EXPECT_TRUE(keysOf(reader).empty()) << "a pause with no key begun ends none";
}

}  // namespace
