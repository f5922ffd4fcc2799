#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator.h"
#include "processes.h"
#include "program.h"

namespace e2e {

using namespace std::chrono_literals;

// A command running on a new pseudo-terminal whose output is rendered by a
// terminal emulator, as a person at a terminal would see it.
class PseudoTerminal {
 public:
  struct Options {
    bool ignoreHangup = false;  // start with SIGHUP ignored, as nohup does
    bool nonBlocking = false;   // the terminal's file description left O_NONBLOCK
    // How standard input is opened on the terminal: O_WRONLY, or O_RDONLY
    // as `< /dev/tty` opens it.
    int inputMode = O_RDWR;
    // A file that standard output is sent to, emptied first (/dev/full
    // fails every write); standard error stays on the terminal.
    std::string outputFile{};
    // Standard output into a pipe that the test reads and shows on the
    // terminal, as `| cat` does (holdOutput, releaseOutput).
    bool outputPiped = false;
    bool controlling = true;       // the terminal is the session's controlling terminal
    bool goneBeforeStart = false;  // the terminal has gone (hung up) before the command starts
    int openFiles = 0;             // the descriptors the command may have (RLIMIT_NOFILE), 0 any
    std::optional<std::string> type = "xterm";  // TERM; unset when none
    int rows = 24;
    int columns = 80;
    // The columns the terminal reports, where not `columns`: 0 for one
    // that reports no width.
    std::optional<int> reportedColumns{};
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

  // Renders output until `done` holds; false if it did not within
  // `timeout`, or as soon as it no longer can: once the command has ended
  // and its output is rendered, or once the terminal has been idle for
  // `hopeless` (see idleFor), `done` is asked one last time.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = patience);
  // Renders output until `text` stands on line `row` (counted from 1).
  bool waitForLine(int row, std::string_view text);
  // Renders whatever arrives for `quiet` and returns.
  void settle(std::chrono::milliseconds quiet = 300ms);
  // Renders output until the terminal is idle for `quiet` (see idleFor):
  // the moment to send a key, a stop or a signal to a program that waits.
  // False if it is not within patience or the command has ended; where
  // idleness cannot be told, assumed once the output has settled.
  bool waitIdle(std::chrono::milliseconds quiet = 50ms);

  // The rendered screen, one string a line in UTF-8, each cell as the
  // character it holds with its combining marks (a wide character once,
  // for both its cells), tabs and blanks as spaces, trailing blanks dropped.
  [[nodiscard]] std::vector<std::string> screen() const;
  [[nodiscard]] std::string line(int row) const;
  // Cursor position, row and column counted from 1.
  [[nodiscard]] std::pair<int, int> cursor() const;
  [[nodiscard]] int bells() const { return emulator_.bells(); }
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

  // With outputPiped: the pipe's reader falls behind, as a `| tee` that
  // has not run yet does. The pipe is filled up, and nothing more is read
  // from it, so that the command's next write there waits. False where
  // the pipe cannot be filled here.
  bool holdOutput();
  // The reader catches up: what the pipe holds is shown, and what the
  // command writes there meanwhile, until it waits again, before anything
  // more that it writes to the terminal itself. False where it did not
  // come to wait within patience.
  bool releaseOutput();

 private:
  void start(const std::vector<std::string>& command, const Options& options);
  // Makes the pipe of outputPiped.
  void openPipe();
  // Renders what arrives within `timeout`; whether anything did. What the
  // pipe holds comes after what the terminal gave meanwhile, as a reader
  // of the pipe that runs after the command shows it.
  bool pump(std::chrono::milliseconds timeout);
  // Renders what the pipe holds, unless it is held; whether it held any.
  bool showPiped();
  // Renders `bytes` as the terminal's output.
  void show(std::string_view bytes);
  // Whether, for `quiet` up to now, the terminal has had no output and no
  // process of its session has run, each of them asleep in a wait,
  // stopped or dead: nothing will happen there until the test acts. Asks
  // /proc at most every `sampleGap`, so that waiting costs little.
  bool idleFor(std::chrono::milliseconds quiet);
  // Starts idleFor's watch anew: what the test did just before (a key, a
  // signal) may not have reached the session yet, so no quiet seen before
  // it counts.
  void watchFromNow();
  // Whether the command has ended; reaps it the first time.
  bool ended();

  int master_ = -1;               // the terminal's side the test reads and types on
  int slave_ = -1;                // the command's side, kept open for its modes and size
  int pipe_ = -1;                 // with outputPiped, the pipe's end that the test reads
  int pipeWriter_ = -1;           // ... and the command's end, kept to fill the pipe
  bool held_ = false;             // the pipe is not read (holdOutput)
  std::size_t filler_ = 0;        // bytes that filled the pipe, still to be read and dropped
  pid_t pid_ = -1;                // the command, leader of the terminal's session
  std::optional<int> status_;     // its wait status, once it has ended
  termios initial_{};             // the modes the terminal started with
  emulation::Emulator emulator_;  // what the terminal shows of the output
  std::string output_;            // all the command has written
  // Whether idleFor can tell: /proc is there, and the command is no
  // Windows build, whose Wine works through a server outside the session.
  bool idleKnown_ = false;
  std::chrono::steady_clock::time_point lastOutput_{};  // when output last came
  std::chrono::steady_clock::time_point lastSample_{};  // when /proc was last read
  std::chrono::steady_clock::time_point stillSince_{};  // since when the session is unchanged
  std::optional<SessionSnapshot> sample_;               // the session as last read, while still
};

// Text as a terminal lays it out: a tab moves to the next multiple of 8.
std::string expandTabs(std::string_view text);

// What a terminal of `rows` by `columns` shows once it is sent `bytes`
// from empty, with each line feed taken as the terminal's output takes it
// (a carriage return first): an oracle of how a terminal wraps text.
struct Rendering {
  std::vector<std::string> lines;  // as PseudoTerminal::screen() gives them
  std::pair<int, int> cursor;      // row and column, counted from 1
};
Rendering render(std::string_view bytes, int rows, int columns);

}  // namespace e2e
