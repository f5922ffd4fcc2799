/*
 * Runs the console's loop over memory: runSession feeds the input to chunks and empties `output`,
 * then a Console over MemoryChannels reads from those chunks and appends each write to `output`.
 */
#include "console_memory.h"

#include "channels.h"
#include "chunks.h"
#include "console.h"
#include "loop.h"

namespace memory {

std::string output;

namespace {

// Standard input from the chunks fed, standard output into `output`.
class MemoryChannels final : public console::Channels {
 public:
  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    return chunks::read(bytes, count);
  }
  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    output.append(bytes, count);
    // Every write is taken whole, so the console never sees a short write.
    return static_cast<std::ptrdiff_t>(count);
  }
};

}  // namespace

int runSession(std::string_view input, std::size_t chunkSize) {
  chunks::feed(input, chunkSize);
  output.clear();
  MemoryChannels channels;
  console::Console console(channels);
  return console::run(console);
}

}  // namespace memory
