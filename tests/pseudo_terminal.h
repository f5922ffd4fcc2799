#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"

struct VTerm;

namespace e2e {

using namespace std::chrono_literals;

// A command running on a new pseudo-terminal whose output is rendered by a
// terminal emulator, as a person at a terminal would see it.
class PseudoTerminal {
 public:
  struct Options {
    bool ignoreHangup = false;    // start with SIGHUP ignored, as nohup does
    bool nonBlocking = false;     // the terminal's file description left O_NONBLOCK
    bool inputWriteOnly = false;  // standard input opened write-only on the terminal
    bool outputFull = false;      // standard output to /dev/full, standard error on the terminal
    std::optional<std::string> type = "xterm";  // TERM; unset when none
    int rows = 24;
    int columns = 80;
    // Changes to the terminal's modes before the command starts, as stty
    // would make them.
    std::function<void(termios&)> modes{};
  };

  explicit PseudoTerminal(const std::vector<std::string>& command);
  PseudoTerminal(const std::vector<std::string>& command, const Options& options);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  PseudoTerminal(PseudoTerminal&&) = delete;
  PseudoTerminal& operator=(PseudoTerminal&&) = delete;

  // Types keys as a keyboard does: Enter is "\r", Ctrl+C is "\x03".
  void type(std::string_view keys) const;

  // Renders output until `done` holds; false if it did not within patience.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = patience);
  // Renders output until `text` stands on line `row` (counted from 1).
  bool waitForLine(int row, std::string_view text);
  // Renders whatever arrives for `quiet` and returns.
  void settle(std::chrono::milliseconds quiet = 300ms);

  // The rendered screen, one string a line, tabs and blanks as spaces,
  // trailing blanks dropped.
  [[nodiscard]] std::vector<std::string> screen() const;
  [[nodiscard]] std::string line(int row) const;
  // Cursor position, row and column counted from 1.
  [[nodiscard]] std::pair<int, int> cursor() const;
  [[nodiscard]] int bells() const { return bells_; }
  [[nodiscard]] const std::string& output() const { return output_; }

  // The terminal's modes as the program last left them.
  [[nodiscard]] termios modes() const;
  [[nodiscard]] const termios& initialModes() const { return initial_; }
  // Puts the modes the terminal started with back, as a shell does for
  // itself when a job stops.
  void restoreInitialModes() const;
  // The terminal's foreground process group: the job a shell runs there.
  [[nodiscard]] pid_t foreground() const;

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Waits for the command to end, rendering its output meanwhile; its
  // wait status, or nothing if it is still running after `timeout`.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = patience);
  // Closes the terminal's master side: the terminal goes away.
  void hangUp();
  // Gives the window a new size, as dragging its corner does: the job on
  // the terminal gets SIGWINCH.
  void resize(int rows, int columns);

 private:
  void start(const std::vector<std::string>& command, const Options& options);
  bool pump(std::chrono::milliseconds timeout);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  termios initial_{};
  VTerm* vterm_ = nullptr;
  int bells_ = 0;
  std::string output_;
};

// Text as a terminal lays it out: a tab moves to the next multiple of 8.
std::string expandTabs(std::string_view text);

}  // namespace e2e
