// The terminal on POSIX: termios for key mode, held from start to end;
// select() to wait for keys and events, since it takes terminals on every
// system (macOS's poll() does not); VT sequences for clearing; and signal
// handlers that give the terminal back and take it again.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "channels.h"
#include "charset_posix.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

// Every signal whose default action ends the program, which may hold the
// terminal in key mode; the real-time signals are added to them at start.
// Names that not every system has are taken where they exist.
constexpr int endingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGUSR1,   SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// A signal the terminal handles, with the action it found and puts back.
struct Handled {
  int signal = 0;
  struct sigaction previous {};
};

constexpr unsigned resumed = 1;  // an event: continued after a stop
constexpr unsigned resized = 2;  // an event: the window changed size
static_assert(std::atomic<unsigned>::is_always_lock_free, "safe in a signal handler");

// The terminal's state for the whole process, in one place, since the
// signal handlers must reach it. What was found at start is written before
// any handler is installed, or with every signal held off; what the
// handlers change is lock-free or sig_atomic_t.
struct PosixState {
  bool exists = false;        // a PosixChannels lives: there is one per process
  bool input = false;         // standard input is a terminal
  bool output = false;        // standard output is a terminal
  bool takesEscapes = false;  // ... that takes escape sequences (not TERM=dumb)
  bool echoToInput = false;   // echo goes to standard input's terminal, open for writing
  termios found{};            // the modes as found: the only ones ever left behind
  termios keys{};             // found, without line editing and echo
  // Whether `found` has been read, which happens only once the program is
  // in the foreground: until then there is no key mode to take.
  volatile std::sig_atomic_t modesKnown = 0;
  // Whether the program has put key mode on the terminal and not given it
  // back; changed by the handlers and, with them held off, at start and end.
  volatile std::sig_atomic_t holdsKeyMode = 0;
  // Events not taken yet (resumed, resized), set by the handlers and taken
  // by next without holding any signal off.
  std::atomic<unsigned> events{0};
  // A pipe that the handlers write to, so that a wait for input ends at
  // once for an event that comes just before it; -1 where there is none.
  int wakeRead = -1;
  int wakeWrite = -1;
  std::array<Handled, 128> handled{};  // the signals handled, each with its action found
  std::size_t handledCount = 0;        // of them in use
  struct sigaction suspendAction {};   // Ctrl+Z's, put back after each stop
  sigset_t handledSignals{};           // all handled signals, held off in each handler
  sigset_t heldMask{};                 // the mask that holding signals off replaced
};
PosixState posix;

[[noreturn]] void fail(const char* channel) {
  throw ChannelFailure(channel, std::error_code(errno, std::generic_category()));
}

bool notReady() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Waits until `fd` can give bytes (or take them, when `writing`), for a
// descriptor that someone who shares it left non-blocking: its flags are
// not ours to change. An interruption ends the wait too.
void awaitReady(int fd, bool writing) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(fd, &ready);
  ::select(fd + 1, writing ? nullptr : &ready, writing ? &ready : nullptr, nullptr, nullptr);
}

// Whether the program's process group is the keyboard's foreground, the
// job that a shell has given the terminal to: only it may draw, read keys
// and read or set the modes (a job in the background that did would draw
// over the shell, or be stopped for it). A terminal that is not the
// program's controlling terminal has no foreground to respect.
bool inForeground() {
  const pid_t owner = ::tcgetpgrp(STDIN_FILENO);
  return owner < 0 || owner == ::getpgrp();
}

// Puts key mode on, where the program may: again after a stop, since the
// shell may have put its own modes on meanwhile.
void takeKeyMode() {
  if (posix.modesKnown != 0 && inForeground() &&
      ::tcsetattr(STDIN_FILENO, TCSANOW, &posix.keys) == 0) {
    posix.holdsKeyMode = 1;
  }
}

// Puts the modes as found back, where the program holds key mode and may.
void giveBack() {
  if (posix.holdsKeyMode == 0 || !inForeground()) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &posix.found);
  posix.holdsKeyMode = 0;
}

void wake(unsigned event) {
  posix.events.fetch_or(event);
  const char byte = 0;
  if (posix.wakeWrite >= 0) (void)!::write(posix.wakeWrite, &byte, 1);
}

// Puts the terminal back, then lets the signal's default action end the
// program, so whoever started it sees how it ended. SA_RESETHAND has
// already made that action current; the signal is blocked until return.
void onEndingSignal(int signal) {
  giveBack();
  ::raise(signal);
}

