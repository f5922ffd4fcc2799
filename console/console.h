#pragma once

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

#include "streams.h"
#include "terminal.h"

namespace console {

// What readKey returns besides a character code (0 to 255).
inline constexpr int endOfInput = endOfStream;  // no key will ever come
inline constexpr int redrawRequest = -2;        // the screen was disturbed

// A callable borrowed for the length of one call: no copy, no allocation.
class Redraw {
 public:
  template <class Draw>
  explicit Redraw(const Draw& draw)
      : draw_(&draw), call_([](const void* f) { (*static_cast<const Draw*>(f))(); }) {}
  void operator()() const { call_(draw_); }

 private:
  const void* draw_;
  void (*call_)(const void*);
};

// The program's console over a Terminal: the screen on standard output,
// keys and numbers from standard input. One per process; while it lives,
// std::cout and std::cin are buffered by the console itself.
//
// Through a pipe, keys and numbers are bytes of the one stream, in order.
// On a keyboard, keys are read in key mode and numbers in line mode: an
// entry takes whole lines, and what it leaves of its line stays for the
// next entry, while whatever was typed past that line's end stays a key.
// Keys typed ahead of an entry and taken by it are echoed on the prompt
// line, as the terminal would have echoed them.
class Console : private Source {
 public:
  explicit Console(Terminal& terminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = delete;
  Console& operator=(Console&&) = delete;

  // The bytes that empty the screen and home the cursor: the terminal's
  // own, or one form feed when standard output is not a screen. Empty
  // where the clear is a call instead (a Windows console).
  [[nodiscard]] std::string_view clearing() const { return clearing_; }

  // Empties the screen and writes `page`, which begins with clearing():
  // where the clear is bytes, the clear and what follows are one block.
  void show(std::string_view page) {
    if (clearByCall_) terminal_.clearScreen(std::cout);
    write(page);
  }

  // Writes `text` to standard output, after what is written there already.
  void write(std::string_view text) { output_.put(text.data(), text.size()); }

  // Makes all output visible, then waits for one key: no echo and no Enter
  // on a keyboard, the next byte of standard input otherwise. Returns its
  // code, endOfInput once input has ended or the terminal has gone, or
  // redrawRequest when the screen was disturbed (a resume, a resize).
  int readKey() {
    if (terminal_.gone()) return endOfInput;
    if (!keyboard_) return nextByte(input_);  // a key is a byte of the stream
    return readKeyboard();
  }

  // Reads a number from std::cin by the entry rules (enterNumber in
  // entry.h). When a stop and resume disturbs the entry, `redraw` draws
  // the screen and the prompt again, and the console shows what the entry
  // has taken of its line; the entry goes on. Returns whether `value` was
  // set.
  bool enterNumber(double& value, const Redraw& redraw);

 private:
  // readKey on a keyboard.
  int readKeyboard();

  // What an entry's next read of the keyboard gives.
  struct TypedLine {
    std::size_t size = 0;
    bool endOfFile = false;  // ended by the terminal's end-of-file key
  };

  // The next text of the line an entry reads: std::cin's source.
  std::ptrdiff_t read(char* bytes, std::size_t count) override;
  // The keys typed ahead, up to the end of their line, edited by the
  // terminal's editing keys and echoed.
  TypedLine takeTypedLine(char* bytes, std::size_t count);
  // A line from the terminal, redrawing the entry after a resume.
  std::ptrdiff_t readLine(char* bytes, std::size_t count);
  void redrawEntry();
  // Keeps the line in `bytes` for the entry and returns its length; any
  // bytes after its end become keys.
  std::ptrdiff_t keepLine(const char* bytes, std::size_t got);
  void fetchTypedAhead();
  void appendKeys(const char* bytes, std::size_t count);

  Terminal& terminal_;
  const bool keyboard_;  // the terminal's, asked once
  const std::string_view clearing_;
  const bool clearByCall_;
  InputBuffer input_;
  OutputBuffer output_;
  StandardStreams streams_;
  // On a keyboard: keys read but not taken yet, from keysAt_ on.
  std::string keys_;
  std::size_t keysAt_ = 0;
  // What the console echoed of the line an entry is reading.
  std::string shown_;
  const Redraw* redraw_ = nullptr;
};

}  // namespace console
