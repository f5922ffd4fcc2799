#pragma once

// What the end-to-end tests on a pseudo-terminal share: the expected
// screens, the terminal's modes, and a fixture that starts the program.

#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pipes.h"
#include "processes.h"
#include "program.h"
#include "pseudo_terminal.h"
#include "screens.h"

namespace e2e {

// The last row of `text` as the terminal lays it out, trailing blanks
// dropped as screen() drops them.
inline std::string lastRow(const std::string& text) {
  std::string row = expandTabs(text.substr(text.rfind('\n') + 1));
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The rows, counted from 1, where the menu's last line and the prompt's stand.
inline constexpr int menuRow = 9;
inline constexpr int promptRow = 12;
// The title's row in the program's bytes, found in the output of any page drawn.
inline const std::string titleBytes = texts::title.substr(1, texts::title.find('\n', 1) - 1);
inline const std::string menuLine = lastRow(texts::menu);
inline const std::string promptLine = lastRow(texts::prompt);

// The whole rendered screen for a square with these values: the bytes the
// program writes, laid out line by line as the terminal shows them.
inline std::vector<std::string> squareScreen(const std::string& lato, const std::string& area,
                                             const std::string& perimetro) {
  std::vector<std::string> lines(24);
  std::istringstream text(texts::screenBytes(lato, area, perimetro));
  std::size_t row = 0;
  for (std::string line; row < lines.size() && std::getline(text, line); ++row) {
    lines[row] = expandTabs(line);
  }
  return lines;
}

// The screen of a square with the prompt below it, `typed` after it.
inline std::vector<std::string> promptScreen(const std::string& lato, const std::string& area,
                                             const std::string& perimetro,
                                             const std::string& typed) {
  std::vector<std::string> lines = squareScreen(lato, area, perimetro);
  lines[promptRow - 1] = promptLine + " " + typed;
  lines[promptRow - 1].erase(lines[promptRow - 1].find_last_not_of(' ') + 1);
  return lines;
}

inline bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

inline bool inKeyMode(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

// What a clear puts on the terminal: the program's erase sequence, or for
// the Windows build Wine's repaint of the cleared buffer from the top left.
inline std::string clearMark() { return e2e::windowsBuild() ? "\x1b[H\x1b[K" : "\x1b[2J"; }

inline std::size_t occurrences(const std::string& output, const std::string& mark) {
  std::size_t count = 0;
  for (std::size_t at = output.find(mark); at != std::string::npos;
       at = output.find(mark, at + 1)) {
    ++count;
  }
  return count;
}

inline std::size_t clears(const std::string& output) { return occurrences(output, clearMark()); }

#define SKIP_ON_WINDOWS(why) \
  if (e2e::windowsBuild()) GTEST_SKIP() << why

// Skips a test that lacks `tool` (e2e::toolLack), or fails it where the
// stage promised its tools.
#define SKIP_WITHOUT_TOOL(tool, present)                                     \
  if (const std::string lack = e2e::toolLack(tool, present); lack.empty()) { \
  } else if (e2e::toolsPromised())                                           \
    GTEST_FAIL() << lack;                                                    \
  else                                                                       \
    GTEST_SKIP() << lack

// Renders until `term` shows the screen of a square with these values.
inline bool showsSquare(PseudoTerminal& term, const std::string& lato, const std::string& area,
                        const std::string& perimetro) {
  const std::vector<std::string> expected = squareScreen(lato, area, perimetro);
  return term.waitUntil([&] { return term.screen() == expected; });
}

// Whether the command on `term` ends, within patience, by exiting with
// `code` (its terminal's modes are for the caller to check).
inline testing::AssertionResult exitsWith(PseudoTerminal& term, int code,
                                          std::chrono::milliseconds timeout = patience) {
  const auto status = term.waitForExit(timeout);
  if (!status) return testing::AssertionFailure() << "still running";
  if (!WIFEXITED(*status)) return testing::AssertionFailure() << "wait status " << *status;
  if (WEXITSTATUS(*status) != code) {
    return testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
  }
  return testing::AssertionSuccess();
}

// One session as a user has it, on `term` from its start: the first
// screen, "i", `typed` and Enter, the square of that side, then "e", which
// ends it with status 0.
inline void expectOneSession(PseudoTerminal& term, const std::string& typed,
                             const std::vector<std::string>& square) {
  ASSERT_TRUE(term.waitForLine(menuRow, menuLine)) << "no first screen";
  term.type("i");
  ASSERT_TRUE(term.waitForLine(promptRow, promptLine));
  term.type(typed + "\r");
  EXPECT_TRUE(term.waitUntil([&] { return term.screen() == square; }));
  term.type("e");
  EXPECT_TRUE(exitsWith(term, 0));
}

// Whether the program under test starts at all with only `openFiles`
// descriptors: a loader that opens libraries (of a dynamically linked
// build, of a sanitizer) may need more than the program itself.
inline bool startsWithOnly(int openFiles) {
  PseudoTerminal::Options options;
  options.openFiles = openFiles;
  PseudoTerminal term(programCommand({"--version"}), options);
  const auto status = term.waitForExit();
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// A file of a test's own, removed with it.
class TemporaryFile {
 public:
  TemporaryFile() {
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) fail("mkstemp");
    ::close(fd);
  }
  ~TemporaryFile() { ::unlink(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&&) = delete;
  TemporaryFile& operator=(TemporaryFile&&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string text() const {
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Its text once a whole line stands in it, as another process writes
  // it; what it holds after patience otherwise.
  [[nodiscard]] std::string awaitLine() const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string written = text();
    while (written.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      written = text();
    }
    return written;
  }

 private:
  std::string path_ = "/tmp/quadrato-test-XXXXXX";
};

class OnTerminal : public testing::Test {
 protected:
  explicit OnTerminal(const e2e::PseudoTerminal::Options& options = {})
      : term_(e2e::programCommand(), options) {}

  void SetUp() override { ASSERT_TRUE(term_.waitForLine(menuRow, menuLine)) << dump(); }

  [[nodiscard]] std::string dump() const {
    std::string text = "screen:\n";
    for (const std::string& line : term_.screen()) text += "|" + line + "\n";
    return text;
  }

  // Key mode while waiting for a key, the terminal's own modes otherwise;
  // the Windows console under Wine keeps the terminal raw for itself.
  void expectKeyMode(bool on) const {
    if (!e2e::windowsBuild()) {
      EXPECT_EQ(inKeyMode(term_.modes()), on);
    }
  }

  // Presses "i" and waits for the prompt, as a person would before typing.
  void askForSide() {
    term_.type("i");
    ASSERT_TRUE(term_.waitForLine(promptRow, promptLine)) << dump();
  }

  // Presses "i" and checks that the program waits for the number, as it
  // does again after a failed entry, then types `typed` and Enter.
  void expectEntryWaits(const std::string& typed) {
    askForSide();
    term_.settle();
    EXPECT_EQ(term_.line(promptRow), promptLine) << "waits for the user";
    term_.type(typed + "\r");
  }

  void enterSide(const std::string& typed) {
    askForSide();
    term_.type(typed + "\r");
  }

  // Presses `key` and waits for the redraw it causes.
  bool redrawsAfter(const std::string& key) {
    const std::size_t before = clears(term_.output());
    term_.type(key);
    return term_.waitUntil(
        [&] { return clears(term_.output()) > before && term_.line(menuRow) == menuLine; });
  }

  void expectEndedBy(int signal) {
    const auto status = term_.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_TRUE(sameModes(term_.modes(), term_.initialModes()));
  }

  e2e::PseudoTerminal term_;
};

}  // namespace e2e
