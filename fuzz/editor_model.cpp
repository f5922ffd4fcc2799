#include "editor_model.h"

#include <algorithm>

namespace editor_model {
namespace {

using Byte = unsigned char;

Byte byteAt(std::string_view text, std::size_t at) { return static_cast<Byte>(text[at]); }

bool isContinuation(Byte c) { return c >= 0x80 && c <= 0xbf; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A unit starts at or before `at` at the line's start or at a character
// that no rule joins to what comes before it: one of Kind::other, or a
// control but an LF after a CR. Any byte but a continuation byte begins a
// character. Where a scan for units may begin.
std::size_t unitStartAtOrBefore(std::string_view text, std::size_t at) {
  for (at = std::min(at, text.size()); at > 0; --at) {
    if (at == text.size() || isContinuation(byteAt(text, at))) continue;
    const Kind kind = kindAt(text, at);
    if (kind == Kind::other) break;
    if (kind == Kind::control && (text[at] != '\n' || text[at - 1] != '\r')) break;
  }
  return at;
}

}  // namespace

// By Unicode's data, as libvterm draws them: East Asian wide and fullwidth
// characters and emoji take two columns, marks, selectors and ZWJ none,
// the rest one; a skin tone is an emoji of its own to libvterm.
const std::vector<CharacterRun> knownCharacters = {
    {0x20, 0x2f, 1, Kind::other, false},             // blank and punctuation
    {0x30, 0x39, 1, Kind::other, true},              // digits
    {0x3a, 0x40, 1, Kind::other, false},             // punctuation
    {0x41, 0x5a, 1, Kind::other, true},              // capitals
    {0x5b, 0x60, 1, Kind::other, false},             // punctuation
    {0x61, 0x7a, 1, Kind::other, true},              // small letters
    {0x7b, 0x7e, 1, Kind::other, false},             // punctuation
    {0xc0, 0xd6, 1, Kind::other, true},              // Latin-1's letters: é, and what 0xC3
    {0xd7, 0xd7, 1, Kind::other, false},             // and a lone byte make: ×
    {0xd8, 0xf6, 1, Kind::other, true},              //
    {0xf7, 0xf7, 1, Kind::other, false},             // ÷
    {0xf8, 0xff, 1, Kind::other, true},              //
    {0x301, 0x301, 0, Kind::extend, false},          // combining acute accent
    {0x308, 0x308, 0, Kind::extend, false},          // combining diaeresis
    {0x200d, 0x200d, 0, Kind::joiner, false},        // zero width joiner
    {0x20ac, 0x20ac, 1, Kind::other, false},         // €
    {0x20e3, 0x20e3, 0, Kind::extend, false},        // combining enclosing keycap
    {0x2705, 0x2705, 2, Kind::pictographic, false},  // ✅
    {0x6000, 0x6fff, 2, Kind::other, true},          // CJK: 日, and what 0xE6 and lone bytes make
    {0xfe0f, 0xfe0f, 0, Kind::extend, false},        // emoji presentation selector
    {0xff21, 0xff21, 2, Kind::other, true},          // fullwidth A
    {0x1d538, 0x1d538, 1, Kind::other, true},        // mathematical double-struck A, four bytes
    {0x1f1e6, 0x1f1ff, 1, Kind::regional, false},    // regional indicators, a flag's letters
    {0x1f3fb, 0x1f3ff, 2, Kind::extend, false},      // skin tones
    {0x1f44d, 0x1f44d, 2, Kind::pictographic, false},  // 👍
    {0x1f467, 0x1f467, 2, Kind::pictographic, false},  // 👧
    {0x1f469, 0x1f469, 2, Kind::pictographic, false},  // 👩
    {0x1f680, 0x1f680, 2, Kind::pictographic, false},  // 🚀
};

std::size_t characterLength(std::string_view text, std::size_t at) {
  const Byte lead = byteAt(text, at);
  // Unicode's table of well-formed byte sequences: the lead, how many
  // bytes follow, and the range of the first of them.
  std::size_t more = 0;
  Byte low = 0x80;
  Byte high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    more = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    more = 2;
    low = lead == 0xe0 ? 0xa0 : 0x80;
    high = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    more = 3;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;
  }
  if (more == 0 || at + more >= text.size()) return 1;
  const Byte second = byteAt(text, at + 1);
  if (second < low || second > high) return 1;
  for (std::size_t i = 2; i <= more; ++i) {
    if (!isContinuation(byteAt(text, at + i))) return 1;
  }
  return more + 1;
}

char32_t codePointAt(std::string_view text, std::size_t at) {
  const std::size_t length = characterLength(text, at);
  const Byte lead = byteAt(text, at);
  if (length == 1) return lead < 0x80 ? lead : 0xfffd;
  char32_t code = lead & (0x7fU >> length);
  for (std::size_t i = 1; i < length; ++i) code = (code << 6U) | (byteAt(text, at + i) & 0x3fU);
  return code;
}

const CharacterRun* runOf(char32_t code) {
  for (const CharacterRun& run : knownCharacters) {
    if (code >= run.first && code <= run.last) return &run;
  }
  return nullptr;
}

bool varies(char32_t code) {
  return code == 0x200d || code == 0xfe0f || code == 0x20e3 ||
         (code >= 0x1f3fb && code <= 0x1f3ff) || (code >= 0x1f1e6 && code <= 0x1f1ff);
}

int columnsOf(char32_t code) {
  const CharacterRun* run = runOf(code);
  return run == nullptr ? -1 : run->columns;
}

Kind kindAt(std::string_view text, std::size_t at) {
  const Byte c = byteAt(text, at);
  if (isControl(c) || (c >= 0x80 && characterLength(text, at) == 1)) return Kind::control;
  const CharacterRun* run = runOf(codePointAt(text, at));
  return run == nullptr ? Kind::other : run->kind;
}

bool isMarkAt(std::string_view text, std::size_t at) {
  const Kind kind = kindAt(text, at);
  return (kind == Kind::extend || kind == Kind::joiner) && columnsOf(codePointAt(text, at)) == 0;
}

bool isCutShortLeadAt(std::string_view text, std::size_t at) {
  const Byte c = byteAt(text, at);
  return c >= 0xc2 && c <= 0xf4 && characterLength(text, at) == 1;
}

std::size_t unitEnd(std::string_view text, std::size_t at) {
  const Kind first = kindAt(text, at);
  if (first == Kind::control) {
    const bool crLf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
    return at + (crLf ? 2 : 1);
  }
  Kind previous = first;
  std::size_t end = at + characterLength(text, at);
  bool emoji = first == Kind::pictographic;        // an emoji and the marks after it, so far
  bool joining = false;                            // that and a joiner after them
  int regional = first == Kind::regional ? 1 : 0;  // flags' letters in a row
  while (end < text.size()) {
    const Kind kind = kindAt(text, end);
    const bool joins = kind == Kind::extend || kind == Kind::joiner ||
                       (kind == Kind::pictographic && joining) ||
                       (kind == Kind::regional && previous == Kind::regional && regional % 2 == 1);
    if (!joins) break;
    joining = emoji && kind == Kind::joiner;
    emoji = kind == Kind::pictographic || (emoji && kind == Kind::extend);
    regional = kind == Kind::regional ? regional + 1 : 0;
    previous = kind;
    end += characterLength(text, end);
  }
  return end;
}

bool isUnitStart(std::string_view text, std::size_t at) {
  std::size_t start = unitStartAtOrBefore(text, at);
  while (start < at) start = unitEnd(text, start);
  return start == at;
}

std::size_t unitStartBefore(std::string_view text, std::size_t at) {
  std::size_t start = unitStartAtOrBefore(text, at - 1);
  while (unitEnd(text, start) < at) start = unitEnd(text, start);
  return start;
}

std::vector<std::size_t> unitBounds(std::string_view text) {
  std::vector<std::size_t> bounds{0};
  for (std::size_t at = 0; at < text.size();) bounds.push_back(at = unitEnd(text, at));
  return bounds;
}

bool joinsTheUnitBefore(std::string_view text, std::size_t at, std::string_view added) {
  if (at == 0 || added.empty()) return false;
  const std::size_t start = unitStartBefore(text, at);
  const std::string joined = std::string(text.substr(start, at - start)) + std::string(added);
  return unitEnd(joined, 0) > at - start;
}

bool inWord(std::string_view unit, Words words) {
  if (words == Words::blankSeparated) return !isBlank(unit[0]);
  // A cluster is of a word as its first character is.
  if (kindAt(unit, 0) == Kind::control) return false;
  const CharacterRun* run = runOf(codePointAt(unit, 0));
  return run != nullptr && run->word;
}

void Line::begin() {
  line_.clear();
  cursor_ = 0;
  overwriting_ = false;
  recalled_ = history_.size();
  draft_.clear();
}

Outcome Line::act(Action action, std::string_view text) {
  switch (action) {
    case Action::text:
      put(text,
          overwriting_ && !joinsTheUnitBefore(line_, cursor_, text) ? after(cursor_) - cursor_ : 0);
      break;
    case Action::literal:
      put(text, 0);
      break;
    case Action::eraseBefore:
      if (cursor_ > 0) remove(before(cursor_), cursor_);
      break;
    case Action::deleteAtCursor:
      remove(cursor_, after(cursor_));
      break;
    case Action::left:
      cursor_ = before(cursor_);
      break;
    case Action::right:
      cursor_ = after(cursor_);
      break;
    case Action::home:
      cursor_ = 0;
      break;
    case Action::end:
      cursor_ = line_.size();
      break;
    case Action::wordLeft:
      cursor_ = backOverWord(Words::blankSeparated);
      break;
    case Action::wordRight:
      cursor_ = forwardOver(true, Words::blankSeparated);
      break;
    case Action::alphanumericLeft:
      cursor_ = backOverWord(Words::alphanumeric);
      break;
    case Action::alphanumericRight:
      cursor_ = forwardOver(false, Words::alphanumeric);
      break;
    case Action::eraseToStart:
      remove(0, cursor_);
      break;
    case Action::eraseToEnd:
    case Action::clear:
      remove(action == Action::clear ? 0 : cursor_, line_.size());
      break;
    case Action::killToStart:
      cut(0, cursor_);
      break;
    case Action::killToEnd:
      cut(cursor_, line_.size());
      break;
    case Action::killWord:
      cut(backOverWord(Words::blankSeparated), cursor_);
      break;
    case Action::yank:
      if (!cut_.empty()) put(cut_, 0);
      break;
    case Action::overwrite:
      overwriting_ = !overwriting_;
      break;
    case Action::up:
      if (recalled_ > 0) recall(recalled_ - 1);
      break;
    case Action::down:
      if (recalled_ < history_.size()) recall(recalled_ + 1);
      break;
    case Action::oldest:
    case Action::newest:
      if (!history_.empty()) recall(action == Action::oldest ? 0 : history_.size() - 1);
      break;
    case Action::search:
      search();
      break;
    case Action::endOfFile:
      if (line_.empty()) return Outcome::endOfInput;
      remember();
      return Outcome::done;
    case Action::endLine:
      remember();
      return Outcome::done;
    case Action::showAgain:  // all shown again
      return Outcome::showAgain;
    case Action::reprint:
    case Action::none:
      break;
  }
  return Outcome::editing;
}

// `text` at the cursor in place of the `over` bytes there, the cursor
// after it; refused whole, with the bell, where the line would pass the
// longest.
void Line::put(std::string_view text, std::size_t over) {
  if (line_.size() - over + text.size() > longestLine) {
    ++bells_;
    return;
  }
  line_.replace(cursor_, over, text);
  cursor_ += text.size();
}

void Line::remove(std::size_t from, std::size_t to) {
  if (from == to) return;
  line_.erase(from, to - from);
  cursor_ = from;
}

// Erases, keeping what it erased for Ctrl+Y; erasing nothing keeps what
// was killed before.
void Line::cut(std::size_t from, std::size_t to) {
  if (from == to) return;
  cut_ = line_.substr(from, to - from);
  remove(from, to);
}

// Shows the line of the history at `index`, or the new line past its end,
// the cursor at `cursor` or at the line's end. The new line is kept while
// another is shown; edits to one of the history last until another is.
void Line::recall(std::size_t index, std::size_t cursor) {
  if (recalled_ == history_.size()) draft_ = line_;
  recalled_ = index;
  line_ = index == history_.size() ? draft_ : history_[index];
  cursor_ = std::min(cursor, line_.size());
}

// Brings back the line that searchedIndex() gives, the cursor where it
// stands.
void Line::search() {
  const std::size_t index = searchedIndex();
  if (index < history_.size()) recall(index, cursor_);
}

// The latest line before the one shown that starts with what stands
// before the cursor, up to one of its units' ends; the history's size for
// none.
std::size_t Line::searchedIndex() const {
  const std::string_view typed = std::string_view(line_).substr(0, cursor_);
  for (std::size_t index = recalled_; index > 0; --index) {
    const std::string& older = history_[index - 1];
    if (older.compare(0, typed.size(), typed) == 0 && isUnitStart(older, typed.size())) {
      return index - 1;
    }
  }
  return history_.size();
}

// A line ended is kept, unless it is blank or the same as the latest; the
// oldest goes once there are more than the history holds.
void Line::remember() {
  const bool blank = std::all_of(line_.begin(), line_.end(), isBlank);
  if (!blank && (history_.empty() || history_.back() != line_)) {
    if (history_.size() == linesKept) history_.erase(history_.begin());
    history_.push_back(line_);
  }
  recalled_ = history_.size();
}

// The start of the unit that ends at or passes `at`.
std::size_t Line::before(std::size_t at) const { return at == 0 ? 0 : unitStartBefore(line_, at); }

// The end of the unit that begins at `at`.
std::size_t Line::after(std::size_t at) const {
  return at >= line_.size() ? line_.size() : unitEnd(line_, at);
}

bool Line::inWordAt(std::size_t at, Words words) const {
  return inWord(std::string_view(line_).substr(at, unitEnd(line_, at) - at), words);
}

// Back from the cursor over the units in no word, then over a word's.
std::size_t Line::backOverWord(Words words) const {
  const std::vector<std::size_t> bounds = unitBounds(line_);
  auto from = std::lower_bound(bounds.begin(), bounds.end(), cursor_);
  while (from != bounds.begin() && !inWordAt(*(from - 1), words)) --from;
  while (from != bounds.begin() && inWordAt(*(from - 1), words)) --from;
  return from == bounds.end() ? cursor_ : *from;
}

// Forward from the cursor over the units in a word where `inWordFirst`,
// then over those in none; or the other way round.
std::size_t Line::forwardOver(bool inWordFirst, Words words) const {
  std::size_t to = cursor_;
  while (to < line_.size() && inWordAt(to, words) == inWordFirst) to = after(to);
  while (to < line_.size() && inWordAt(to, words) != inWordFirst) to = after(to);
  return to;
}

}  // namespace editor_model
