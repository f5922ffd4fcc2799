// The console on a POSIX terminal: termios for single keys, VT sequences
// for clearing, and signal handlers that put the terminal back.

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

#include "console.h"
#include "numbers.h"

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
struct Terminal {
  bool input = false;   // standard input is a terminal
  bool output = false;  // standard output is a terminal
  bool screen = false;  // ... that takes escape sequences (not TERM=dumb)
  termios original{};   // as found; the only mode ever left behind
  termios keyMode{};    // original without line buffering and echo
};
Terminal terminal;

// Whether key mode is in force; changed with the handled
// signals blocked, so a handler always sees it match the terminal.
volatile std::sig_atomic_t inKeyMode = 0;
// Set by a resume from a stop; taken by readKey.
volatile std::sig_atomic_t resumed = 0;

// A signal the console handles, with the action it found and puts back.
struct Handled {
  int signal = 0;
  struct sigaction previous {};
};
std::array<Handled, 128> handled{};
std::size_t handledCount = 0;
struct sigaction suspendAction {};
sigset_t handledSignals;
bool consoleExists = false;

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

std::ptrdiff_t readStandardInput(char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, bytes, count);
    if (got >= 0) return got;
    if (notReady()) {
      awaitReady(STDIN_FILENO, POLLIN);
    } else if (errno == EIO && terminal.input) {
      return 0;  // the terminal has gone
    } else if (errno != EINTR) {
      fail("standard input");
    }
  }
}

std::ptrdiff_t writeStandardOutput(const char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes, count);
    if (put > 0) return put;
    if (put < 0 && notReady()) {
      awaitReady(STDOUT_FILENO, POLLOUT);
    } else if (put < 0 && errno == EIO && terminal.output) {
      // The terminal has gone: nobody sees the output, and the next read
      // ends the program.
      return static_cast<std::ptrdiff_t>(count);
    } else if (put == 0 || errno != EINTR) {
      if (put == 0) errno = EIO;
      fail("standard output");
    }
  }
}

void applyMode(const termios& mode) { ::tcsetattr(STDIN_FILENO, TCSANOW, &mode); }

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
// put its own modes on the terminal meanwhile, so key mode is taken back,
// and the screen, which the shell wrote over, is redrawn.
void onContinue(int /*signal*/) {
  const int savedErrno = errno;
  if (inKeyMode != 0) applyMode(terminal.keyMode);
  resumed = 1;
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
  // No SA_RESTART: a key read interrupted by a stop returns, so the screen
  // can be redrawn.
  suspendAction.sa_handler = onSuspend;
  suspendAction.sa_mask = handledSignals;
  install(SIGTSTP, suspendAction);
  struct sigaction resume {};
  resume.sa_handler = onContinue;
  resume.sa_mask = handledSignals;
  install(SIGCONT, resume);
}

void restoreHandlers() {
  for (std::size_t i = 0; i < handledCount; ++i) {
    ::sigaction(handled[i].signal, &handled[i].previous, nullptr);
  }
  handledCount = 0;
}

// Switches between key mode and the mode as found, with the handlers held
// off so they never see the flag and the terminal disagree.
void setKeyMode(bool on) {
  if (!terminal.input || (inKeyMode != 0) == on) return;
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &handledSignals, &previous);
  applyMode(on ? terminal.keyMode : terminal.original);
  inKeyMode = on ? 1 : 0;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int readTerminalKey() {
  for (;;) {
    if (resumed != 0) {
      resumed = 0;
      return redrawRequest;
    }
    unsigned char key = 0;
    const ssize_t got = ::read(STDIN_FILENO, &key, 1);
    if (got == 1) return key;
    if (got == 0 || errno == EIO) return endOfInput;  // the terminal has gone
    if (notReady()) {
      awaitReady(STDIN_FILENO, POLLIN);
    } else if (errno != EINTR) {
      fail("standard input");
    }
  }
}

bool dumbTerminal() {
  const char* type = std::getenv("TERM");
  return type != nullptr && std::strcmp(type, "dumb") == 0;
}

}  // namespace

Console::Console() : streams_(readStandardInput, writeStandardOutput) {
  assert(!consoleExists && "one Console per process");
  consoleExists = true;
  terminal.output = ::isatty(STDOUT_FILENO) == 1;
  terminal.screen = terminal.output && !dumbTerminal();
  terminal.input =
      ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &terminal.original) == 0;
  if (!terminal.input) return;
  terminal.keyMode = terminal.original;
  terminal.keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  terminal.keyMode.c_cc[VMIN] = 1;
  terminal.keyMode.c_cc[VTIME] = 0;
  installHandlers();
}

Console::~Console() {
  setKeyMode(false);
  if (terminal.input) restoreHandlers();
  consoleExists = false;
}

void Console::clear() {
  // Home, erase the screen, erase the scrollback.
  static constexpr char erase[] = "\x1b[H\x1b[2J\x1b[3J";
  if (terminal.screen) {
    putBulk(std::cout, erase, sizeof erase - 1);
  } else {
    std::cout.rdbuf()->sputc('\f');  // fails only once output has failed
  }
}

int Console::readKey() {
  if (!terminal.input) return nextByte(std::cin);  // a key is a byte of the stream
  setKeyMode(true);
  std::cout.flush();
  return readTerminalKey();
}

bool Console::enterNumber(double& value) {
  setKeyMode(false);
  return console::enterNumber(std::cin, value);
}

}  // namespace console
