#pragma once

#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "key_sequence.h"
#include "line_editor.h"
#include "streams.h"
#include "terminal.h"

namespace console {

// A key pressed at the menu: one byte of input, a key that the terminal
// sends as several bytes (a cursor or function key, Alt with a key, a
// character of several bytes), or the end of input, after which no key
// will come.
class Key {
 public:
  static constexpr Key endOfInput() { return Key(-1); }
  static constexpr Key ofSeveralBytes() { return Key(0x100); }
  constexpr explicit Key(char code) : code_(static_cast<unsigned char>(code)) {}

  [[nodiscard]] constexpr bool ended() const { return code_ < 0; }
  // Whether this is the one-byte key `c`.
  constexpr bool operator==(char c) const { return code_ == static_cast<unsigned char>(c); }

 private:
  constexpr explicit Key(int code) : code_(code) {}
  int code_;  // the byte; -1 for the end of input, 0x100 for several bytes
};

// The program's console over a Terminal: the screen on standard output,
// keys and numbers from standard input. One per process; while it lives,
// std::cout, where the square writes, is buffered by the console itself.
//
// Through a pipe, keys and numbers are bytes of the one stream, in order.
// On a keyboard whose lines the program edits, keys and the lines of
// entries are taken from the one queue of what was typed, one byte at a
// time, so the order of what was typed is kept as it is: an entry takes
// whole lines, what the number leaves of its line stays for the next
// entry, and whatever was typed after the line's end is keys. On a
// keyboard with a line input of its own (a Windows console), that input
// gives the lines.
//
// The console draws again what it drew itself: after a stop and resume,
// the last page and, during an entry, the prompt and the line being typed
// with its cursor; after a resize, the page at the menu, and during an
// entry the line's row, or the whole entry where the terminal may have
// wrapped its rows anew.
class Console : private Source {
 public:
  explicit Console(Terminal& terminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = delete;
  Console& operator=(Console&&) = delete;

  // The bytes that empty the screen and home the cursor (Terminal's
  // clearText): each page begins with them, so that a clear and what
  // follows are one block. Empty where the clear is a call instead.
  [[nodiscard]] std::string_view clearing() const { return clearing_; }

  // Empties the screen and writes `page`, which begins with clearing() and
  // is kept by the caller until the next show, so the console can draw it
  // again.
  void show(std::string_view page) {
    page_ = page;
    if (clearByCall_) terminal_.clearScreen(std::cout);
    write(page);
  }

  // Writes `text` to standard output, after what is written there already.
  void write(std::string_view text) { out_.put(text.data(), text.size()); }

  // Makes all output visible, then waits for one key: no echo and no Enter
  // on a keyboard, the next byte of standard input otherwise. The end of
  // input, or a terminal that has gone, gives Key::endOfInput().
  Key readKey() {
    if (terminal_.gone()) return Key::endOfInput();
    if (input_ != Terminal::Input::stream) return readKeyboard();
    const int byte = nextByte(in_);  // a key is a byte of the stream
    return byte == endOfStream ? Key::endOfInput() : Key(static_cast<char>(byte));
  }

  // Writes `prompt` (kept by the caller for the call's length), then reads
  // one entry's number from standard input (readEntry in entry.h).
  // Returns whether `value` was set.
  bool enterNumber(std::string_view prompt, double& value);

 private:
  Key readKeyboard();
  // The key that `byte`, typed at the menu, begins or ends; nothing while
  // its next byte is due.
  std::optional<Key> keyWith(char byte);
  // The next text of an entry: the source of the entry's buffer.
  std::ptrdiff_t read(char* bytes, std::size_t count) override;
  // One line edited by the program from the keys typed, ended by a line
  // feed; 0 for the end of input.
  std::ptrdiff_t editLine(char* bytes, std::size_t count);
  // The line edited, ended by a line feed when `ended`, into `bytes`.
  std::ptrdiff_t giveLine(char* bytes, bool ended);
  void redrawEntry();
  void echo(const std::string& text);

  Terminal& terminal_;
  const Terminal::Input input_;
  const std::string_view clearing_;
  const bool clearByCall_;
  InputBuffer in_;
  OutputBuffer out_;
  StandardOutput standardOutput_;
  std::string_view page_;
  // The entry being read: its prompt, the prompt's last row (where the
  // line is typed), and whether its first line has been asked for.
  std::string_view prompt_;
  std::string_view promptRow_;
  bool lineAsked_ = false;
  LineEditor editor_;
  Sink* const echo_;
  std::string echoed_;  // what the editor last gave to show
  // The key being read at the menu, as its bytes come: a key of several
  // bytes is one key, which is never "i" or "e".
  KeySequence keyBytes_;
  char firstByte_ = 0;               // of that key
  bool severalBytes_ = false;        // that key has more than its first
  std::optional<char> nextKeyByte_;  // the first byte of the next key, read already
};

}  // namespace console
