#pragma once

namespace console {

// Where one key ends that a terminal sends as several bytes: an escape
// sequence (a cursor or function key, Alt with a key) or a UTF-8
// character. Bytes in, one at a time; the terminal sends a key's bytes in
// one piece, so a pause means the key has ended (Escape alone, or a key
// cut short).
//
// The sequences, as ECMA-48 and the terminals that follow it send them:
// CSI (ESC [) runs to its final byte, 0x40 to 0x7E, after parameter and
// intermediate bytes, 0x20 to 0x3F; SS3 (ESC O) takes one byte; ESC with
// anything else is Alt and one whole character, another sequence (Alt and
// a cursor key, as rxvt sends it) included.
class KeySequence {
 public:
  enum class Step {
    whole,  // the key ends with this byte
    more,   // the key goes on: its next byte is due at once
    apart,  // the key ended before this byte, which is not taken: it
            // begins the next key, to be taken again
  };

  // Takes the next byte typed.
  Step take(unsigned char byte);

  // Whether a key has begun and not ended.
  [[nodiscard]] bool begun() const { return state_ != State::idle; }

  // Its next byte did not come in time: the key ends as it is.
  void cutShort() { state_ = State::idle; }

 private:
  enum class State {
    idle,       // no key begun
    escape,     // after ESC
    csi,        // in a control sequence, before its final byte
    ss3,        // after ESC O
    character,  // in a UTF-8 character, continuation bytes to come
  };

  Step begin(unsigned char byte);

  State state_ = State::idle;
  int continuations_ = 0;  // of the UTF-8 character being read
};

}  // namespace console
