// The POSIX terminal's signals: their handlers, and the masks that let
// the events in only during a wait.

#include "signals_posix.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace console::posix_signals {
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

// A signal handled, with the action it found and puts back.
struct Handled {
  int signal = 0;
  struct sigaction previous {};
};

static_assert(std::atomic<unsigned>::is_always_lock_free, "safe in a signal handler");

// What the handlers reach, in one place: written before any handler is
// installed, or with every signal held off; what the handlers change is
// lock-free.
struct SignalState {
  KeyMode keyMode;                     // the terminal's, given at install
  std::atomic<unsigned> events{0};     // left by the handlers, not taken yet
  std::array<Handled, 128> handled{};  // the signals handled, each with its action found
  std::size_t handledCount = 0;        // of them in use
  struct sigaction suspendAction {};   // Ctrl+Z's, put back after each stop
  sigset_t handledSignals{};           // all handled signals, held off in each handler
  sigset_t heldMask{};                 // the mask that holding signals off replaced
  sigset_t foundMask{};                // the mask found, which the waits put on
};
SignalState state;

// Puts the terminal back, then lets the signal's default action end the
// program, so whoever started it sees how it ended. SA_RESETHAND has
// already made that action current; the signal is blocked until return.
void onEndingSignal(int signal) {
  state.keyMode.giveBack();
  ::raise(signal);
}

// Ctrl+Z: hands the shell the terminal as it was found and stops. Where no
// shell can stop the program (its process group is orphaned, as under
// tmux or ssh), the system discards the stop at once; either way key mode
// is taken back and the screen redrawn after it.
void onSuspend(int /*signal*/) {
  const int savedErrno = errno;
  state.keyMode.giveBack();

  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  sigset_t suspend;
  ::sigemptyset(&suspend);
  ::sigaddset(&suspend, SIGTSTP);
  ::kill(::getpid(), SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until resumed
  ::sigprocmask(SIG_BLOCK, &suspend, nullptr);
  ::sigaction(SIGTSTP, &state.suspendAction, nullptr);

  // Told as every resume is, by a SIGCONT, whose handler takes key mode
  // back and which waits for the next wait if none is under way: where
  // the stop was discarded no other comes, and the shell's merges with it.
  ::kill(::getpid(), SIGCONT);
  errno = savedErrno;
}

// Resumed from any stop (Ctrl+Z, SIGSTOP, a debugger): the shell may have
// put its own modes on the terminal meanwhile, so key mode is taken back,
// and the screen, which the shell wrote over, is redrawn.
void onContinue(int /*signal*/) {
  const int savedErrno = errno;
  state.keyMode.take();
  state.events.fetch_or(resumed);
  errno = savedErrno;
}

void onResize(int /*signal*/) { state.events.fetch_or(resized); }

// An action that runs `handler` with every handled signal held off.
struct sigaction actionOf(void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = state.handledSignals;
  action.sa_flags = flags;
  return action;
}

// Installs `action` for `signal` unless the signal was ignored when the
// program started (as under nohup), which is then respected; a continue,
// which nothing can ignore, is how a wait learns of a resume.
void installFor(int signal, const struct sigaction& action) {
  if (state.handledCount == state.handled.size()) return;
  Handled& entry = state.handled[state.handledCount];
  if (::sigaction(signal, nullptr, &entry.previous) != 0) return;
  if (entry.previous.sa_handler == SIG_IGN && signal != SIGCONT) return;
  entry.signal = signal;
  ::sigaction(signal, &action, nullptr);
  ++state.handledCount;
}

}  // namespace

void install(KeyMode keyMode) {
  hold(true);
  state.keyMode = keyMode;
  state.foundMask = state.heldMask;
  ::sigemptyset(&state.handledSignals);
  for (const int signal : {SIGTSTP, SIGCONT, SIGWINCH}) ::sigaddset(&state.handledSignals, signal);
  for (const int signal : endingSignals) ::sigaddset(&state.handledSignals, signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    ::sigaddset(&state.handledSignals, signal);
#endif

  const struct sigaction ending = actionOf(onEndingSignal, SA_RESETHAND);
  for (const int signal : endingSignals) installFor(signal, ending);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) installFor(signal, ending);
#endif
  state.suspendAction = actionOf(onSuspend);
  installFor(SIGTSTP, state.suspendAction);
  installFor(SIGCONT, actionOf(onContinue));
  installFor(SIGWINCH, actionOf(onResize));
  ::sigaddset(&state.heldMask, SIGCONT);
  ::sigaddset(&state.heldMask, SIGWINCH);
  hold(false);
}

void restore() {
  for (std::size_t i = 0; i < state.handledCount; ++i) {
    ::sigaction(state.handled[i].signal, &state.handled[i].previous, nullptr);
  }
  state.handledCount = 0;
  ::sigprocmask(SIG_SETMASK, &state.foundMask, nullptr);
}

void hold(bool on) {
  if (on) {
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &state.heldMask);
  } else {
    ::sigprocmask(SIG_SETMASK, &state.heldMask, nullptr);
  }
}

const sigset_t& waitMask() { return state.foundMask; }

unsigned takeEvents() { return state.events.exchange(0); }

bool stopForTheTerminal() {
  state.events.fetch_and(~static_cast<unsigned>(resumed));
  sigset_t running;
  // The continue's handler runs as soon as the program goes on.
  ::sigprocmask(SIG_SETMASK, &state.foundMask, &running);
  ::kill(0, SIGTTIN);  // stops here, until continued
  ::sigprocmask(SIG_SETMASK, &running, nullptr);
  return (state.events.load() & resumed) != 0;
}

}  // namespace console::posix_signals
