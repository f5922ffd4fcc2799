// The entry in tmux, which draws some clusters in other columns than
// libvterm does (a family joined by ZWJ in one cell of two columns, where
// libvterm gives it six): the program asks tmux how many columns each
// took, and Backspace and the cursor keys take each whole with no stray
// cell, at 80 columns and at 30.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "characters.h"
#include "on_terminal.h"

namespace {

using namespace characters;
using namespace e2e;
using namespace std::chrono_literals;

// A tmux server of the test's own, one window of `width` columns running
// the program in a UTF-8 locale.
class Tmux {
 public:
  explicit Tmux(int width)
      : socket_("quadrato-test-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions)) {
    run({"new-session", "-d", "-x", std::to_string(width), "-y", "24",
         "exec " + programCommandLine()});
  }
  ~Tmux() { run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  Tmux(Tmux&&) = delete;
  Tmux& operator=(Tmux&&) = delete;

  // Types `text` as it stands, or the keys tmux names ("Left", "BSpace").
  void type(const std::string& text) { run({"send-keys", "-t", "0", "-l", text}); }
  void press(const std::string& key) { run({"send-keys", "-t", "0", key}); }

  // The window's rows, as tmux shows them.
  [[nodiscard]] std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    std::string text = ask({"capture-pane", "-p", "-t", "0"});
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

  // The cursor's column, counted from 1.
  [[nodiscard]] int column() const {
    return std::stoi(ask({"display", "-p", "-t", "0", "#{cursor_x}"})) + 1;
  }

  // Waits until `done` holds, or gives up after patience.
  bool waitUntil(const std::function<bool()>& done) const {
    for (const auto until = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
      if (done()) return true;
    }
    return false;
  }

  // Waits until the window shows the same for a moment: the program has
  // drawn what it was sent, and the terminal has answered what it asked.
  [[nodiscard]] bool waitStill() const {
    std::vector<std::string> before = rows();
    int column = this->column();
    for (int still = 0, tries = 0; tries < 500; ++tries) {
      std::this_thread::sleep_for(20ms);
      const std::vector<std::string> now = rows();
      const int at = this->column();
      still = now == before && at == column ? still + 1 : 0;
      if (still == 3) return true;
      before = now;
      column = at;
    }
    return false;
  }

 private:
  // Runs tmux on the test's socket, with no configuration, in a UTF-8
  // locale; what it printed.
  [[nodiscard]] std::string ask(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(),
                     {"/usr/bin/env", "LC_ALL=C.UTF-8", "tmux", "-L", socket_, "-f", "/dev/null"});
    return runPiped(arguments, "").output;
  }
  // The same, for what it does.
  void run(std::vector<std::string> arguments) const { (void)ask(std::move(arguments)); }

  static inline int sessions = 0;  // started by this test program
  std::string socket_;             // the server's, of this session alone
};

class InTmux : public testing::TestWithParam<std::tuple<ClusterCase, int>> {};

TEST_P(InTmux, ClusterIsErasedAndPassedWhole) {
  SKIP_ON_WINDOWS("the Windows console edits its own line");
  SKIP_WITHOUT_TOOL("tmux", ::access("/usr/bin/tmux", X_OK) == 0);
  const ClusterCase& c = std::get<0>(GetParam());
  const int width = std::get<1>(GetParam());
  Tmux tmux(width);
  ASSERT_TRUE(tmux.waitUntil([&] {
    const std::vector<std::string> rows = tmux.rows();
    return rows.size() > 11 && rows[width == 80 ? 8 : 11].find("esci") != std::string::npos;
  }));
  tmux.press("i");
  ASSERT_TRUE(tmux.waitStill());
  const int lineStart = tmux.column();
  tmux.type("1" + c.cluster + "2");
  ASSERT_TRUE(tmux.waitStill());
  const int typed = tmux.column();
  tmux.press("Left");
  tmux.press("Left");
  ASSERT_TRUE(tmux.waitStill());
  EXPECT_EQ(tmux.column(), lineStart + 1) << "before it";
  tmux.press("Right");
  ASSERT_TRUE(tmux.waitStill());
  EXPECT_EQ(tmux.column(), typed - 1) << "after it";
  tmux.press("BSpace");
  ASSERT_TRUE(tmux.waitStill());
  EXPECT_EQ(tmux.column(), lineStart + 1);
  const std::vector<std::string> rows = tmux.rows();
  const std::string& row = rows.at(width == 80 ? promptRow - 1 : promptRow + 3);
  EXPECT_EQ(row.substr(static_cast<std::size_t>(lineStart - 1)), "12") << "no stray cell: " << row;
}

// Families, which tmux draws in two columns each where the tables allow
// for six, fill the row as tmux draws them once the program has asked: all
// six fit at 30 columns, where six columns each would scroll the first off.
TEST(ClustersInTmux, FillTheRowAsTmuxDrawsThem) {
  SKIP_ON_WINDOWS("the Windows console edits its own line");
  if (::access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "no tmux here";
  Tmux tmux(30);
  ASSERT_TRUE(tmux.waitUntil([&] {
    const std::vector<std::string> rows = tmux.rows();
    return rows.size() > 11 && rows[11].find("esci") != std::string::npos;
  }));
  tmux.press("i");
  ASSERT_TRUE(tmux.waitStill());
  std::string line = "1";
  for (int family = 0; family < 6; ++family) line += "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  line += "2";
  tmux.type(line);
  ASSERT_TRUE(tmux.waitStill());
  const std::vector<std::string> rows = tmux.rows();
  const std::string& row = rows.at(promptRow + 3);
  EXPECT_NE(row.find(line), std::string::npos) << "the whole line on the row: " << row;
}

INSTANTIATE_TEST_SUITE_P(Characters, InTmux,
                         testing::Combine(testing::ValuesIn(clustersTerminalsDraw),
                                          testing::Values(80, 30)),
                         clusterAtWidth<testing::TestParamInfo<InTmux::ParamType>>);

}  // namespace
