/*
 * Runs a byte-by-byte state machine over escape sequences and multibyte characters, building the
 * key in begun_. end() swaps a finished key into ended_, where next() hands keys out until take or
 * pause resets both counts. A byte that cannot go on the key ends it and then begins the next key
 * itself, which is why ended_ holds two.
 */
#include "key_reader.h"

#include <cassert>

#include "utf8.h"

namespace console {

void KeyReader::take(char byte) {
  assert(given_ == endedCount_ && "every key ended is taken before the next byte");
  given_ = endedCount_ = 0;
  const auto c = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::idle:
      // begun_ may hold a stale string that end() swapped in from ended_, so it is cleared before
      // a new key.
      begun_.clear();
      begin(c);
      return;
    case State::escape:
      if (c == '[' || c == 'O') {
        state_ = c == '[' ? State::csi : State::ss3;
        begun_ += byte;
        return;
      }
      begin(c);  // Alt and one whole key, which may itself be a sequence
      return;
    case State::csi:
      if (c >= 0x20 && c <= 0x3f) {
        begun_ += byte;
        return;
      }
      if (c >= 0x40 && c <= 0x7e) return add(c);
      break;
    case State::ss3:
      if (c >= 0x20 && c < 0x7f) return add(c);
      break;
    case State::character:
      if (charset_ != nullptr) {
        // False means the byte was taken back off begun_, and the code below ends the character
        // and begins a new key with that byte.
        if (addToCharacter(c)) return;
        break;
      }
      if (isContinuation(c)) {
        // The last continuation that begin expected ends the character through add.
        if (--continuations_ == 0) return add(c);
        begun_ += byte;
        return;
      }
      break;
  }
  // Cut short by this byte, which begins the next key.
  end();
  begun_.clear();
  begin(c);
}

void KeyReader::pause() {
  assert(given_ == endedCount_ && "every key ended is taken before the pause");
  given_ = endedCount_ = 0;
  if (begun()) end();
}

void KeyReader::reset() {
  state_ = State::idle;
  begun_.clear();
  given_ = endedCount_ = 0;
}

std::optional<std::string_view> KeyReader::next() {
  if (given_ == endedCount_) return std::nullopt;
  return ended_[given_++];
}

void KeyReader::begin(unsigned char byte) {
  // After an Alt ESC the character starts past it; the charset reads from here, so it sees only
  // the character's bytes.
  characterFrom_ = begun_.size();
  begun_ += static_cast<char>(byte);
  if (byte == 0x1b) {
    state_ = State::escape;
    return;
  }
  if (charset_ != nullptr && byte >= 0x80) {
    if (charset_->read(std::string_view(begun_).substr(characterFrom_)) == Charset::Read::more) {
      state_ = State::character;
      return;
    }
    end();
    return;
  }
  continuations_ = continuationsOf(byte);
  if (continuations_ > 0) {
    state_ = State::character;
    return;
  }
  end();
}

bool KeyReader::addToCharacter(unsigned char byte) {
  begun_ += static_cast<char>(byte);
  switch (charset_->read(std::string_view(begun_).substr(characterFrom_))) {
    case Charset::Read::whole:
      end();
      return true;
    case Charset::Read::more:
      return true;
    case Charset::Read::none:
      break;
  }
  begun_.pop_back();  // the byte begins the next key
  return false;
}

void KeyReader::add(unsigned char byte) {
  begun_ += static_cast<char>(byte);
  end();
}

void KeyReader::end() {
  ended_[endedCount_++].swap(begun_);
  state_ = State::idle;
}

}  // namespace console
