// The columns that the terminal itself gives what terminals disagree on,
// asked with the cursor position report once for each kind.

#include "width_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_testing.h"

namespace {

using console::WidthProbes;
using namespace characters;
using namespace editing;
using namespace keys;

const std::string flag = "\U0001F1EE\U0001F1F9";
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

// A cursor position report, as a terminal answers on its input.
std::string report(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
}

// How often the terminal was asked in `bytes`.
std::size_t requestsIn(const std::string& bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find(WidthProbes::request); at != std::string::npos;
       at = bytes.find(WidthProbes::request, at + 1)) {
    ++count;
  }
  return count;
}

LineSettings answering() {
  LineSettings settings;
  settings.answersPositions = true;
  return settings;
}

TEST(WidthProbes, MeasureAClusterByTheTwoReportsAroundIt) {
  WidthProbes probes(true);
  EXPECT_TRUE(probes.toAsk(flag));
  probes.asked(flag);
  EXPECT_FALSE(probes.toAsk(flag)) << "asked once";
  EXPECT_EQ(probes.awaited(), 2U);
  EXPECT_EQ(probes.take("\x1b[D"), WidthProbes::Answer::none) << "a key, not a report";
  EXPECT_EQ(probes.take(report(3, 40)), WidthProbes::Answer::taken);
  EXPECT_EQ(probes.awaited(), 1U);
  EXPECT_EQ(probes.take(report(3, 42)), WidthProbes::Answer::measured);
  EXPECT_EQ(probes.known(flag), 2);
  EXPECT_EQ(probes.awaited(), 0U);
  EXPECT_EQ(probes.take(report(3, 42)), WidthProbes::Answer::none) << "nothing awaited";
}

TEST(WidthProbes, AskOnceForEveryAmbiguousCharacter) {
  WidthProbes probes(true);
  EXPECT_TRUE(probes.toAskAmbiguous());
  probes.askedAmbiguous("\u00B1", 0, 1);
  EXPECT_FALSE(probes.toAskAmbiguous());
  probes.take(report(1, 10));
  probes.take(report(1, 12));
  EXPECT_EQ(probes.ambiguous(), 2) << "a terminal for East Asian users";
}

TEST(WidthProbes, AskNoMoreOnceNoAnswerCame) {
  WidthProbes probes(true);
  probes.asked(flag);
  probes.timedOut();
  EXPECT_FALSE(probes.asking());
  EXPECT_EQ(probes.awaited(), 0U);
  EXPECT_FALSE(probes.toAsk(family));
  EXPECT_FALSE(probes.toAskAmbiguous());
}

TEST(WidthProbes, TakeOnlyWellFormedReports) {
  for (const std::string key : {"\x1b[1;2R", "\x1b[;12R", "\x1b[x;12R", "\x1b[12;R", "\x1b[12R",
                                "\x1b[1;2;3R", "\x1b[1;123456R"}) {
    WidthProbes probes(true);
    probes.asked(flag);
    const bool wellFormed = key == "\x1b[1;2R";
    EXPECT_EQ(probes.take(key) == WidthProbes::Answer::taken, wellFormed)
        << testing::PrintToString(key);
  }
}

// The editor asks about a cluster as it first draws it, and about no
// cluster twice; the answers it takes are no keys of the line.
TEST(Asking, AsksOnceAboutEachClusterAndTakesTheAnswersAsNoKeys) {
  Editing editing(answering());
  editing.press("1" + flag);
  EXPECT_EQ(requestsIn(editing.bytes), 2U) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.editor.answersAwaited(), 0U) << "libvterm answered";
  editing.press(flag + backspace + flag + "2");
  EXPECT_EQ(requestsIn(editing.bytes), 2U) << "known since";
  EXPECT_EQ(editing.editor.line(), "1" + flag + flag + "2");
  EXPECT_EQ(editing.afterLead(), "1" + flag + flag + "2");
  EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(6));
}

TEST(Asking, AsksOnceForAllAmbiguousCharacters) {
  Editing editing(answering());
  editing.press("\u00B1" + eAcute + "\u00B1");
  EXPECT_EQ(requestsIn(editing.bytes), 2U) << testing::PrintToString(editing.bytes);
  EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(3)) << "libvterm gives them one column";
}

