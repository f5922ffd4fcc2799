/*
 * Runs a command in a forked child whose standard input, output and error are pipes, a special
 * file or nothing, as `from` and `output` choose. The parent then writes the input and reads both
 * outputs in one poll loop, and waits for the child's status. If nothing is ready within
 * `patience`, it kills the child.
 */
#include "pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "program.h"

namespace e2e {

PipedRun runPiped(const std::vector<std::string>& command, std::string_view input, Output output,
                  Input from) {
  int in[2];
  int out[2];
  int err[2];
  for (int* ends : {in, out, err}) {
    if (::pipe(ends) != 0) fail("pipe");
    // Close-on-exec drops the original ends at exec, so the program keeps only its dup2 copies and
    // the parent sees end of file once it exits.
    for (int i = 0; i < 2; ++i) ::fcntl(ends[i], F_SETFD, FD_CLOEXEC);
  }
  // With no reader before the fork, the child's writes to standard output fail with EPIPE, since
  // it ignores SIGPIPE.
  if (output == Output::readerGone) {
    ::close(out[0]);
    out[0] = -1;
  }
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    if (from == Input::directory) {
      ::dup2(::open("/", O_RDONLY | O_DIRECTORY), STDIN_FILENO);
    } else if (from == Input::writeOnly) {
      ::dup2(::open("/dev/null", O_WRONLY), STDIN_FILENO);
    } else {
      ::dup2(in[0], STDIN_FILENO);
    }
    if (output == Output::full) {
      ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
    } else if (output == Output::closed) {
      ::close(STDOUT_FILENO);
    } else {
      ::dup2(out[1], STDOUT_FILENO);
    }
    ::dup2(err[1], STDERR_FILENO);
    exec(command, ChildSetup{false, output == Output::readerGone, nullptr});
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);  // the program may end before taking all its input
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  PipedRun run;
  // Feeds the input and drains both outputs together, so that no side
  // waits on a full pipe.
  bool writing = true;
  // Closing at once gives the program end of file on empty input.
  if (input.empty() || from != Input::pipe) {
    ::close(in[1]);
    writing = false;
  }
  std::string* const sinks[] = {&run.output, &run.errors};
  int open[] = {out[0], err[0]};
  while (open[0] >= 0 || open[1] >= 0) {
    pollfd fds[3] = {
        {open[0], POLLIN, 0}, {open[1], POLLIN, 0}, {writing ? in[1] : -1, POLLOUT, 0}};
    if (::poll(fds, 3, static_cast<int>(patience.count())) <= 0) {
      ::kill(pid, SIGKILL);  // hung: its status tells
      break;
    }
    if (fds[2].revents != 0) {
      const ssize_t put = ::write(in[1], input.data(), input.size());
      if (put > 0) input.remove_prefix(static_cast<std::size_t>(put));
      // A hard error such as EPIPE discards the rest, which closes in[1] below.
      if (put < 0 && errno != EAGAIN && errno != EINTR) input = {};
      if (input.empty()) {
        ::close(in[1]);
        writing = false;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      char bytes[65536];
      const ssize_t got = ::read(open[i], bytes, sizeof bytes);
      if (got > 0) {
        sinks[i]->append(bytes, static_cast<std::size_t>(got));
      } else {
        ::close(open[i]);
        open[i] = -1;
      }
    }
  }
  if (writing) ::close(in[1]);
  for (const int fd : open) {
    if (fd >= 0) ::close(fd);
  }
  ::waitpid(pid, &run.status, 0);
  return run;
}

}  // namespace e2e
