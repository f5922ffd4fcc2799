#include "streams.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <ostream>

namespace console {

ChannelFailure::ChannelFailure(const char* channel, std::error_code reason)
    : std::system_error(reason, channel), channel_(channel) {}

std::string ChannelFailure::describe() const {
  std::string reason = code().message();
  // Some systems end their texts with a period and a line break.
  reason.erase(reason.find_last_not_of(" .\r\n") + 1);
  return std::string(channel_) + ": " + reason;
}

InputBuffer::InputBuffer(Source& source)
    // Left unfilled: pages the program never writes are never touched.
    : source_(source), buffer_(new char[bufferSize]) {}  // NOLINT(modernize-make-unique)

InputBuffer::int_type InputBuffer::underflow() {
  if (tied_ != nullptr) tied_->pubsync();
  const std::ptrdiff_t got = source_.read(buffer_.get(), bufferSize);
  if (got <= 0) return traits_type::eof();
  setg(buffer_.get(), buffer_.get(), buffer_.get() + got);
  return traits_type::to_int_type(buffer_[0]);
}

void LineBuffer::give(std::string_view line, bool ended) {
  line_.assign(line);
  if (ended) line_ += '\n';
  setg(line_.data(), line_.data(), line_.data() + line_.size());
}

OutputBuffer::OutputBuffer(Sink& sink)
    : sink_(sink), buffer_(new char[bufferSize]) {  // NOLINT(modernize-make-unique)
  setp(buffer_.get(), buffer_.get() + bufferSize);
}

bool OutputBuffer::drain() {
  const char* next = pbase();
  const char* const end = pptr();
  // The buffer is emptied whatever happens: what a failed channel could not
  // take is dropped.
  setp(buffer_.get(), buffer_.get() + bufferSize);
  if (failed_) return false;
  try {
    while (next < end) next += sink_.write(next, static_cast<std::size_t>(end - next));
  } catch (...) {
    failed_ = true;
    throw;
  }
  return true;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputBuffer::xsputn(const char* bytes, std::streamsize count) {
  // What does not fit goes the general way, through overflow and drain.
  if (count > epptr() - pptr()) return std::streambuf::xsputn(bytes, count);
  std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
  pbump(static_cast<int>(count));
  return count;
}

int OutputBuffer::sync() { return drain() ? 0 : -1; }

void OutputBuffer::appendLong(const char* bytes, std::size_t size) {
  // Short only once the sink has failed, and then what is written is dropped.
  xsputn(bytes, static_cast<std::streamsize>(size));
}

StandardOutput::StandardOutput(OutputBuffer& output)
    : previous_(std::cout.rdbuf(&output)), previousExceptions_(std::cout.exceptions()) {
  // A stream operation that meets a failed channel passes the failure on
  // instead of only setting badbit.
  std::cout.exceptions(std::ios_base::badbit);
}

StandardOutput::~StandardOutput() {
  std::cout.exceptions(previousExceptions_);
  // Output is flushed before every wait for input, so nothing is left by
  // now that a failure could lose.
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

}  // namespace console
