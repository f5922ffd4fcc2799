#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

int countBell(void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

// In a child: a session of its own whose controlling terminal is `slave`,
// which becomes its standard input, output and error.
void becomeSessionOn(int slave) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
  if (slave > STDERR_FILENO) ::close(slave);
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail("write");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

PseudoTerminal::PseudoTerminal(const std::vector<std::string>& command)
    : PseudoTerminal(command, Options{}) {}

PseudoTerminal::PseudoTerminal(const std::vector<std::string>& command, const Options& options) {
  start(command, options);
}

void PseudoTerminal::start(const std::vector<std::string>& command, const Options& options) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("posix_openpt");
  const char* const name = ::ptsname(master_);
  if (name == nullptr) fail("ptsname");
  slave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) fail(name);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (::ioctl(slave_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
  if (options.modes) {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    options.modes(modes);
    if (::tcsetattr(slave_, TCSANOW, &modes) != 0) fail("tcsetattr");
  }
  ::tcgetattr(slave_, &initial_);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

  vterm_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vterm_, 1);
  VTermScreen* screen = vterm_obtain_screen(vterm_);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.bell = countBell;
    return c;
  }();
  vterm_screen_set_callbacks(screen, &callbacks, &bells_);
  vterm_screen_reset(screen, 1);

  pid_ = ::fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    ::close(master_);
    becomeSessionOn(slave_);
    if (options.nonBlocking)
      ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    if (options.inputWriteOnly) ::dup2(::open(::ttyname(STDOUT_FILENO), O_WRONLY), STDIN_FILENO);
    if (options.outputFull) ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
    exec(command, ChildSetup{options.ignoreHangup, false,
                             options.type ? options.type->c_str() : nullptr, !options.type});
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (!status_ && pid_ > 0) {
    // All that the command started too: a pipeline shares its group, a
    // shell's job has the terminal's foreground group. A program left
    // running by a failed test would load every later one. The command
    // itself may have left its group (Wine does).
    const pid_t job = master_ >= 0 ? ::tcgetpgrp(master_) : -1;
    if (job > 0 && job != pid_) ::kill(-job, SIGKILL);
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

void PseudoTerminal::type(std::string_view keys) const { writeAll(master_, keys); }

bool PseudoTerminal::pump(std::chrono::milliseconds timeout) {
  if (master_ < 0) return false;
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char bytes[4096];
  const ssize_t got = ::read(master_, bytes, sizeof bytes);
  if (got <= 0) return false;
  output_.append(bytes, static_cast<std::size_t>(got));
  vterm_input_write(vterm_, bytes, static_cast<std::size_t>(got));
  return true;
}

bool PseudoTerminal::waitUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    pump(20ms);
  }
  return true;
}

bool PseudoTerminal::waitForLine(int row, std::string_view text) {
  return waitUntil([&] { return line(row) == text; });
}

void PseudoTerminal::settle(std::chrono::milliseconds quiet) {
  while (pump(quiet)) {
  }
}

std::vector<std::string> PseudoTerminal::screen() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  VTermScreen* screen = vterm_obtain_screen(vterm_);
  std::vector<std::string> lines;
  for (int row = 0; row < rows; ++row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const uint32_t c = cell.chars[0];
      text.push_back(c == 0 ? ' ' : c < 0x80 ? static_cast<char>(c) : '?');
    }
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  return lines;
}

std::string PseudoTerminal::line(int row) const {
  return screen().at(static_cast<std::size_t>(row - 1));
}

std::pair<int, int> PseudoTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

termios PseudoTerminal::modes() const {
  termios modes{};
  if (::tcgetattr(slave_, &modes) != 0) fail("tcgetattr");
  return modes;
}

void PseudoTerminal::restoreInitialModes() const {
  if (::tcsetattr(slave_, TCSANOW, &initial_) != 0) fail("tcsetattr");
}

pid_t PseudoTerminal::foreground() const { return ::tcgetpgrp(master_); }

std::optional<int> PseudoTerminal::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (Clock::now() >= deadline) break;
    if (!pump(10ms)) ::usleep(2000);
  }
  settle(50ms);
  return status_;
}

void PseudoTerminal::hangUp() {
  ::close(master_);
  master_ = -1;
}

void PseudoTerminal::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
  vterm_set_size(vterm_, rows, columns);
}

std::string expandTabs(std::string_view text) {
  std::string laid;
  for (const char c : text) {
    if (c == '\t') {
      laid.append(8 - laid.size() % 8, ' ');
    } else {
      laid.push_back(c);
    }
  }
  return laid;
}

}  // namespace e2e
