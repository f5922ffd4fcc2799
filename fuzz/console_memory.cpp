// The console over memory, for running the whole program inside a fuzz
// target: standard input is a byte string handed out in chunks, standard
// output a string, and the console behaves as with piped input and output
// (a form feed per clear, a key per byte).

#include <iostream>

#include "chunks.h"
#include "console.h"
#include "console_memory.h"
#include "numbers.h"

namespace memory {

std::string output;

namespace {

std::ptrdiff_t writeOutput(const char* bytes, std::size_t count) {
  output.append(bytes, count);
  return static_cast<std::ptrdiff_t>(count);
}

}  // namespace

void reset(std::string_view bytes, std::size_t chunkSize) {
  chunks::feed(bytes, chunkSize);
  output.clear();
}

}  // namespace memory

namespace console {

Console::Console() : streams_(chunks::read, memory::writeOutput) {}

Console::~Console() = default;

void Console::clear() { std::cout.put('\f'); }

int Console::readKey() { return nextByte(std::cin); }

bool Console::enterNumber(double& value) { return console::enterNumber(std::cin, value); }

}  // namespace console