// Ctrl+Z: hands the shell the terminal as it was found and stops. Where no
// shell can stop the program (its process group is orphaned, as under
// tmux or ssh), the system discards the stop at once; either way key mode
// is taken back and the screen redrawn after it.
void onSuspend(int /*signal*/) {
  const int savedErrno = errno;
  giveBack();

  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  sigset_t suspend;
  ::sigemptyset(&suspend);
  ::sigaddset(&suspend, SIGTSTP);
  ::kill(::getpid(), SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until resumed
  ::sigprocmask(SIG_BLOCK, &suspend, nullptr);
  ::sigaction(SIGTSTP, &posix.suspendAction, nullptr);

  takeKeyMode();
  wake(resumed);
  errno = savedErrno;
}

// Resumed from any stop (Ctrl+Z, SIGSTOP, a debugger): the shell may have
// put its own modes on the terminal meanwhile, so key mode is taken back,
// and the screen, which the shell wrote over, is redrawn.
void onContinue(int /*signal*/) {
  const int savedErrno = errno;
  takeKeyMode();
  wake(resumed);
  errno = savedErrno;
}

void onResize(int /*signal*/) {
  const int savedErrno = errno;
  wake(resized);
  errno = savedErrno;
}

// Installs `action` for `signal` unless the signal was ignored when the
// program started (as under nohup), which is then respected.
void install(int signal, const struct sigaction& action) {
  if (posix.handledCount == posix.handled.size()) return;
  Handled& entry = posix.handled[posix.handledCount];
  if (::sigaction(signal, nullptr, &entry.previous) != 0) return;
  if (entry.previous.sa_handler == SIG_IGN) return;
  entry.signal = signal;
  ::sigaction(signal, &action, nullptr);
  ++posix.handledCount;
}

void installHandlers() {
  ::sigemptyset(&posix.handledSignals);
  ::sigaddset(&posix.handledSignals, SIGTSTP);
  ::sigaddset(&posix.handledSignals, SIGCONT);
  ::sigaddset(&posix.handledSignals, SIGWINCH);
  for (const int signal : endingSignals) ::sigaddset(&posix.handledSignals, signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    ::sigaddset(&posix.handledSignals, signal);
#endif

  struct sigaction ending {};
  ending.sa_handler = onEndingSignal;
  ending.sa_mask = posix.handledSignals;
  ending.sa_flags = SA_RESETHAND;
  for (const int signal : endingSignals) install(signal, ending);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, ending);
#endif
  posix.suspendAction.sa_handler = onSuspend;
  posix.suspendAction.sa_mask = posix.handledSignals;
  install(SIGTSTP, posix.suspendAction);
  struct sigaction resume {};
  resume.sa_handler = onContinue;
  resume.sa_mask = posix.handledSignals;
  install(SIGCONT, resume);
  struct sigaction resize {};
  resize.sa_handler = onResize;
  resize.sa_mask = posix.handledSignals;
  install(SIGWINCH, resize);
}

void restoreHandlers() {
  for (std::size_t i = 0; i < posix.handledCount; ++i) {
    ::sigaction(posix.handled[i].signal, &posix.handled[i].previous, nullptr);
  }
  posix.handledCount = 0;
}

// The wake-up pipe, both ends non-blocking and closed on exec; none where
// its descriptors would not fit in a select() set.
bool openWakePipe() {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  if (ends[0] >= FD_SETSIZE || ends[1] >= FD_SETSIZE) {
    ::close(ends[0]);
    ::close(ends[1]);
    return true;  // a signal still interrupts every wait
  }
  for (const int fd : ends) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  posix.wakeRead = ends[0];
  posix.wakeWrite = ends[1];
  return true;
}

void closeWakePipe() {
  for (int* fd : {&posix.wakeRead, &posix.wakeWrite}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void drainWakePipe() {
  char bytes[64];
  while (::read(posix.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

// Waits, stopped, until the program is in the foreground: as job-control
// shells do in the background, it stops its own process group (SIGTTIN),
// and the shell's fg continues it. False where the system discards that
// stop, as it does for an orphaned group, which no shell will ever bring
// to the foreground.
bool awaitForeground() {
  while (!inForeground()) {
    posix.events.fetch_and(~resumed);
    ::kill(0, SIGTTIN);  // stops here, until continued
    if ((posix.events.load() & resumed) == 0 && !inForeground()) return false;  // never stopped
  }
  return true;
}

enum class Ready { input, event, timedOut };

// Waits until standard input has a byte, an event comes, or `deadline`
// passes. An event is told first, so that its redraw comes before the keys
// typed after it.
Ready awaitInput(std::optional<Clock::time_point> deadline) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  if (posix.wakeRead >= 0) FD_SET(posix.wakeRead, &readable);
  timeval wait{};
  if (deadline) {
    const auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    wait.tv_sec = static_cast<decltype(wait.tv_sec)>(micro / 1'000'000);
    wait.tv_usec = static_cast<decltype(wait.tv_usec)>(micro % 1'000'000);
  }
  const int ready = ::select(std::max(STDIN_FILENO, posix.wakeRead) + 1, &readable, nullptr,
                             nullptr, deadline ? &wait : nullptr);
  if (ready < 0) {
    if (errno != EINTR) fail("standard input");
    return Ready::event;  // a signal: maybe one that leaves an event
  }
  if (ready == 0) return Ready::timedOut;
  if (posix.wakeRead >= 0 && FD_ISSET(posix.wakeRead, &readable)) {
    drainWakePipe();
    return Ready::event;
  }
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

bool openForWriting(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// The echo of what is typed when standard output is not the terminal: it
// goes to standard input's own terminal, as the terminal would echo it.
class InputEcho final : public Sink {
 public:
  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    const std::size_t taken = put(STDIN_FILENO, "standard input", true, bytes, count);
    return static_cast<std::ptrdiff_t>(taken == 0 ? count : taken);  // gone: nobody sees it
  }
};

class PosixChannels final : public Channels {
 public:
  PosixChannels() {
    assert(!posix.exists && "one terminal per process");
    posix.exists = true;
    posix.events.store(0);
    posix.modesKnown = 0;
    posix.output = ::isatty(STDOUT_FILENO) == 1;
    posix.takesEscapes = posix.output && !dumbTerminal();
    termios modes{};
    posix.input = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &modes) == 0;
    if (!posix.input) return;
    // A terminal opened write-only as standard input fails its reads; the
    // wait before each read would not see that until a key came.
    char none = 0;
    if (::read(STDIN_FILENO, &none, 0) < 0) unreadable_ = errno;
    posix.echoToInput = !posix.output && openForWriting(STDIN_FILENO);
    if (!openWakePipe()) fail("standard input");
    holdSignals(true);
    installHandlers();
    holdSignals(false);
    // Started in the background: the modes found now are whoever holds
    // the terminal's (a shell's line editor), not the user's.
    if (!awaitForeground()) {
      markGone();  // nobody will ever see it
      return;
    }
    posix.events.store(0);  // the page is drawn first anyway
    holdSignals(true);
    if (::tcgetattr(STDIN_FILENO, &posix.found) != 0) fail("standard input");
    posix.keys = posix.found;
    posix.keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    posix.keys.c_cc[VMIN] = 1;
    posix.keys.c_cc[VTIME] = 0;
    posix.modesKnown = 1;
    takeKeyMode();
    holdSignals(false);
  }

  ~PosixChannels() override {
    if (posix.input) {
      holdSignals(true);
      giveBack();
      restoreHandlers();
      holdSignals(false);
      closeWakePipe();
    }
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
    std::optional<Clock::time_point> deadline;
    if (timeout) deadline = Clock::now() + *timeout;
    for (;;) {
      const unsigned taken = posix.events.exchange(0);
      if ((taken & resumed) != 0) {
        // Continued in the background (bg): nothing is drawn until fg.
        if (awaitForeground()) return {Typed::Kind::resumed};
        markGone();
        return {Typed::Kind::endOfInput};
      }
      if ((taken & resized) != 0) return {Typed::Kind::resized};
      const Ready ready = awaitInput(deadline);
      if (ready == Ready::timedOut) return {Typed::Kind::timedOut};
      if (ready == Ready::event) continue;
      char byte = 0;
      const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
      if (got == 1) return {Typed::Kind::key, byte};
      if (got == 0 || errno == EIO) return {Typed::Kind::endOfInput};  // the terminal has gone
      if (errno != EINTR && !notReady()) fail("standard input");
    }
  }

  [[nodiscard]] LineSettings lineSettings() const override {
    const auto key = [](cc_t c) { return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c); };
    const cc_t* keys = posix.found.c_cc;
    const tcflag_t flags = posix.found.c_lflag;
    const bool canEcho = posix.output || posix.echoToInput;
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

  Sink* echoSink() override { return posix.echoToInput ? &inputEcho_ : nullptr; }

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
  // Holds every signal off, or lets them in again as they were.
  static void holdSignals(bool hold) {
    if (hold) {
      sigset_t all;
      ::sigfillset(&all);
      ::sigprocmask(SIG_BLOCK, &all, &posix.heldMask);
    } else {
      ::sigprocmask(SIG_SETMASK, &posix.heldMask, nullptr);
    }
  }

  int unreadable_ = 0;  // why standard input, a terminal, cannot be read
  // The terminal's character set, where the locale's is not UTF-8.
  std::unique_ptr<Charset> charset_ = localeCharset();
  InputEcho inputEcho_;
};

}  // namespace

std::unique_ptr<Channels> openChannels() { return std::make_unique<PosixChannels>(); }

}  // namespace console
