#pragma once

#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "channels.h"
#include "key_reader.h"
#include "line_editor.h"
#include "page.h"
#include "streams.h"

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
  // The key whose bytes a KeyReader gave.
  static constexpr Key of(std::string_view bytes) {
    return bytes.size() == 1 ? Key(bytes[0]) : ofSeveralBytes();
  }

  [[nodiscard]] constexpr bool isEndOfInput() const { return code_ < 0; }
  // Whether this is the one-byte key `c`.
  constexpr bool operator==(char c) const { return code_ == static_cast<unsigned char>(c); }

 private:
  constexpr explicit Key(int code) : code_(code) {}
  int code_;  // the byte; -1 for the end of input, 0x100 for several bytes
};

// The program's console over the standard Channels: the screen on
// standard output, keys and numbers from standard input. One per process;
// while it lives, std::cout, where the square writes, is buffered by the
// console itself.
//
// Through a pipe, keys and numbers are bytes of the one stream, in order.
// On a keyboard whose lines the program edits, keys and the lines of
// entries are taken from the one queue of what was typed, one byte at a
// time, so the order of what was typed is kept as it is: the console edits
// whole lines and gives each to the entry, what the number leaves of its
// line stays for the next entry, and whatever was typed after the line's
// end is keys. On a
// keyboard with a line input of its own (a Windows console), that input
// gives the lines.
//
// The console draws again what it drew itself: after a stop and resume,
// the last page and, during an entry, the prompt and the line being typed
// with its cursor; after a resize, the page at the menu, and during an
// entry the line's row, or the whole entry where the terminal may have
// wrapped its rows anew.
class Console {
 public:
  explicit Console(Channels& channels);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = delete;
  Console& operator=(Console&&) = delete;

  // The page the console shows, its own so that it can draw it again;
  // the caller renders the square into it.
  [[nodiscard]] Page& page() { return page_; }

  // Empties the screen and writes the page.
  void showPage() {
    if (clearByCall_) channels_.clearByCall(std::cout);
    write(page_.bytes());
  }

  // Makes all output visible, then waits for one key: no echo and no Enter
  // on a keyboard, the next byte of standard input otherwise. The end of
  // input, or a terminal that has gone, gives Key::endOfInput().
  Key readKey() {
    if (channels_.gone()) return Key::endOfInput();
    if (input_ != Channels::Input::stream) return readKeyboard();
    const int byte = nextByte(in_);  // a key is a byte of the stream
    return byte == endOfStream ? Key::endOfInput() : Key(static_cast<char>(byte));
  }

  // Writes `prompt`, then reads one entry's number (readEntry in
  // entry.h): from standard input, or on a keyboard whose lines the
  // program edits, from the lines typed. Returns whether `value` was set.
  bool enterNumber(std::string_view prompt, double& value);

 private:
  // What is typed next on a keyboard, after all output is made visible:
  // a key, the pause after a key's first bytes where `keyGoesOn`, or the
  // end of input. Events come in between and are answered here, by
  // drawing again what the user was shown: the page at the menu, the
  // entry during one.
  Channels::Typed nextTyped(bool keyGoesOn);
  // How long nextTyped waits for what is typed next, and for what.
  struct Wait {
    std::optional<std::chrono::milliseconds> time;  // none: until something comes
    bool forKey = false;  // until the rest of a key begun is due, not an answer
  };
  // The wait until `keyDue`, where a key has begun, or until the answers
  // the editor awaits are due, whichever comes first; once they are due,
  // the editor gives them up.
  Wait nextWait(std::optional<std::chrono::steady_clock::time_point> keyDue);
  // Writes `text` to standard output, after what is written there already.
  void write(std::string_view text) { out_.append(text.data(), text.size()); }
  // readKey on a keyboard: the next key, whole however many bytes it
  // takes.
  Key readKeyboard();
  // An entry's number from the lines typed: what the last line left, then
  // each line edited, until one holds more than blanks.
  bool enterTyped(double& value);
  // Edits one line from the keys typed into typedLine_, after the prompt
  // or, `onItsOwnRow`, on the row below. Returns false at the end of input
  // with nothing typed.
  bool editLine(bool onItsOwnRow);
  // The prompt's last row, where the line is typed.
  [[nodiscard]] std::string_view promptRow() const;
  // The page, the prompt and the line being typed, drawn again.
  void showEntryAgain();
  // Shows what the editor gave to show, typedShown_, which it empties: on
  // standard output, or where the terminal echoes when standard output is
  // not the terminal.
  void showTyped();

  Channels& channels_;             // standard input and output
  const Channels::Input input_;    // how standard input is read
  const bool clearByCall_;         // the clear is a call, not bytes at the page's start
  InputBuffer in_;                 // standard input, as read through a pipe or a line input
  LineBuffer typedLine_;           // the line last edited, as the entries read it
  OutputBuffer out_;               // standard output, written before each wait
  StandardOutput standardOutput_;  // std::cout into out_, for the square's message
  Page page_;                      // the page last shown, behind the clear's bytes
  std::string prompt_;             // the prompt of the entry being read
  bool entering_ = false;          // an entry is being read
  LineEditor editor_;              // the entries' lines, as they are typed
  Sink* const echoSink_;           // where what is typed is shown, when not standard output
  std::string typedShown_;         // what the editor gave to show, not shown yet
  // The menu's keys, whole from the bytes typed: a key of several bytes is
  // one key, which is never "i" or "e".
  KeyReader menuKeys_;
  // When the answers the editor awaits from the terminal are due.
  std::optional<std::chrono::steady_clock::time_point> answersDue_;
};

}  // namespace console
