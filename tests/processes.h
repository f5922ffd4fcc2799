#pragma once

// What the end-to-end tests learn of running processes from /proc, where
// the system has one (Linux); elsewhere the tests that need it say so and
// are skipped. A process may go at any moment, even while its files are
// read: every reader here then takes it for gone, and none throws.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace e2e {

// The whole text of a file of /proc; nothing where it cannot be read, as
// when its process has gone before or during the read.
inline std::optional<std::string> procText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char bytes[4096];
  for (;;) {
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      if (got < 0) return std::nullopt;
      return text;
    }
    text.append(bytes, static_cast<std::size_t>(got));
  }
}

// The fields of /proc/PID/stat after the command's name, the state first;
// nothing where the process is not there (any more).
inline std::optional<std::vector<std::string>> statusFields(pid_t pid) {
  const auto text = procText("/proc/" + std::to_string(pid) + "/stat");
  if (!text) return std::nullopt;
  const std::size_t name = text->rfind(')');
  if (name == std::string::npos) return std::nullopt;
  std::istringstream in(text->substr(name + 1));
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.empty()) return std::nullopt;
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
  return fields ? fields->front().front() : '\0';
}

inline bool stopped(pid_t pid) { return processState(pid) == 'T'; }

// Whether process `pid` has ended: gone, or dead and not yet reaped by its
// parent.
inline bool ended(pid_t pid) {
  const char state = processState(pid);
  return state == 'Z' || (state == '\0' && ::kill(pid, 0) != 0);
}

// The processor time that process `pid` has used, in seconds (user and
// system time, the 12th and 13th fields after the name); 0 when unknown.
inline double processorSeconds(pid_t pid) {
  const auto fields = statusFields(pid);
  if (!fields || fields->size() < 13) return 0;
  const double ticks =
      std::strtod((*fields)[11].c_str(), nullptr) + std::strtod((*fields)[12].c_str(), nullptr);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// How often process `pid` has given up the processor, by waiting or by
// being preempted: it changes whenever the process runs. -1 when unknown.
inline long long switchesOf(pid_t pid) {
  const auto text = procText("/proc/" + std::to_string(pid) + "/status");
  if (!text) return -1;
  long long switches = 0;
  for (const char* name : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"}) {
    const std::size_t at = text->find(name);
    if (at == std::string::npos) return -1;
    switches +=
        std::strtoll(text->c_str() + at + std::char_traits<char>::length(name), nullptr, 10);
  }
  return switches;
}

// What the processes of one session are doing, taken at one moment.
struct SessionSnapshot {
  // Each process: its id, its state and its switches (switchesOf).
  std::vector<std::tuple<pid_t, char, long long>> processes;
  // Whether every one of them is asleep in a wait, stopped or dead: none
  // runs, or is about to, until something wakes it.
  bool still = true;

  bool operator==(const SessionSnapshot& other) const { return processes == other.processes; }
  bool operator!=(const SessionSnapshot& other) const { return !(*this == other); }
};

// The processes whose session is `session`, in the order /proc lists them;
// nothing where /proc cannot be read. Two equal snapshots, both still,
// mean that none of them ran in between.
inline std::optional<SessionSnapshot> sessionSnapshot(pid_t session) {
  DIR* const proc = ::opendir("/proc");
  if (proc == nullptr) return std::nullopt;
  SessionSnapshot snapshot;
  const std::string wanted = std::to_string(session);
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    // State, parent, group, session: the session is the fourth field.
    const auto fields = statusFields(static_cast<pid_t>(pid));
    if (!fields || fields->size() < 4 || (*fields)[3] != wanted) continue;
    const char state = fields->front().front();
    const long long switches = switchesOf(static_cast<pid_t>(pid));
    if (switches < 0) continue;  // gone meanwhile
    snapshot.processes.emplace_back(static_cast<pid_t>(pid), state, switches);
    if (state != 'S' && state != 'T' && state != 't' && state != 'Z') snapshot.still = false;
  }
  ::closedir(proc);
  return snapshot;
}

}  // namespace e2e
