#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

// How long a test waits for the program before it gives up on it.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(15);
// How long a terminal must stay idle before a wait on it gives up: well
// past any pause that the program makes by itself (its Escape timeout).
inline constexpr std::chrono::milliseconds hopeless{400};

// The command that runs the program under test: the words of the
// environment variable QUADRATO_PROGRAM when set (for example a Windows
// build under Wine), the program of this build otherwise; `arguments`
// after them.
std::vector<std::string> programCommand(const std::vector<std::string>& arguments = {});

// The same as a shell command line, each word quoted.
std::string programCommandLine();

// Why a test cannot have `tool`, named as the Debian package that brings
// it (strace, python3, tmux, locales), given whether it is `present`
// here: missing, or not among the packages that the stage promises (the
// words of QUADRATO_REQUIRE_TOOLS, where set), so that a clean machine
// would lack it. Empty where the test has it.
std::string toolLack(const std::string& tool, bool present);

// Whether the stage names the tools it promises: a test that lacks one
// then fails, since a skip would pass unseen.
bool toolsPromised();

// Whether that program is the Windows build (QUADRATO_WINDOWS set, as when
// it runs under Wine): text files end lines with CRLF, and what the POSIX
// terminal code does (termios modes, signals, job control) is not its own.
bool windowsBuild();

// What a child sets up before it runs its command.
struct ChildSetup {
  bool ignoreHangup = false;
  bool ignorePipe = false;
  const char* type = nullptr;  // TERM, when set
  bool noType = false;         // TERM unset
  int openFiles = 0;           // the descriptors it may have open (RLIMIT_NOFILE), 0 any
};

// Child side of a fork: resets what the test runner may have changed in
// signal handling, then runs `command`. A signal that dumps core leaves no
// file behind.
[[noreturn]] void exec(const std::vector<std::string>& command, const ChildSetup& setup);

// Throws the system's reason for a failed `what`.
[[noreturn]] void fail(const char* what);

}  // namespace e2e
