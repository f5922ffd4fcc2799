#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program run over memory instead of the process's standard channels:
// as with piped input and output (a form feed per clear, a key per byte).
namespace memory {

// Runs the program's loop with `input` as the whole of standard input,
// handed out `chunkSize` bytes a read at most. Returns its exit status;
// what it wrote is in `output`.
int runSession(std::string_view input, std::size_t chunkSize);

// All that the last session wrote to standard output.
extern std::string output;

}  // namespace memory
