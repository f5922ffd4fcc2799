#pragma once

// The signals that the POSIX terminal handles: those whose default action
// ends the program, Ctrl+Z's, the resume and the resize. The handlers give
// the terminal back before the program stops or ends and take it again
// after a resume, through the terminal's KeyMode, and leave what the next
// wait for input tells as events.

#include <signal.h>

namespace console::posix_signals {

// What the handlers leave for the next wait for input to tell.
enum Event : unsigned {
  resumed = 1,  // continued after a stop: the screen was written over
  resized = 2,  // the window changed size
};

// The terminal's key mode, which the handlers give back before a stop or
// an end and take again after a resume; both safe in a signal handler.
struct KeyMode {
  void (*take)() = nullptr;
  void (*giveBack)() = nullptr;
};

// Installs the handlers, with `keyMode`, for every signal that was not
// ignored at start. From then on the events' signals (SIGCONT, SIGWINCH)
// come in only during a wait that puts waitMask() on, so that one that
// comes just before a wait ends it at once.
void install(KeyMode keyMode);
// Puts back every action found, then the mask found.
void restore();
// Holds every signal off, or lets them in again as they were.
void hold(bool on);
// The mask for a wait: the one found, which lets the events in.
const sigset_t& waitMask();
// The events left since they were last taken, taken.
unsigned takeEvents();
// Stops the program's process group, as a job that wants the terminal
// does (SIGTTIN), with the events let in, until a shell's fg or bg
// continues it. False where the system discarded the stop at once, as it
// does for an orphaned group.
bool stopForTheTerminal();

}  // namespace console::posix_signals
