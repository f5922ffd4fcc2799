/*
 * Buffers standard input and output over raw read and write functions and installs them under
 * std::cin and std::cout. Before each channel read, the input buffer flushes its tied output
 * buffer. Output gathers in a fixed array and drains through the raw write when full or synced.
 * StandardStreams swaps both buffers in and restores everything on destruction.
 */
#include "streams.h"

#include <iostream>
#include <ostream>

namespace console {

InputBuffer::InputBuffer(RawRead read) : read_(read) {}

InputBuffer::int_type InputBuffer::underflow() {
  if (tied_ != nullptr) tied_->pubsync();
  const std::ptrdiff_t got = read_(buffer_.data(), buffer_.size());
  if (got <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(buffer_[0]);
}

OutputBuffer::OutputBuffer(RawWrite write) : write_(write) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool OutputBuffer::drain() {
  const char* next = pbase();
  while (next < pptr()) {
    // Short writes are resumed from where they stopped: with 10 bytes pending and 4 written, the
    // next call writes the remaining 6.
    const std::ptrdiff_t put = write_(next, static_cast<std::size_t>(pptr() - next));
    if (put <= 0) break;
    next += put;
  }
  const bool drained = next == pptr();
  // What could not be written is dropped: a closed output stays closed.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return drained;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument is only a flush request, so success is reported without storing anything.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int OutputBuffer::sync() { return drain() ? 0 : -1; }

int nextByte(std::istream& in) {
  using Traits = std::istream::traits_type;
  const Traits::int_type byte = in.rdbuf()->sbumpc();
  // Reading the streambuf directly leaves std::istream's state flags unset, so an end of input
  // does not stick on the stream.
  return Traits::eq_int_type(byte, Traits::eof()) ? endOfStream : byte;
}

// The members are declared in this order, so both buffers are built before std::cin and std::cout
// receive them.
StandardStreams::StandardStreams(RawRead read, RawWrite write)
    : input_(read),
      output_(write),
      previousInput_(std::cin.rdbuf(&input_)),
      previousOutput_(std::cout.rdbuf(&output_)),
      previousTie_(std::cin.tie(nullptr)) {
  input_.tie(&output_);
}

StandardStreams::~StandardStreams() {
  // Flushing first sends pending output through output_ before it is unhooked.
  std::cout.flush();
  std::cin.tie(previousTie_);
  std::cin.rdbuf(previousInput_);
  std::cout.rdbuf(previousOutput_);
}

}  // namespace console
