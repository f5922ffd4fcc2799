// The entry on a real pseudo-terminal with the characters that terminals
// disagree on, or show nothing of: grapheme clusters erased and passed
// whole at 80 columns and at 30 (libvterm answering the program's cursor
// position reports as a terminal does), C1 controls and characters that
// show nothing made visible, bytes that begin no character replaced, and a
// terminal whose character set is the locale's, not UTF-8.

#include <gtest/gtest.h>

#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cases.h"
#include "characters.h"
#include "keys.h"
#include "on_terminal.h"

namespace {

using cases::operator<<;
using namespace characters;
using namespace e2e;
using namespace keys;

class ClusterOnTheTerminal : public testing::TestWithParam<std::tuple<ClusterCase, int>> {};

// Typed between 1 and 2: ← twice stands before it, → after it, and
// Backspace erases it whole, leaving every other cell as it was.
TEST_P(ClusterOnTheTerminal, IsErasedAndPassedWhole) {
  SKIP_ON_WINDOWS("the Windows console edits its own line");
  const auto& [c, width] = GetParam();
  PseudoTerminal::Options options;
  options.columns = width;
  PseudoTerminal term(programCommand(), options);
  ASSERT_TRUE(term.waitIdle());
  term.type("i");
  ASSERT_TRUE(term.waitIdle());
  const Rendering prompted =
      render(texts::screenBytes("0", "0", "0") + texts::prompt, options.rows, width);
  const auto [row, lineStart] =
      width == 80 ? std::pair(promptRow, prompted.cursor.second) : prompted.cursor;
  term.type("1" + c.cluster + "2");
  ASSERT_TRUE(term.waitIdle());
  const auto [typedRow, afterTwo] = term.cursor();
  EXPECT_EQ(typedRow, row);
  term.type(left + left);
  ASSERT_TRUE(term.waitIdle());
  EXPECT_EQ(term.cursor(), std::pair(row, lineStart + 1)) << "before it";
  term.type(right);
  ASSERT_TRUE(term.waitIdle());
  EXPECT_EQ(term.cursor(), std::pair(row, afterTwo - 1)) << "after it";
  term.type(backspace);
  ASSERT_TRUE(term.waitIdle());
  EXPECT_EQ(term.cursor(), std::pair(row, lineStart + 1));
  std::vector<std::string> expected = prompted.lines;
  std::string& shown = expected[row - 1];
  shown.resize(static_cast<std::size_t>(lineStart - 1), ' ');
  shown += "12";
  EXPECT_EQ(term.screen(), expected) << "cell by cell";
  term.type(enter);
  const Rendering next = render(texts::screenBytes("12", "144", "48"), options.rows, width);
  EXPECT_TRUE(term.waitUntil([&] { return term.screen() == next.lines; }));
}

INSTANTIATE_TEST_SUITE_P(Characters, ClusterOnTheTerminal,
                         testing::Combine(testing::ValuesIn(clustersTerminalsDraw),
                                          testing::Values(80, 30)),
                         clusterAtWidth<testing::TestParamInfo<ClusterOnTheTerminal::ParamType>>);

class Visible : public OnTerminal {
 protected:
  void SetUp() override {
    SKIP_ON_WINDOWS("the Windows console edits its own line");
    OnTerminal::SetUp();
  }
};

// A C1 control typed is no text, as no other control is; the row and the
// entry have the digits alone.
TEST_F(Visible, C1ControlIsNoText) {
  askForSide();
  term_.type("1\u009B5");
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " 15")) << dump();
  term_.type(enter);
  EXPECT_TRUE(showsSquare(term_, "15", "225", "60")) << dump();
}

// What a terminal shows nothing of shows as its code, so that the row
// shows where the number ends.
TEST_F(Visible, ZeroWidthSpaceShowsItsCode) {
  askForSide();
  term_.type("1\u200B2");
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " 1<200b>2")) << dump();
  term_.type(enter);
  EXPECT_TRUE(showsSquare(term_, "1", "1", "4")) << dump();
}

// A character cut short is two bytes that begin no character, each shown
// as U+FFFD, and erased alone.
TEST_F(Visible, BytesThatBeginNoCharacterShowAsReplacements) {
  askForSide();
  term_.type(
      "1\xe4\xb8"
      "2");
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " 1\uFFFD\uFFFD2")) << dump();
  term_.type(backspace + backspace);
  EXPECT_TRUE(term_.waitForLine(promptRow, promptLine + " 1\uFFFD")) << dump();
}

// In the C locale, whose set is ASCII alone, what is typed is read as
// UTF-8, as terminals send it.
TEST(LocaleCharset, OfTheCLocaleIsReadAsUtf8) {
  SKIP_ON_WINDOWS("the Windows console edits its own line");
  std::vector<std::string> command = {"/usr/bin/env", "LC_ALL=C"};
  for (const std::string& word : programCommand()) command.push_back(word);
  PseudoTerminal term(command);
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine));
  term.type("i");
  ASSERT_TRUE(term.waitForLine(promptRow, promptLine));
  term.type("1" + eAcute + sun + backspace);
  EXPECT_TRUE(term.waitForLine(promptRow, promptLine + " 1" + eAcute));
}

// The folder of a locale compiled for the test where the system has none
// of that name; empty where the system has it.
std::string localeFolder(const std::string& name, const std::string& source,
                         const std::string& charset) {
  if (const locale_t found = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr)) {
    freelocale(found);
    return "";
  }
  char folder[] = "/tmp/quadrato-locale-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return "";
  const std::string command =
      "localedef -f " + charset + " -i " + source + " " + folder + "/" + name + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";  // no such locale here, then
  return folder;
}

// In a locale whose set is ISO-8859-15, each byte beyond ASCII is a
// character: È and » are two, and Backspace erases the » alone.
TEST(LocaleCharset, OfOneByteErasesOneCharacter) {
  SKIP_ON_WINDOWS("the Windows console edits its own line");
  const std::string name = "it_IT@euro";
  const std::string folder = localeFolder(name, "it_IT@euro", "ISO-8859-15");
  const locale_t here = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
  if (here != nullptr) freelocale(here);
  // The system's locale, or one compiled from the sources of Debian's locales.
  SKIP_WITHOUT_TOOL("locales", here != nullptr || !folder.empty());
  std::vector<std::string> command = {"/usr/bin/env", "LC_ALL=" + name};
  if (!folder.empty()) command.push_back("LOCPATH=" + folder);
  for (const std::string& word : programCommand()) command.push_back(word);
  PseudoTerminal term(command);
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine));
  term.type("i");
  ASSERT_TRUE(term.waitForLine(promptRow, promptLine));
  term.type("1\xc8\xbb");
  ASSERT_TRUE(term.waitIdle());
  const std::size_t typed = term.output().size();
  term.type(backspace);
  ASSERT_TRUE(term.waitIdle());
  const std::string erased = term.output().substr(typed);
  EXPECT_EQ(erased, "\b\x1b[K") << "the » erased alone, in one column";
  term.type(left + "2");
  ASSERT_TRUE(term.waitIdle());
  const std::string moved = term.output().substr(typed + erased.size());
  EXPECT_NE(moved.find("2\xc8"), std::string::npos)
      << "the È kept, shown in the set, " << testing::PrintToString(moved);
  term.type(enter);
  EXPECT_TRUE(term.waitUntil(
      [&] { return term.output().find("lato attuale : 12\t") != std::string::npos; }));
  if (!folder.empty()) std::filesystem::remove_all(folder);
}

}  // namespace
