#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct PipedRun {
  std::string output;
  std::string errors;  // what it wrote to standard error
  int status = -1;     // wait status
};

// Where a piped run's standard output goes.
enum class Output {
  pipe,        // a pipe that is read to the end
  full,        // /dev/full: every write fails with ENOSPC
  closed,      // no descriptor at all
  readerGone,  // a pipe whose reader has gone, with SIGPIPE ignored
};

// Where a piped run's standard input comes from.
enum class Input {
  pipe,       // a pipe that carries the input, then ends
  directory,  // "/": every read fails with EISDIR
  writeOnly,  // /dev/null opened write-only: every read fails with EBADF
};

// Runs `command` with `input` as its whole standard input, through pipes.
PipedRun runPiped(const std::vector<std::string>& command, std::string_view input,
                  Output output = Output::pipe, Input from = Input::pipe);

}  // namespace e2e
