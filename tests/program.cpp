#include "program.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <system_error>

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

}  // namespace e2e
