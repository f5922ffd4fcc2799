// The terminal on POSIX: termios for single keys, VT sequences for
// clearing, and signal handlers that put the terminal back and wake the
// program for redraws.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "terminal.h"

namespace console {
namespace {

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

// Written only before any handler is installed, so handlers may read it.
struct Modes {
  bool input = false;   // standard input is a terminal
  bool output = false;  // standard output is a terminal
  bool screen = false;  // ... that takes escape sequences (not TERM=dumb)
  termios original{};   // as found; the only mode ever left behind
  termios keyMode{};    // original without line buffering and echo
};
Modes terminal;

// Whether key mode is in force; changed with the handled signals blocked,
// so a handler always sees it match the terminal.
volatile std::sig_atomic_t inKeyMode = 0;
// Events not taken yet (Terminal::resumed, Terminal::resized). Lock-free,
// so that handlers may set them and takeEvents take them without holding
// any signal off.
std::atomic<unsigned> events{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "safe in a signal handler");
// A pipe that the handlers write to, so that a wait for input ends at once
// for an event that comes just before it.
int wakeRead = -1;
int wakeWrite = -1;

// A signal the terminal handles, with the action it found and puts back.
struct Handled {
  int signal = 0;
  struct sigaction previous {};
};
std::array<Handled, 128> handled{};
std::size_t handledCount = 0;
struct sigaction suspendAction {};
sigset_t handledSignals;
bool terminalExists = false;

[[noreturn]] void fail(const char* channel) {
  throw ChannelFailure(channel, std::error_code(errno, std::generic_category()));
}

bool notReady() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Waits until `fd` can take or give bytes, for a descriptor that someone
// who shares it left non-blocking. Its flags are not ours to change.
void awaitReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  ::poll(&ready, 1, -1);
}

void applyMode(const termios& mode) { ::tcsetattr(STDIN_FILENO, TCSANOW, &mode); }

void wake(unsigned event) {
  events.fetch_or(event);
  const char byte = 0;
  if (wakeWrite >= 0) (void)!::write(wakeWrite, &byte, 1);
}

// Puts the terminal back, then lets the signal's default action end the
// program, so whoever started it sees how it ended. SA_RESETHAND has
// already made that action current; the signal is blocked until return.
void onEndingSignal(int signal) {
  applyMode(terminal.original);
  ::raise(signal);
}

// Ctrl+Z: hands the shell the terminal as it was found and stops. The
// resume comes through onContinue, as after any other stop.
void onSuspend(int /*signal*/) {
  const int savedErrno = errno;
  if (inKeyMode != 0) applyMode(terminal.original);

  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  sigset_t suspend;
  ::sigemptyset(&suspend);
  ::sigaddset(&suspend, SIGTSTP);
  ::kill(::getpid(), SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until resumed
  ::sigprocmask(SIG_BLOCK, &suspend, nullptr);
  ::sigaction(SIGTSTP, &suspendAction, nullptr);
  errno = savedErrno;
}

// Resumed from any stop (Ctrl+Z, SIGSTOP, a debugger): the shell may have
// put its own modes on the terminal meanwhile, so the program's mode is
// taken back, and the screen, which the shell wrote over, is redrawn.
void onContinue(int /*signal*/) {
  const int savedErrno = errno;
  applyMode(inKeyMode != 0 ? terminal.keyMode : terminal.original);
  wake(Terminal::resumed);
  errno = savedErrno;
}

void onResize(int /*signal*/) {
  const int savedErrno = errno;
  wake(Terminal::resized);
  errno = savedErrno;
}

// Installs `action` for `signal` unless the signal was ignored when the
// program started (as under nohup), which is then respected.
void install(int signal, const struct sigaction& action) {
  if (handledCount == handled.size()) return;
  Handled& entry = handled[handledCount];
  if (::sigaction(signal, nullptr, &entry.previous) != 0) return;
  if (entry.previous.sa_handler == SIG_IGN) return;
  entry.signal = signal;
  ::sigaction(signal, &action, nullptr);
  ++handledCount;
}

void installHandlers() {
  ::sigemptyset(&handledSignals);
  ::sigaddset(&handledSignals, SIGTSTP);
  ::sigaddset(&handledSignals, SIGCONT);
  ::sigaddset(&handledSignals, SIGWINCH);
  for (const int signal : endingSignals) ::sigaddset(&handledSignals, signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) ::sigaddset(&handledSignals, signal);
#endif

  struct sigaction ending {};
  ending.sa_handler = onEndingSignal;
  ending.sa_mask = handledSignals;
  ending.sa_flags = SA_RESETHAND;
  for (const int signal : endingSignals) install(signal, ending);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, ending);
#endif
  // No SA_RESTART: a read interrupted by a stop or a resize returns, so the
  // screen can be redrawn.
  suspendAction.sa_handler = onSuspend;
  suspendAction.sa_mask = handledSignals;
  install(SIGTSTP, suspendAction);
  struct sigaction resume {};
  resume.sa_handler = onContinue;
  resume.sa_mask = handledSignals;
  install(SIGCONT, resume);
  struct sigaction resize {};
  resize.sa_handler = onResize;
  resize.sa_mask = handledSignals;
  install(SIGWINCH, resize);
}

void restoreHandlers() {
  for (std::size_t i = 0; i < handledCount; ++i) {
    ::sigaction(handled[i].signal, &handled[i].previous, nullptr);
  }
  handledCount = 0;
}

// The wake-up pipe, both ends non-blocking and closed on exec.
bool openWakePipe() {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  for (const int fd : ends) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
  return true;
}

void closeWakePipe() {
  for (int* fd : {&wakeRead, &wakeWrite}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void drainWakePipe() {
  char bytes[64];
  while (::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

// Waits until standard input has bytes, or an event comes; true for input.
bool awaitInputOrEvent() {
  pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  for (;;) {
    if (events.load() != 0) return false;
    if (::poll(ready, 2, -1) < 0) {
      if (errno != EINTR) fail("standard input");
      continue;
    }
    if (ready[1].revents != 0) drainWakePipe();
    if (ready[0].revents != 0) return true;
  }
}

bool dumbTerminal() {
  const char* type = std::getenv("TERM");
  return type != nullptr && std::strcmp(type, "dumb") == 0;
}

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal() {
    assert(!terminalExists && "one terminal per process");
    terminalExists = true;
    events.store(0);
    terminal.output = ::isatty(STDOUT_FILENO) == 1;
    terminal.screen = terminal.output && !dumbTerminal();
    terminal.input =
        ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &terminal.original) == 0;
    if (!terminal.input) return;
    // A terminal opened write-only as standard input fails its reads; the
    // wait before each read would not see that until a key came.
    char none = 0;
    if (::read(STDIN_FILENO, &none, 0) < 0) unreadable_ = errno;
    if (!openWakePipe()) fail("standard input");
    terminal.keyMode = terminal.original;
    terminal.keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    terminal.keyMode.c_cc[VMIN] = 1;
    terminal.keyMode.c_cc[VTIME] = 0;
    installHandlers();
  }

  ~PosixTerminal() override {
    keyMode(false);
    if (terminal.input) {
      restoreHandlers();
      closeWakePipe();
    }
    terminalExists = false;
  }

  [[nodiscard]] bool keyboard() const override { return terminal.input; }
  [[nodiscard]] bool screen() const override { return terminal.screen; }

  [[nodiscard]] std::string_view clearText() const override {
    return "\x1b[H\x1b[2J\x1b[3J";  // home, erase the screen, erase the scrollback
  }

  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    if (unreadable_ != 0) {
      errno = unreadable_;
      fail("standard input");
    }
    for (;;) {
      if (terminal.input && !awaitInputOrEvent()) return interrupted;
      const ssize_t got = ::read(STDIN_FILENO, bytes, count);
      if (got >= 0) return got;
      if (notReady()) {
        if (!terminal.input) awaitReady(STDIN_FILENO, POLLIN);
      } else if (errno == EIO && terminal.input) {
        return 0;  // the terminal has gone
      } else if (errno != EINTR) {
        fail("standard input");
      }
    }
  }

  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    for (;;) {
      const ssize_t put = ::write(STDOUT_FILENO, bytes, count);
      if (put > 0) return put;
      if (put < 0 && notReady()) {
        awaitReady(STDOUT_FILENO, POLLOUT);
      } else if (put < 0 && errno == EIO && terminal.output) {
        // The terminal has gone: nobody sees the output, and the next read
        // ends the session.
        markGone();
        return static_cast<std::ptrdiff_t>(count);
      } else if (put == 0 || errno != EINTR) {
        if (put == 0) errno = EIO;
        fail("standard output");
      }
    }
  }

  // Switches between key mode and the mode as found, with the handlers held
  // off so they never see the flag and the terminal disagree.
  void keyMode(bool on) override {
    if (!terminal.input || (inKeyMode != 0) == on) return;
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &handledSignals, &previous);
    applyMode(on ? terminal.keyMode : terminal.original);
    inKeyMode = on ? 1 : 0;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  }

  std::size_t typedAhead(char* bytes, std::size_t count) override {
    if (!terminal.input || inKeyMode == 0) return 0;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLIN) == 0) return 0;
    const ssize_t got = ::read(STDIN_FILENO, bytes, count);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

  void dropTyped() override {
    if (terminal.input) ::tcflush(STDIN_FILENO, TCIFLUSH);
  }

  unsigned takeEvents() override { return events.exchange(0); }

  [[nodiscard]] EditingKeys editingKeys() const override {
    const auto key = [](cc_t c) { return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c); };
    const cc_t* keys = terminal.original.c_cc;
    return {key(keys[VERASE]), key(keys[VKILL]), key(keys[VEOF])};
  }

 private:
  int unreadable_ = 0;  // why standard input, a terminal, cannot be read
};

}  // namespace

std::unique_ptr<Terminal> openTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace console
