// The terminal on POSIX: termios for key mode, held from start to end;
// pselect() to wait for keys and events: select() takes terminals on every
// system (macOS's poll() does not), and pselect() lets the events' signals
// in for the wait alone (signals_posix.h), so that one that comes just
// before it still ends it, with no descriptor of its own; VT sequences for
// clearing.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

#include "channels.h"
#include "charset_posix.h"
#include "signals_posix.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
namespace signals = posix_signals;

// The terminal's state for the whole process, in one place, since the
// signal handlers must reach it. What was found at start is written before
// any handler is installed, or with every signal held off; what the
// handlers change is sig_atomic_t.
struct PosixState {
  bool exists = false;        // a PosixChannels lives: there is one per process
  bool input = false;         // standard input is a terminal
  bool output = false;        // standard output is a terminal
  bool takesEscapes = false;  // ... that takes escape sequences (not TERM=dumb)
  // Where what is typed is echoed when standard output is not the
  // terminal: standard input's terminal, open for writing; -1 where it
  // cannot be written, and the terminal echoes by itself.
  int echo = -1;
  bool echoOpened = false;  // `echo` was opened for it, and is closed at the end
  termios found{};          // the modes as found: the only ones ever left behind
  termios keys{};           // found, without line editing and the terminal's echo
  // Whether `found` has been read, which happens only once the program is
  // in the foreground: until then there is no key mode to take.
  volatile std::sig_atomic_t modesKnown = 0;
  // Whether the program has put key mode on the terminal and not given it
  // back; changed by the handlers and, with them held off, at start and end.
  volatile std::sig_atomic_t holdsKeyMode = 0;
};
PosixState posix;

[[noreturn]] void fail(const char* channel) {
  throw ChannelFailure(channel, std::error_code(errno, std::generic_category()));
}

bool notReady() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Whether the program draws the echo of what is typed: on standard output,
// the terminal, or on standard input's terminal where it can write there.
bool drawsEcho() { return posix.output || posix.echo >= 0; }

// Waits until `fd` can give bytes (or take them, when `writing`), for a
// descriptor that someone who shares it left non-blocking: its flags are
// not ours to change. An interruption ends the wait too.
void awaitReady(int fd, bool writing) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(fd, &ready);
  ::select(fd + 1, writing ? nullptr : &ready, writing ? &ready : nullptr, nullptr, nullptr);
}

// Where the program stands on the keyboard's terminal.
enum class Standing {
  foreground,  // its process group is the one a shell gave the terminal to
  background,  // another job has the terminal
  gone,        // the terminal has gone (hung up), and its foreground with it
};

// Only the foreground may draw, read keys and read or set the modes (a
// job in the background that did would draw over the shell, or be stopped
// for it). A terminal that is not the program's controlling terminal has
// no foreground to respect; one that has gone answers with EIO.
Standing standing() {
  const pid_t owner = ::tcgetpgrp(STDIN_FILENO);
  if (owner >= 0) return owner == ::getpgrp() ? Standing::foreground : Standing::background;
  return errno == EIO ? Standing::gone : Standing::foreground;
}

// Puts key mode on, where the program may: again after a stop, since the
// shell may have put its own modes on meanwhile.
void takeKeyMode() {
  if (posix.modesKnown != 0 && standing() == Standing::foreground &&
      ::tcsetattr(STDIN_FILENO, TCSANOW, &posix.keys) == 0) {
    posix.holdsKeyMode = 1;
  }
}

// Puts the modes as found back, where the program holds key mode and may.
void giveBack() {
  if (posix.holdsKeyMode == 0 || standing() != Standing::foreground) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &posix.found);
  posix.holdsKeyMode = 0;
}

// Waits, stopped, until the program is in the foreground, where the shell's
// fg continues it. False where it never will be: the terminal has gone, or
// the system discarded the stop, as it does for an orphaned group, which
// no shell will ever bring to the foreground.
bool awaitForeground() {
  Standing now = standing();
  while (now == Standing::background) {
    const bool stopped = signals::stopForTheTerminal();
    now = standing();
    if (!stopped && now == Standing::background) return false;
  }
  return now == Standing::foreground;
}

enum class Ready { input, event, timedOut };

// Waits until standard input has a byte, an event comes, or `deadline`
// passes. An event is told first, so that its redraw comes before the keys
// typed after it.
Ready awaitInput(std::optional<Clock::time_point> deadline) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  timespec wait{};
  if (deadline) {
    const auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
    const auto nano = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    wait.tv_sec = static_cast<decltype(wait.tv_sec)>(nano / 1'000'000'000);
    wait.tv_nsec = static_cast<decltype(wait.tv_nsec)>(nano % 1'000'000'000);
  }
  const int ready = ::pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr,
                              deadline ? &wait : nullptr, &signals::waitMask());
  if (ready < 0) {
    if (errno != EINTR) fail("standard input");
    return Ready::event;  // a signal: maybe one that leaves an event
  }
  if (ready == 0) return Ready::timedOut;
  return Ready::input;
}

