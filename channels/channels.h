#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

#include "line_settings.h"
#include "streams.h"

namespace console {

// The platform's side of the console: the raw standard channels and, where
// they are a terminal, its keys, its events and its clear. One
// implementation per platform (openChannels); the defaults describe plain
// files and pipes, so an implementation over memory needs only read and
// write.
class Channels : public Source, public Sink {
 public:
  // How standard input is read.
  enum class Input {
    stream,        // a file or pipe: keys and numbers are bytes of one stream (read)
    keys,          // a keyboard that gives keys (next) and leaves line editing to the program
    keysAndLines,  // a keyboard with a line input of its own: keys by next, lines by read
  };

  // What next gives: a key, an event, or neither.
  struct Typed {
    enum class Kind {
      key,         // `key` was typed
      resumed,     // after a stop: the screen was written over
      resized,     // the window changed size
      timedOut,    // nothing came in time
      endOfInput,  // no key will come: the end of input, or the terminal has gone
    };
    Kind kind = Kind::endOfInput;
    char key = 0;
  };

  // The clear of a file or a pipe.
  static constexpr std::string_view formFeed = "\f";

  Channels() = default;
  virtual ~Channels() = default;
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;
  Channels(Channels&&) = delete;
  Channels& operator=(Channels&&) = delete;

  [[nodiscard]] virtual Input input() const { return Input::stream; }

  // Reads standard input: from a file or pipe the next chunk; from a
  // keyboard with a line input of its own, one line as it edited it. 0 at
  // the end of input.
  std::ptrdiff_t read(char* /*bytes*/, std::size_t /*count*/) override { return 0; }

  // On a keyboard, the next key typed, a byte at a time; an event that
  // comes first is given first. Waits at most `timeout` when one is given.
  // Bytes are read one a read, so that what is typed after the program's
  // last key stays for whoever reads next, but in bursts (readInBursts),
  // where each read takes every byte waiting.
  virtual Typed next(std::optional<std::chrono::milliseconds> /*timeout*/) { return {}; }

  // Whether next reads every byte waiting at once, as it does during an
  // entry, whose bytes the program takes all: a paste is then a few reads.
  virtual void readInBursts(bool /*bursts*/) {}
  // Whether bytes typed are waiting, read already: next gives the next at
  // once, with no system call.
  [[nodiscard]] virtual bool hasTyped() const { return false; }

  // On a keyboard whose lines the program edits: the keys that edit them
  // and how they are echoed, as the terminal was found.
  [[nodiscard]] virtual LineSettings lineSettings() const { return {}; }
  // The width of the terminal that shows what is typed, in columns.
  [[nodiscard]] virtual int width() const { return 80; }
  // Where what is typed is echoed, when that is not standard output (which
  // is then not the terminal); null for standard output.
  virtual Sink* echoSink() { return nullptr; }

  // What clears standard output, written to it: on a screen the
  // terminal's own bytes that empty it, scrollback included, and home the
  // cursor; anywhere else one form feed. Empty for a screen that bytes
  // cannot clear, which clearByCall then clears.
  [[nodiscard]] virtual std::string_view clearBytes() const { return formFeed; }
  // Empties the screen, for a screen that bytes cannot clear; what is
  // buffered in `out` comes before it.
  virtual void clearByCall(std::ostream& /*out*/) {}

  // The output terminal has gone (hung up): nobody sees the output, and
  // the session is over. Asked before every key, so not virtual.
  [[nodiscard]] bool gone() const { return gone_; }

 protected:
  // For write, when it meets a terminal that has gone.
  void markGone() { gone_ = true; }

 private:
  bool gone_ = false;
};

// This process's standard channels, on this platform. A keyboard is held
// in key mode from start to end, given back for a stop and taken again
// after it; the terminal is put back when this is destroyed, and by every
// signal that ends or suspends the program.
std::unique_ptr<Channels> openChannels();

}  // namespace console
