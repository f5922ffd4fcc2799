// The program's system calls, under strace: where poll() refuses
// terminals the program still waits for its keys, and a paste is read and
// drawn in a few calls.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "on_terminal.h"

namespace {

using namespace e2e;

// strace running the program with `options`. LeakSanitizer stops the world
// through ptrace, which a traced program cannot; under a sanitized build
// it would fail the exit, so the traced program checks no leaks.
std::vector<std::string> traced(std::vector<std::string> options) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> command = {"/usr/bin/strace", "-qq"};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), {"-E", "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                                           ":detect_leaks=0"});
  for (const std::string& word : programCommand()) command.push_back(word);
  return command;
}

// How many times `call` stands in strace's `calls`.
std::size_t countOf(const std::string& calls, const std::string& call) {
  std::size_t found = 0;
  for (std::size_t at = calls.find(call); at != std::string::npos; at = calls.find(call, at + 1)) {
    ++found;
  }
  return found;
}

// Where poll() does not take terminals (macOS), the program still waits
// for its keys: here every poll() fails.
TEST(PollRefused, SessionRunsAsOnAnyTerminal) {
  SKIP_ON_WINDOWS("POSIX system calls");
  SKIP_WITHOUT_TOOL("strace", ::access("/usr/bin/strace", X_OK) == 0);
  PseudoTerminal term(traced({"-f", "-o", "/dev/null", "-e", "inject=poll,ppoll:error=EINVAL"}));
  expectOneSession(term, "3", squareScreen("3", "9", "12"));
}

// A paste is read as it comes, many bytes a read, and the row is drawn
// once a read: a few calls for 4,000 bytes, not three a byte.
TEST(Bursts, PasteIsReadAndDrawnInAFewCalls) {
  SKIP_ON_WINDOWS("POSIX system calls");
  SKIP_WITHOUT_TOOL("strace", ::access("/usr/bin/strace", X_OK) == 0);
  const TemporaryFile trace;
  PseudoTerminal term(traced({"-e", "trace=read,write", "-o", trace.path()}));
  expectOneSession(term, std::string(3990, ' ') + "7", squareScreen("7", "49", "28"));
  const std::string calls = trace.text();
  EXPECT_LE(countOf(calls, "read(0,"), 50U) << calls.substr(0, 2000);
  EXPECT_LE(countOf(calls, "write(1,"), 50U) << calls.substr(0, 2000);
}

}  // namespace