// Writes to `fd`, the terminal or file of `channel`, waiting where it is
// not ready. Returns what it took, or 0 where it is a terminal that has
// gone (hung up).
std::size_t put(int fd, const char* channel, bool terminal, const char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written > 0) return static_cast<std::size_t>(written);
    if (written < 0 && notReady()) {
      awaitReady(fd, true);
    } else if (written < 0 && errno == EIO && terminal) {
      return 0;
    } else if (written == 0 || errno != EINTR) {
      if (written == 0) errno = EIO;
      fail(channel);
    }
  }
}

bool dumbTerminal() {
  const char* type = std::getenv("TERM");
  return type != nullptr && std::strcmp(type, "dumb") == 0;
}

// Whether standard input and standard output are the one terminal, which
// then answers on the one what is asked on the other.
bool sameTerminal() {
  struct stat input {};
  struct stat output {};
  return ::fstat(STDIN_FILENO, &input) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         S_ISCHR(input.st_mode) && input.st_rdev == output.st_rdev;
}

// What a standard descriptor is.
enum class Device {
  other,     // a file, a pipe, or a device that is no terminal
  terminal,  // a terminal
  gone,      // a terminal that has gone (hung up): its queries fail with EIO
};

Device deviceOf(int fd) {
  termios modes{};
  if (::tcgetattr(fd, &modes) == 0) return Device::terminal;
  return errno == EIO ? Device::gone : Device::other;
}

// Finds where the echo goes when standard output is not the terminal:
// standard input itself where it is open for writing; else (`< /dev/tty`
// opens it read-only) its terminal opened for writing: the controlling
// terminal as /dev/tty, which opens whoever owns its device, another by
// its name. None where it does not open (no descriptor is left).
void openEcho() {
  const int mode = ::fcntl(STDIN_FILENO, F_GETFL);
  if (mode >= 0 && (mode & O_ACCMODE) != O_RDONLY) {
    posix.echo = STDIN_FILENO;
    return;
  }
  const char* device = ::tcgetsid(STDIN_FILENO) >= 0 ? "/dev/tty" : ::ttyname(STDIN_FILENO);
  if (device != nullptr) posix.echo = ::open(device, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  posix.echoOpened = posix.echo >= 0;
}

// The echo of what is typed when standard output is not the terminal: it
// goes to standard input's own terminal, as the terminal would echo it.
class InputEcho final : public Sink {
 public:
  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    const std::size_t taken = put(posix.echo, "standard input", true, bytes, count);
    return static_cast<std::ptrdiff_t>(taken == 0 ? count : taken);  // gone: nobody sees it
  }
};

class PosixChannels final : public Channels {
 public:
  PosixChannels() {
    assert(!posix.exists && "one Channels per process");
    posix.exists = true;
    posix.modesKnown = 0;
    const Device in = deviceOf(STDIN_FILENO);
    const Device out = deviceOf(STDOUT_FILENO);
    if (in == Device::gone || out == Device::gone) {
      markGone();  // nobody will ever type, or see it
      return;
    }
    posix.output = out == Device::terminal;
    posix.takesEscapes = posix.output && !dumbTerminal();
    posix.input = in == Device::terminal;
    if (!posix.input) return;
    if (!posix.output) openEcho();
    signals::install({takeKeyMode, giveBack});
    // Started in the background: the modes found now are whoever holds
    // the terminal's (a shell's line editor), not the user's.
    if (!awaitForeground() || !readModes()) {
      markGone();  // nobody will ever see it
      return;
    }
    // A terminal opened write-only as standard input fails its reads; the
    // wait before each read would not see that until a key came. Read in
    // the foreground, where a job's read of its terminal is no stop.
    char none = 0;
    if (::read(STDIN_FILENO, &none, 0) < 0) unreadable_ = errno;
  }

  ~PosixChannels() override {
    if (posix.input) {
      signals::hold(true);
      const int lost = giveBackTyped();  // before the echo comes back, as if never read
      giveBack();
      signals::restore();
      if (lost != 0) {
        // Never silent, though the session itself went well.
        const ChannelFailure failure("the keys typed after the last, for whoever reads next",
                                     std::error_code(lost, std::generic_category()));
        std::cerr << "quadrato: " << failure.describe() << '\n';
      }
    }
    if (posix.echoOpened) ::close(posix.echo);
    posix.echo = -1;
    posix.echoOpened = false;
    posix.exists = false;
  }

  [[nodiscard]] Input input() const override { return posix.input ? Input::keys : Input::stream; }

