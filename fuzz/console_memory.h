#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the console over memory reads and writes.
namespace memory {

// Makes `bytes` the whole of standard input, handed out `chunkSize` bytes
// a read at most, and empties the output.
void reset(std::string_view bytes, std::size_t chunkSize);

// All that was written to standard output since the reset.
extern std::string output;

}  // namespace memory
