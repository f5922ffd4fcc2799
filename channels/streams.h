#pragma once

#include <cstddef>
#include <cstring>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

namespace console {

// A standard channel that failed for good: which one ("standard input",
// "standard output") and the system's reason.
class ChannelFailure : public std::system_error {
 public:
  ChannelFailure(const char* channel, std::error_code reason);
  // "standard output: No space left on device", as the program reports it.
  [[nodiscard]] std::string describe() const;

 private:
  const char* channel_;
};

// Where buffered input comes from. read returns how many bytes it gave, 0
// at the end of input, and throws ChannelFailure when the channel has
// failed for good; interruptions and a channel that is not ready yet are
// waited out by the source itself.
class Source {
 public:
  virtual std::ptrdiff_t read(char* bytes, std::size_t count) = 0;

 protected:
  Source() = default;
  ~Source() = default;
  Source(const Source&) = default;
  Source& operator=(const Source&) = default;
  Source(Source&&) = default;
  Source& operator=(Source&&) = default;
};

// Where buffered output goes. write returns how many bytes it took, at
// least one, and throws ChannelFailure when the channel has failed for good.
class Sink {
 public:
  virtual std::ptrdiff_t write(const char* bytes, std::size_t count) = 0;

 protected:
  Sink() = default;
  ~Sink() = default;
  Sink(const Sink&) = default;
  Sink& operator=(const Sink&) = default;
  Sink(Sink&&) = default;
  Sink& operator=(Sink&&) = default;
};

// Room of each stream buffer, kept off the stack.
inline constexpr std::size_t bufferSize = 65536;

// Buffered reading from a Source. Unlike a C stdio stream, its end of
// input is not sticky: after an end or an error the next read asks the
// source again, so a terminal's Ctrl+D ends one entry, not all of them.
class InputBuffer : public std::streambuf {
 public:
  explicit InputBuffer(Source& source);

  // Flushes `output` before every read of the source, the one moment the
  // program may wait: what was written is visible before the user is asked,
  // and input already buffered costs no flush.
  void tie(std::streambuf* output) { tied_ = output; }

 protected:
  int_type underflow() override;

 private:
  Source& source_;                  // where the bytes come from
  std::streambuf* tied_ = nullptr;  // flushed before each read of the source
  std::unique_ptr<char[]> buffer_;  // bufferSize bytes, the get area
};

// One line that the program edited, read by an entry as a stream. Its end
// is an end of input: the console, not the reader, decides whether
// another line is edited, and gives it once this one is read to its end.
class LineBuffer : public std::streambuf {
 public:
  // Makes `line`, ended by a line feed when `ended`, the text to read.
  void give(std::string_view line, bool ended);
  // Whether the line has been read to its end.
  [[nodiscard]] bool empty() const { return gptr() == egptr(); }

 private:
  std::string line_;  // the line given last, as it is read
};

// Buffered writing to a Sink, flushed only on demand or when full. Once
// the sink has failed, what is written is dropped and every flush reports
// the failure.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(Sink& sink);

  // Appends `bytes`: inline while they fit, which is every time but when
  // the buffer is full.
  void append(const char* bytes, std::size_t size) {
    if (static_cast<std::ptrdiff_t>(size) <= epptr() - pptr()) {
      std::memcpy(pptr(), bytes, size);
      pbump(static_cast<int>(size));
    } else {
      appendLong(bytes, size);
    }
  }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Writes all that is buffered to the sink and empties the buffer:
  // false once the sink has failed, whose failure the first call throws.
  bool drain();
  // append, for bytes that do not fit in what is left of the buffer.
  void appendLong(const char* bytes, std::size_t size);

  Sink& sink_;                      // where the bytes go
  bool failed_ = false;             // the sink has failed: what is written is dropped
  std::unique_ptr<char[]> buffer_;  // bufferSize bytes, the put area
};

// What nextByte returns once input has ended.
inline constexpr int endOfStream = -1;

// The next byte of `in`, 0 to 255, or endOfStream.
inline int nextByte(std::streambuf& in) {
  using Traits = std::streambuf::traits_type;
  const Traits::int_type byte = in.sbumpc();
  return Traits::eq_int_type(byte, Traits::eof()) ? endOfStream : byte;
}

// For its lifetime, std::cout writes into `output` instead of the C
// stdio stream, so that what the square writes there and what the console
// writes itself come out in the order written. A ChannelFailure met by a
// write reaches the caller of the stream operation. All is put back on
// destruction, with a last flush that throws nothing.
class StandardOutput {
 public:
  explicit StandardOutput(OutputBuffer& output);
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  StandardOutput(StandardOutput&&) = delete;
  StandardOutput& operator=(StandardOutput&&) = delete;

 private:
  std::streambuf* previous_;                   // std::cout's buffer, put back at the end
  std::ios_base::iostate previousExceptions_;  // and the exceptions it threw
};

}  // namespace console