  [[nodiscard]] std::string_view clearBytes() const override {
    // Home, erase the screen, erase the scrollback.
    return posix.takesEscapes ? "\x1b[H\x1b[2J\x1b[3J" : formFeed;
  }

  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, bytes, count);
      if (got >= 0) return got;
      if (notReady()) {
        awaitReady(STDIN_FILENO, false);
      } else if (errno != EINTR) {
        fail("standard input");
      }
    }
  }

  Typed next(std::optional<std::chrono::milliseconds> timeout) override {
    if (unreadable_ != 0) {
      errno = unreadable_;
      fail("standard input");
    }
    // What a burst left comes first: it was typed before any event now.
    if (typedAt_ < typedEnd_) return {Typed::Kind::key, typed_[typedAt_++]};
    std::optional<Clock::time_point> deadline;
    if (timeout) deadline = Clock::now() + *timeout;
    for (;;) {
      // The events' signals are held off here, so none is told too late.
      const unsigned taken = signals::takeEvents();
      if ((taken & signals::resumed) != 0) {
        // Continued in the background (bg): nothing is drawn until fg.
        if (awaitForeground()) return {Typed::Kind::resumed};
        markGone();
        return {Typed::Kind::endOfInput};
      }
      if ((taken & signals::resized) != 0) return {Typed::Kind::resized};
      const Ready ready = awaitInput(deadline);
      if (ready == Ready::timedOut) return {Typed::Kind::timedOut};
      if (ready == Ready::event) continue;
      const ssize_t got = ::read(STDIN_FILENO, typed_.data(), bursts_ ? typed_.size() : 1);
      if (got > 0) {
        typedAt_ = 1;
        typedEnd_ = static_cast<std::size_t>(got);
        return {Typed::Kind::key, typed_[0]};
      }
      if (got == 0 || errno == EIO) return {Typed::Kind::endOfInput};  // the terminal has gone
      if (errno != EINTR && !notReady()) fail("standard input");
    }
  }

  void readInBursts(bool bursts) override { bursts_ = bursts; }

  [[nodiscard]] bool hasTyped() const override { return typedAt_ < typedEnd_; }

  [[nodiscard]] LineSettings lineSettings() const override {
    const auto key = [](cc_t c) { return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c); };
    const cc_t* keys = posix.found.c_cc;
    const tcflag_t flags = posix.found.c_lflag;
    const bool canEcho = drawsEcho();
    LineSettings settings;
    settings.erase = key(keys[VERASE]);
    settings.kill = key(keys[VKILL]);
    settings.endOfFile = key(keys[VEOF]);
    settings.wordErase = key(keys[VWERASE]);
    settings.literalNext = key(keys[VLNEXT]);
    settings.reprint = key(keys[VREPRINT]);
    settings.echo = (flags & ECHO) != 0 && canEcho;
    settings.echoControl = (flags & ECHOCTL) != 0;
    settings.echoNewline = (flags & ECHONL) != 0 && canEcho;
    settings.takesEscapes = canEcho && !dumbTerminal();
    settings.answersPositions = posix.takesEscapes && sameTerminal();
    settings.charset = charset_.get();
    return settings;
  }

  [[nodiscard]] int width() const override {
    winsize size{};
    const int fd = posix.output ? STDOUT_FILENO : STDIN_FILENO;
    return ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  }

  Sink* echoSink() override { return posix.echo >= 0 ? &inputEcho_ : nullptr; }

  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    if (gone()) return static_cast<std::ptrdiff_t>(count);  // nobody sees it
    const std::size_t taken = put(STDOUT_FILENO, "standard output", posix.output, bytes, count);
    if (taken > 0) return static_cast<std::ptrdiff_t>(taken);
    // The terminal has gone: nobody sees the output, and the next read ends
    // the session.
    markGone();
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  // Reads the modes found, once in the foreground, and takes key mode from
  // them. False where the terminal has gone meanwhile.
  static bool readModes() {
    termios found{};
    if (::tcgetattr(STDIN_FILENO, &found) != 0) {
      if (errno == EIO) return false;
      fail("standard input");
    }
    signals::hold(true);
    (void)signals::takeEvents();  // the page is drawn first anyway
    posix.found = found;
    posix.keys = found;
    // Where the program cannot draw the echo, the terminal keeps its own.
    const tcflag_t echo = drawsEcho() ? ECHO : 0;
    posix.keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | echo | ECHONL | IEXTEN);
    posix.keys.c_cc[VMIN] = 1;
    posix.keys.c_cc[VTIME] = 0;
    posix.modesKnown = 1;
    takeKeyMode();
    signals::hold(false);
    return true;
  }

  // What a burst read took beyond the program's last key goes back into the
  // terminal's input, for whoever reads next (the shell), where the system
  // lets a program do that (TIOCSTI). Returns 0, or why it could not.
  int giveBackTyped() {
#ifdef TIOCSTI
    while (typedAt_ < typedEnd_ && ::ioctl(STDIN_FILENO, TIOCSTI, &typed_[typedAt_]) == 0) {
      ++typedAt_;
    }
    return typedAt_ == typedEnd_ ? 0 : errno;
#else
    return typedAt_ == typedEnd_ ? 0 : ENOTSUP;
#endif
  }

  int unreadable_ = 0;  // why standard input, a terminal, cannot be read
  // The bytes the last read took; those from typedAt_ to typedEnd_ are not
  // given yet.
  std::array<char, 4096> typed_{};
  std::size_t typedAt_ = 0;
  std::size_t typedEnd_ = 0;
  bool bursts_ = false;  // a read takes every byte waiting, not one
  // The terminal's character set, where the locale's is not UTF-8.
  std::unique_ptr<Charset> charset_ = localeCharset();
  InputEcho inputEcho_;
};

}  // namespace

std::unique_ptr<Channels> openChannels() { return std::make_unique<PosixChannels>(); }

}  // namespace console
