#pragma once

// What the end-to-end tests learn of a running process from /proc, where
// the system has one (Linux); elsewhere the tests that need it say so and
// are skipped.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// The fields of /proc/PID/stat after the command's name, the state first;
// nothing where there is no such file.
inline std::optional<std::vector<std::string>> statusFields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  const std::size_t name = text.rfind(')');
  if (name == std::string::npos) return std::nullopt;
  std::istringstream in(text.substr(name + 1));
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// Whether this system tells a process's state (/proc).
inline bool processStatesKnown() { return statusFields(::getpid()).has_value(); }

#define SKIP_WITHOUT_PROCESS_STATES() \
  if (!e2e::processStatesKnown()) GTEST_SKIP() << "no /proc here to tell a process's state"

// The state of process `pid` ('R' running, 'S' asleep in a wait, 'T'
// stopped, 'Z' dead and not reaped), or 0 when it is not known.
inline char processState(pid_t pid) {
  const auto fields = statusFields(pid);
  return fields && !fields->empty() ? fields->front().front() : '\0';
}

inline bool stopped(pid_t pid) { return processState(pid) == 'T'; }

// Whether process `pid` has ended: gone, or dead and not yet reaped by its
// parent.
inline bool ended(pid_t pid) {
  const char state = processState(pid);
  return state == 'Z' || (state == '\0' && ::kill(pid, 0) != 0);
}

// Whether process `pid` waits in a system call: once it has written what a
// test waits for, its next wait. Where that is not known, assumed.
inline bool waiting(pid_t pid) {
  const char state = processState(pid);
  return state == 'S' || state == '\0';
}

// The processor time that process `pid` has used, in seconds (user and
// system time, the 12th and 13th fields after the name); 0 when unknown.
inline double processorSeconds(pid_t pid) {
  const auto fields = statusFields(pid);
  if (!fields || fields->size() < 13) return 0;
  const double ticks = std::stod((*fields)[11]) + std::stod((*fields)[12]);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace e2e
