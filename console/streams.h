#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <streambuf>

namespace console {

// Raw transfers on a standard channel: each returns how many bytes it
// moved, 0 at the end of input, or a negative number on an error. An
// interrupted call is retried by the function itself.
using RawRead = std::ptrdiff_t (*)(char* bytes, std::size_t count);
using RawWrite = std::ptrdiff_t (*)(const char* bytes, std::size_t count);

// Buffered reading through a RawRead. Unlike a C stdio stream, its end of
// input is not sticky: after an end or an error the next read asks the
// channel again, so a terminal's Ctrl+D ends one entry, not all of them.
class InputBuffer : public std::streambuf {
 public:
  explicit InputBuffer(RawRead read);

  // Flushes `output` before every read of the channel, the one moment the
  // program may wait: what was written is visible before the user is asked,
  // and input already buffered costs no flush.
  void tie(std::streambuf* output) { tied_ = output; }

 protected:
  int_type underflow() override;

 private:
  RawRead read_;
  std::streambuf* tied_ = nullptr;
  std::array<char, 65536> buffer_{};
};

// Buffered writing through a RawWrite, flushed only on demand or when full.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(RawWrite write);

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  RawWrite write_;
  std::array<char, 65536> buffer_{};
};

// What nextByte returns once input has ended.
inline constexpr int endOfStream = -1;

// The next byte of `in`'s buffer, 0 to 255, or endOfStream.
int nextByte(std::istream& in);

// For its lifetime, std::cin and std::cout run over these buffers instead of
// the C stdio streams, and std::cout is flushed only when reading std::cin
// must wait (std::cin's stream-level tie is lifted, the buffer's takes its
// place). All is put back on destruction, after a last flush.
class StandardStreams {
 public:
  StandardStreams(RawRead read, RawWrite write);
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;
  StandardStreams(StandardStreams&&) = delete;
  StandardStreams& operator=(StandardStreams&&) = delete;

 private:
  InputBuffer input_;
  OutputBuffer output_;
  std::streambuf* previousInput_;
  std::streambuf* previousOutput_;
  std::ostream* previousTie_;
};

}  // namespace console
