#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// In a child: a session of its own, whose controlling terminal is `slave`
// where `controlling`; `slave` becomes its standard input, output and
// error.
void becomeSessionOn(int slave, bool controlling) {
  ::setsid();
  if (controlling) ::ioctl(slave, TIOCSCTTY, 0);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
  if (slave > STDERR_FILENO) ::close(slave);
}

// In a child: standard input opened on the terminal again with `mode`,
// and standard output sent to `file`, where they are given.
void reopenStandard(int mode, const std::string& file) {
  if (mode != O_RDWR) {
    // Never the session's controlling terminal, where it has none.
    const int input = ::open(::ttyname(STDOUT_FILENO), mode | O_NOCTTY);
    ::dup2(input, STDIN_FILENO);
    ::close(input);
  }
  if (!file.empty()) {
    const int output = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(output, STDOUT_FILENO);
    ::close(output);
  }
}

// `text` as the terminal's output takes it: a carriage return before each
// line feed.
std::string asTheTerminalOutputs(std::string_view text) {
  std::string sent;
  for (const char c : text) {
    if (c == '\n') sent += '\r';
    sent += c;
  }
  return sent;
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

PseudoTerminal::PseudoTerminal(const std::vector<std::string>& command, const Options& options)
    : emulator_(options.rows, options.columns) {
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
  size.ws_col = static_cast<unsigned short>(options.reportedColumns.value_or(options.columns));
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

  idleKnown_ = !windowsBuild() && processStatesKnown();
  if (options.outputPiped) openPipe();
  if (options.goneBeforeStart) hangUp();

  pid_ = ::fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    if (master_ >= 0) ::close(master_);
    becomeSessionOn(slave_, options.controlling);
    if (options.nonBlocking)
      ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    reopenStandard(options.inputMode, options.outputFile);
    if (pipeWriter_ >= 0) ::dup2(pipeWriter_, STDOUT_FILENO);
    ChildSetup setup{options.ignoreHangup, false, options.type ? options.type->c_str() : nullptr,
                     !options.type};
    setup.openFiles = options.openFiles;
    exec(command, setup);
  }
}

void PseudoTerminal::openPipe() {
  int ends[2];
  if (::pipe(ends) != 0) fail("pipe");
  for (const int fd : ends) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
#ifdef F_SETPIPE_SZ
  ::fcntl(ends[1], F_SETPIPE_SZ, 4096);  // the least room, for the least filler; where it may
#endif
  pipe_ = ends[0];
  pipeWriter_ = ends[1];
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
  for (const int fd : {master_, slave_, pipe_, pipeWriter_}) {
    if (fd >= 0) ::close(fd);
  }
}

void PseudoTerminal::type(std::string_view keys) const { writeAll(master_, keys); }

bool PseudoTerminal::pump(std::chrono::milliseconds timeout) {
  const int piped = held_ ? -1 : pipe_;
  if (master_ < 0 && piped < 0) return false;
  pollfd ready[] = {{master_, POLLIN, 0}, {piped, POLLIN, 0}};
  if (::poll(ready, 2, static_cast<int>(timeout.count())) <= 0) return false;
  char bytes[4096];
  const ssize_t got = ready[0].revents != 0 ? ::read(master_, bytes, sizeof bytes) : 0;
  if (got > 0) show(std::string_view(bytes, static_cast<std::size_t>(got)));
  return showPiped() || got > 0;
}

bool PseudoTerminal::showPiped() {
  if (pipe_ < 0 || held_) return false;
  bool any = false;
  char bytes[4096];
  for (ssize_t got = 0; (got = ::read(pipe_, bytes, sizeof bytes)) > 0;) {
    std::string_view text(bytes, static_cast<std::size_t>(got));
    const std::size_t dropped = std::min(filler_, text.size());
    filler_ -= dropped;
    text.remove_prefix(dropped);
    show(asTheTerminalOutputs(text));
    any = true;
  }
  return any;
}

