/*
 * Finds where a key ends without keeping its bytes, using the same states as KeyReader: take
 * answers each byte with whole, more or apart. A byte answered apart is not part of the key and
 * the state is back to idle, so the caller gives it to take again to begin the next key. cutShort
 * ends a key on a pause.
 */
#include "key_sequence.h"

#include "utf8.h"

namespace console {

KeySequence::Step KeySequence::take(unsigned char byte) {
  switch (state_) {
    case State::idle:
      return begin(byte);
    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
        return Step::more;
      }
      if (byte == 'O') {
        state_ = State::ss3;
        return Step::more;
      }
      // Alt and one whole character, which may itself begin a sequence.
      state_ = State::idle;
      return begin(byte);
    case State::csi:
      if (byte >= 0x20 && byte <= 0x3f) return Step::more;
      state_ = State::idle;
      return byte >= 0x40 && byte <= 0x7e ? Step::whole : Step::apart;
    case State::ss3:
      state_ = State::idle;
      return byte >= 0x20 && byte < 0x7f ? Step::whole : Step::apart;
    case State::character:
      if (isContinuation(byte)) {
        if (--continuations_ == 0) state_ = State::idle;
        return state_ == State::idle ? Step::whole : Step::more;
      }
      state_ = State::idle;
      return Step::apart;
  }
  // Every State listed returns above, so this line is reached only with a value outside them.
  return Step::whole;
}

// The first byte of a key.
KeySequence::Step KeySequence::begin(unsigned char byte) {
  if (byte == 0x1b) {
    state_ = State::escape;
    return Step::more;
  }
  continuations_ = continuationsOf(byte);
  state_ = continuations_ > 0 ? State::character : State::idle;
  return continuations_ > 0 ? Step::more : Step::whole;
}

}  // namespace console