// What is typed before the terminal answers stays, in its order, and the
// row then shows it by the columns the answer gives.
TEST(Asking, KeepsWhatIsTypedBeforeTheAnswers) {
  Editing editing(answering());
  editing.answering = false;
  editing.press("1" + family + "2" + left + "3");
  EXPECT_EQ(editing.editor.answersAwaited(), 2U);
  editing.answering = true;
  editing.press(std::exchange(editing.answers, std::string()));
  EXPECT_EQ(editing.editor.answersAwaited(), 0U);
  EXPECT_EQ(editing.editor.line(), "1" + family + "32");
  EXPECT_EQ(editing.afterLead(), "1" + family + "32");
  EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(8));
}

// A terminal that joins the family into one cell of two columns: the row
// drawn again by its answer holds more of the line.
TEST(Asking, DrawsTheRowAgainByAnAnswerThatDiffers) {
  Editing editing(answering(), 30);  // the line on a row of 29 columns
  editing.answering = false;
  editing.press(repeated(family, 5));
  EXPECT_EQ(editing.editor.answersAwaited(), 2U);
  editing.bytes.clear();
  editing.press(report(3, 1) + report(3, 3));  // two columns, not six
  EXPECT_NE(editing.bytes.find(repeated(family, 5)), std::string::npos)
      << "the whole line in 10 columns: " << testing::PrintToString(editing.bytes);
  editing.bytes.clear();
  editing.press(repeated(family, 4));
  EXPECT_EQ(requestsIn(editing.bytes), 0U) << "known";
  EXPECT_EQ(editing.editor.line(), repeated(family, 9));
  EXPECT_EQ(editing.lastColumnWrites, 0);
}

// Until the terminal says, an ambiguous character takes two columns, the
// most a terminal gives it: the row never runs past its end.
TEST(Asking, GivesAmbiguousCharactersTwoColumnsUntilTheTerminalSays) {
  Editing editing(answering());
  editing.answering = false;
  editing.press(repeated("\u00B1", 30));
  EXPECT_EQ(editing.afterLead(), repeated("\u00B1", 22)) << "44 of the row's 45 columns";
  editing.answering = true;
  editing.press(std::exchange(editing.answers, std::string()));
  EXPECT_EQ(editing.afterLead(), repeated("\u00B1", 30)) << "one column each, as libvterm says";
}

// A terminal that answers, and moves its cursor by escape sequences.
LineSettings answeringWithEscapes() {
  LineSettings settings = answering();
  settings.takesEscapes = true;
  return settings;
}

// Until the terminal says, ambiguous characters are not moved over by
// counting: their two columns may be one, as libvterm gives them.
TEST(Asking, PutsTheCursorByTheRowOverAmbiguousCharactersNotYetMeasured) {
  Editing editing(answeringWithEscapes());
  editing.answering = false;
  editing.press(repeated("\u00B1", 3));
  editing.press(left);
  EXPECT_EQ(editing.terminal.cursor(), afterLeadAt(2)) << testing::PrintToString(editing.bytes);
}

// A cluster that the terminal has not measured yet may take fewer columns
// than counted (❤️: two until it says, one in libvterm): what the row
// showed after it is erased.
TEST(Asking, ErasesWhatAClusterNotYetMeasuredMayLeave) {
  Editing editing(answeringWithEscapes());
  editing.answering = false;
  const std::string heart = "\u2764\uFE0F";
  editing.press("1234" + heart);  // asked about, not answered
  editing.press(home + right + del + del + heart);
  EXPECT_EQ(editing.editor.line(), "1" + heart + "4" + heart);
  EXPECT_EQ(editing.afterLead(), "1" + heart + "4" + heart)
      << testing::PrintToString(editing.bytes);
}

TEST(Asking, AsksNoMoreOnceTheAnswersTimedOut) {
  Editing editing(answering());
  editing.answering = false;
  editing.press(flag);
  std::string out;
  editing.editor.answersTimedOut(out);
  editing.show(out);
  EXPECT_EQ(editing.editor.answersAwaited(), 0U);
  editing.bytes.clear();
  editing.press(family + "\u00B1");
  EXPECT_EQ(requestsIn(editing.bytes), 0U);
  EXPECT_EQ(editing.afterLead(), flag + family + "\u00B1");
}

TEST(Asking, NothingIsAskedWhereNoAnswerCanCome) {
  Editing editing;  // LineSettings{}: a terminal that does not answer
  editing.press(flag + family + "\u00B1");
  EXPECT_EQ(requestsIn(editing.bytes), 0U);
}

}  // namespace
