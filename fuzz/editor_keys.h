#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor_model.h"
#include "line_settings.h"

// What the line editor's fuzz target reads its input as: the terminal's
// settings, then keys, each with what it does to the model's line, and
// steps past them. A byte of the input picks a key or a step by its place
// in the table, so the seed corpus means what it means by this order: a
// new key goes at the end of the table, a new step at the end of Step, a
// new setting at the end of settingsFor.
namespace editor_keys {

struct Key {
  std::string_view name;        // for a report
  std::string_view bytes;       // as a terminal sends it
  editor_model::Action action;  // with the terminal's own keys as LineSettings has them
  // Of a cluster whose columns terminals disagree on: typed only where the
  // terminal is asked for them.
  bool varies = false;
};

// The table.
extern const Key keys[];
extern const std::size_t keyCount;

// What a key of one byte does where the terminal's own editing keys, as
// `settings` gives them, come first; `otherwise` for every other key.
editor_model::Action withTerminalKeys(std::string_view bytes, const console::LineSettings& settings,
                                      editor_model::Action otherwise);

// Texts that a run types over and over, toward the line's limit.
extern const std::string_view runTexts[];
extern const std::size_t runTextCount;

// The steps past the table of keys, in the order their bytes pick them.
enum class Step {
  resize,            // a byte: the new width
  run,               // a byte for the text, one for how many times, toward the line's limit
  literalControl,    // Ctrl+V and a control character (a byte picks it)
  literalCharacter,  // Ctrl+V and a character of two bytes
  escapeAlone,       // Esc, then a pause
  escapeTwice,       // Esc Esc, then a pause
  leadCutShort,      // the first byte of a character of two, then a pause
  twoOfThree,        // two bytes of a character of three, then a pause
  leadCutByAKey,     // the first byte of a character of two, then "5"
  burst,             // a byte: how many keys more come before the row is shown
  answersLate,       // the terminal's next answers come too late
  count
};

// The terminal's own settings, by the input's first byte: most often as
// a terminal has them by default.
console::LineSettings settingsFor(std::uint8_t byte);

// The fuzz input, a byte at a time; zeros past its end.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool ended() const { return at_ >= size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;  // the input
  std::size_t size_;          // its bytes
  std::size_t at_ = 0;        // the next to read
};

}  // namespace editor_keys
