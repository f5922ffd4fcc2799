// The console on a POSIX terminal: termios for single keys, VT sequences
// for clearing, and signal handlers that put the terminal back.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <iostream>

#include "console.h"
#include "numbers.h"

namespace console {
namespace {

// Signals whose default action ends the program while it may hold the
// terminal in key mode.
constexpr std::array<int, 4> endingSignals{SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Written only before any handler is installed, so handlers may read it.
struct Terminal {
  bool input = false;   // standard input is a terminal
  bool output = false;  // standard output is a terminal
  termios original{};   // as found; the only mode ever left behind
  termios keyMode{};    // original without line buffering and echo
};
Terminal terminal;

// Whether key mode is in force; changed with the handled
// signals blocked, so a handler always sees it match the terminal.
volatile std::sig_atomic_t inKeyMode = 0;
// Set by a resume from a suspension; taken by readKey.
volatile std::sig_atomic_t resumed = 0;

struct sigaction suspendAction {};
struct sigaction previousSuspend {};
std::array<struct sigaction, endingSignals.size()> previousEnding{};
sigset_t handledSignals;
bool consoleExists = false;

std::ptrdiff_t readStandardInput(char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, bytes, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::ptrdiff_t writeStandardOutput(const char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes, count);
    if (put >= 0 || errno != EINTR) return put;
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

// Ctrl+Z: hands the shell the terminal as it was found, stops, and on
// resuming takes key mode back and asks for a redraw.
void onSuspend(int /*signal*/) {
  const int savedErrno = errno;
  const bool keyMode = inKeyMode != 0;
  if (keyMode) applyMode(terminal.original);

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

  if (keyMode) applyMode(terminal.keyMode);
  resumed = 1;
  errno = savedErrno;
}

// Installs `action` for `signal` unless the signal was ignored when the
// program started (as under nohup), which is then respected.
void install(int signal, const struct sigaction& action, struct sigaction& previous) {
  ::sigaction(signal, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
}

void installHandlers() {
  ::sigemptyset(&handledSignals);
  ::sigaddset(&handledSignals, SIGTSTP);
  for (const int signal : endingSignals) ::sigaddset(&handledSignals, signal);

  struct sigaction ending {};
  ending.sa_handler = onEndingSignal;
  ending.sa_mask = handledSignals;
  ending.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < endingSignals.size(); ++i) {
    install(endingSignals[i], ending, previousEnding[i]);
  }
  // No SA_RESTART: a key read interrupted by the suspension returns, so
  // the screen can be redrawn.
  suspendAction.sa_handler = onSuspend;
  suspendAction.sa_mask = handledSignals;
  install(SIGTSTP, suspendAction, previousSuspend);
}

void restoreHandlers() {
  ::sigaction(SIGTSTP, &previousSuspend, nullptr);
  for (std::size_t i = 0; i < endingSignals.size(); ++i) {
    ::sigaction(endingSignals[i], &previousEnding[i], nullptr);
  }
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
    if (got < 0 && errno == EINTR) continue;
    return endOfInput;  // the terminal has gone
  }
}

}  // namespace

Console::Console() : streams_(readStandardInput, writeStandardOutput) {
  assert(!consoleExists && "one Console per process");
  consoleExists = true;
  terminal.output = ::isatty(STDOUT_FILENO) == 1;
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
  std::cout.flush();
  setKeyMode(false);
  if (terminal.input) restoreHandlers();
  consoleExists = false;
}

void Console::clear() {
  // Home, erase the screen, erase the scrollback.
  static constexpr char erase[] = "\x1b[H\x1b[2J\x1b[3J";
  if (terminal.output) {
    std::cout.write(erase, sizeof erase - 1);
  } else {
    std::cout.put('\f');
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