void PseudoTerminal::show(std::string_view bytes) {
  output_.append(bytes);
  emulator_.write(bytes);
  // The terminal answers what it was asked, as soon as it shows it.
  if (const std::string answers = emulator_.answers(); !answers.empty()) writeAll(master_, answers);
  lastOutput_ = Clock::now();
}

bool PseudoTerminal::holdOutput() {
  showPiped();
  // A description of its own, non-blocking, so that filling stops where the
  // pipe is full; the command's own description stays as it was.
  const std::string writer = "/proc/self/fd/" + std::to_string(pipeWriter_);
  const int fill = ::open(writer.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fill < 0) return false;
  held_ = true;
  // Pages while they fit, then bytes, to the last one that fits.
  const std::string page(4096, '\0');
  for (const std::size_t size : {page.size(), std::size_t{1}}) {
    for (ssize_t put = 0; (put = ::write(fill, page.data(), size)) > 0;) {
      filler_ += static_cast<std::size_t>(put);
    }
  }
  ::close(fill);
  return true;
}

bool PseudoTerminal::releaseOutput() {
  held_ = false;
  const auto deadline = Clock::now() + patience;
  watchFromNow();
  while (!idleFor(50ms)) {
    if (Clock::now() >= deadline || ended()) return false;
    pollfd ready{pipe_, POLLIN, 0};
    ::poll(&ready, 1, 10);
    showPiped();
  }
  return true;
}

bool PseudoTerminal::ended() {
  if (status_) return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = status;
  return true;
}

bool PseudoTerminal::idleFor(std::chrono::milliseconds quiet) {
  constexpr auto sampleGap = 20ms;
  const auto now = Clock::now();
  if (!idleKnown_ || now - lastOutput_ < sampleGap) return false;
  if (now - lastSample_ >= sampleGap) {
    lastSample_ = now;
    auto sample = sessionSnapshot(pid_);  // the command leads a session of its own
    if (!sample || !sample->still || sample != sample_) {
      sample_ = sample && sample->still ? std::move(sample) : std::nullopt;
      stillSince_ = now;
      return false;
    }
  }
  return sample_ && now - std::max(stillSince_, lastOutput_) >= quiet;
}

void PseudoTerminal::watchFromNow() {
  stillSince_ = Clock::now();
  sample_.reset();
}

bool PseudoTerminal::waitUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  watchFromNow();
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    if (ended() || idleFor(hopeless)) {
      settle(50ms);
      return done();
    }
    pump(20ms);
  }
  return true;
}

bool PseudoTerminal::waitIdle(std::chrono::milliseconds quiet) {
  if (!idleKnown_) {
    settle();  // assumed, once the output has stopped
    return true;
  }
  const auto deadline = Clock::now() + patience;
  watchFromNow();
  while (!idleFor(quiet)) {
    if (Clock::now() >= deadline || ended()) return false;
    pump(10ms);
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

std::vector<std::string> PseudoTerminal::screen() const { return emulator_.lines(); }

Rendering render(std::string_view bytes, int rows, int columns) {
  emulation::Emulator emulator(rows, columns);
  std::string sent;
  for (const char c : bytes) {
    if (c == '\n') sent += '\r';
    sent += c;
  }
  emulator.write(sent);
  return {emulator.lines(), emulator.cursor()};
}

std::string PseudoTerminal::line(int row) const {
  return screen().at(static_cast<std::size_t>(row - 1));
}

std::pair<int, int> PseudoTerminal::cursor() const { return emulator_.cursor(); }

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
  watchFromNow();
  while (!ended()) {
    // Asleep in its wait, with nothing more to write, it will not exit.
    if (Clock::now() >= deadline || idleFor(hopeless)) break;
    if (!pump(10ms)) ::usleep(2000);
  }
  settle(50ms);
  return status_;
}

void PseudoTerminal::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PseudoTerminal::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
  emulator_.resize(rows, columns);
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
