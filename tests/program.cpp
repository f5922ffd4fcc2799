#include "program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace e2e {

void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

std::vector<std::string> programCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  if (const char* words = std::getenv("QUADRATO_PROGRAM"); words != nullptr && *words != '\0') {
    std::istringstream in(words);
    for (std::string word; in >> word;) command.push_back(word);
  } else {
    command.emplace_back(QUADRATO_PATH);
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::string toolLack(const std::string& tool, bool present) {
  if (const char* promised = std::getenv("QUADRATO_REQUIRE_TOOLS")) {
    std::istringstream words(promised);
    bool listed = false;
    for (std::string word; words >> word;) listed = listed || word == tool;
    if (!listed) {
      return "the test needs " + tool +
             ", which is not among the tools that QUADRATO_REQUIRE_TOOLS promises";
    }
  }
  return present ? "" : "no " + tool + " here";
}

bool toolsPromised() { return std::getenv("QUADRATO_REQUIRE_TOOLS") != nullptr; }

bool windowsBuild() {
  const char* flag = std::getenv("QUADRATO_WINDOWS");
  return flag != nullptr && *flag != '\0';
}

std::string programCommandLine() {
  std::string line;
  for (const std::string& word : programCommand()) {
    if (!line.empty()) line += ' ';
    line += "'" + word + "'";
  }
  return line;
}

void exec(const std::vector<std::string>& command, const ChildSetup& setup) {
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  if (setup.ignoreHangup) ::signal(SIGHUP, SIG_IGN);
  if (setup.ignorePipe) ::signal(SIGPIPE, SIG_IGN);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (setup.type != nullptr) ::setenv("TERM", setup.type, 1);
  if (setup.noType) ::unsetenv("TERM");
  if (setup.openFiles > 0) {
    const auto most = static_cast<rlim_t>(setup.openFiles);
    const rlimit files{most, most};
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

namespace {

// The file that a command's word names, as execvp finds it: the word
// itself where it has a slash, else the first match along PATH.
std::string fileNamed(const std::string& word) {
  if (word.find('/') != std::string::npos) return word;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/bin:/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string file = (folder.empty() ? "." : folder) + "/" + word;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return word;
}

// The files that the tests name, read apart from programCommand(): those
// of QUADRATO_PROGRAM's words (a program, or a command such as env or
// valgrind and the program it runs), else this build's program.
std::vector<std::string> namedFiles() {
  const char* program = std::getenv("QUADRATO_PROGRAM");
  std::istringstream words(program != nullptr ? program : "");
  std::vector<std::string> files;
  for (std::string word; words >> word;) files.push_back(fileNamed(word));
  if (files.empty()) files.emplace_back(QUADRATO_PATH);
  return files;
}

// Whether `a` and `b` are the one file.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the running process `pid` executes: its file's path, and the file
// itself; nothing where it has ended or the system does not tell (no /proc).
struct Executable {
  std::string path;
  struct stat file {};
};
std::optional<Executable> executableOf(pid_t pid) {
  Executable executable;
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  if (::stat(link.c_str(), &executable.file) != 0) return std::nullopt;
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
  if (length > 0) executable.path.assign(path.data(), static_cast<std::size_t>(length));
  return executable;
}

// Starts programCommand() with standard input a pipe that stays open, so
// that the program waits for its first key, and tells what the started
// process then executes: nothing where it did not start.
std::optional<Executable> whatRuns() {
  int in[2];
  int started[2];  // closed by the child's exec; nothing is written there
  for (int* ends : {in, started}) {
    if (::pipe(ends) != 0) fail("pipe");
    for (int i = 0; i < 2; ++i) ::fcntl(ends[i], F_SETFD, FD_CLOEXEC);
  }
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    const int none = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(none, STDOUT_FILENO);
    ::dup2(none, STDERR_FILENO);
    exec(programCommand(), ChildSetup{});
  }
  ::close(in[0]);
  ::close(started[1]);
  char nothing = 0;
  while (::read(started[0], &nothing, 1) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  std::optional<Executable> runs = executableOf(pid);
  ::close(in[1]);  // the end of its input ends it
  ::waitpid(pid, nullptr, 0);
  return runs;
}

// Refuses to run any test, by ending the test program with status 1, where
// the tests would not run the program they name: it is not there, or does not start, or what starts
// is this build's program while QUADRATO_PROGRAM names another, as when it is not read. What a
// command that QUADRATO_PROGRAM names runs next is its own: only this build's program is refused. A
// Windows build runs under Wine, and a system without /proc does not tell what a process runs:
// neither is checked. A failure here would not do: GoogleTest skips every
// test after it, and ctest passes a skip.
class ProgramCheck final : public testing::Environment {
 public:
  // Ends the test program, saying `why`.
  [[noreturn]] static void refuse(const std::string& why) {
    std::cerr << "end_to_end_tests: " << why << '\n';
    std::exit(1);
  }

  void SetUp() override {
    if (windowsBuild() || !executableOf(::getpid())) return;
    const std::vector<std::string> named = namedFiles();
    std::vector<struct stat> files(named.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
      if (::stat(named[i].c_str(), &files[i]) != 0 && i == 0) {
        refuse("the tests name " + named[0] +
               ", which is not there: " + std::generic_category().message(errno));
      }
    }
    const std::optional<Executable> runs = whatRuns();
    if (!runs) refuse("the tests could not start " + named[0]);
    struct stat built {};
    const bool ownBuild = ::stat(QUADRATO_PATH, &built) == 0 && sameFile(runs->file, built);
    const auto isRun = [&](const struct stat& file) { return sameFile(file, runs->file); };
    if (ownBuild && std::none_of(files.begin(), files.end(), isRun)) {
      refuse("the tests run " + runs->path + ", this build's program, not " + named[0] +
             ", the one QUADRATO_PROGRAM names");
    }
  }
};

// Registered before main() runs the tests; GoogleTest owns it.
[[maybe_unused]] testing::Environment* const programCheck =
    testing::AddGlobalTestEnvironment(new ProgramCheck);

}  // namespace

}  // namespace e2e
