#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "charset.h"

namespace console {

// Bytes in, whole keys out: a terminal sends some keys as several bytes,
// an escape sequence (a cursor or function key, Alt with a key) or a
// character of several bytes (UTF-8's, or the terminal's own set's), and
// sends each in one piece, so a pause within one means the key has ended
// (Escape alone, or a key cut short). The menu and the line editor each
// read their keys through one.
//
// The sequences, as ECMA-48 and the terminals that follow it send them:
// CSI (ESC [) runs to its final byte, 0x40 to 0x7E, after parameter and
// intermediate bytes, 0x20 to 0x3F; SS3 (ESC O) takes one byte; ESC with
// anything else is Alt and one whole key, another sequence (Alt and a
// cursor key, as rxvt sends it) included. A byte that cannot go on the
// key begun cuts it short and begins the next.
class KeyReader {
 public:
  // Characters of the terminal's `charset`, or of UTF-8 where none.
  explicit KeyReader(const Charset* charset = nullptr) : charset_(charset) {}

  // Takes the next byte typed. Every key that the byte before ended has
  // been taken with next() by then.
  void take(char byte);

  // The rest of the key begun did not come in time: it ends as it is.
  void pause();

  // Forgets the key begun and every key not yet taken.
  void reset();

  // The next key ended and not yet taken, in the order typed: its bytes,
  // valid until the next take or pause. One byte ends two keys at most:
  // the one it cuts short, and itself.
  std::optional<std::string_view> next();

  // Whether a key has begun and not ended: its next byte is due at once.
  [[nodiscard]] bool begun() const { return state_ != State::idle; }

 private:
  enum class State {
    idle,       // no key begun
    escape,     // after ESC
    csi,        // in a control sequence, before its final byte
    ss3,        // after ESC O
    character,  // in a character of several bytes, more to come
  };

  // Takes `byte` as the first of a key, or the first after Alt's ESC.
  void begin(unsigned char byte);
  // Ends the key begun with `byte`.
  void add(unsigned char byte);
  // Ends the key begun as it stands.
  void end();

  // Adds `byte` to the character begun, of the terminal's set; false where
  // it cannot go on it, and the byte is not taken.
  bool addToCharacter(unsigned char byte);

  const Charset* charset_;  // the terminal's, where not UTF-8
  State state_ = State::idle;
  int continuations_ = 0;             // still to come, of the UTF-8 character being read
  std::string begun_;                 // the bytes of the key begun
  std::size_t characterFrom_ = 0;     // where its character begins, after Alt's ESC
  std::array<std::string, 2> ended_;  // keys ended: at most two a byte
  std::size_t endedCount_ = 0;        // of ended_ in use
  std::size_t given_ = 0;             // of those, given by next()
};

}  // namespace console
