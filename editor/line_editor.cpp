#include "line_editor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "unicode_width.h"
#include "utf8.h"

namespace console {
namespace {

using Byte = unsigned char;

Byte byteOf(char c) { return static_cast<Byte>(c); }

bool isControl(Byte c) { return c < 0x20 || c == 0x7f; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isPrintable(Byte c) { return c >= 0x20 && c < 0x7f; }

// Whether the eight bytes at `bytes` are all printable ASCII, tested at
// once: each below 0x80, at least 0x20 (adding 0x60 sets its top bit) and
// not 0x7F (adding 1 leaves its top bit clear); below 0x80, no addition
// carries into the next byte.
bool allPrintable(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  constexpr std::uint64_t tops = 0x8080808080808080U;
  return (word & tops) == 0 && ((word + 0x6060606060606060U) & tops) == tops &&
         ((word + 0x0101010101010101U) & tops) == 0;
}

// Columns of the character that begins at `at`, drawn anywhere but at a
// tab: a byte that begins no character shows as one cell.
int characterColumns(std::string_view text, std::size_t at) {
  const std::size_t length = characterLength(text, at);
  return length == 1 ? 1 : columnsOf(decode(text.substr(at, length)));
}

// Whether a zero-width character begins at `at`: a mark that the terminal
// puts in the cell of the character before it.
bool isMark(std::string_view text, std::size_t at) {
  return characterLength(text, at) > 1 && characterColumns(text, at) == 0;
}

constexpr int tabStop = 8;

// The fewest columns worth editing in beside the lead: with fewer left on
// its last row, the line takes the row below.
constexpr int fewestColumns = 10;

int nextTabStop(int column) { return (column / tabStop + 1) * tabStop; }

// Draws `unit` at `column`, taking `width` columns. A tab is drawn as
// blanks, which unlike a tab cover what the row showed there before.
void appendUnit(std::string_view unit, int width, bool echoControl, std::string& out) {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') {
    out.append(static_cast<std::size_t>(width), ' ');
  } else if (isControl(c) && echoControl) {
    out += '^';
    out += static_cast<char>(c ^ 0x40U);
  } else {
    out += unit;
  }
}

// Whether `c` is `key`; a disabled key (-1) is no byte.
bool is(int key, Byte c) { return key == c; }

// Where a lead written from the start of a row leaves the cursor on a
// terminal that wraps at `width` columns: what stands on its last row,
// tabs as blanks, and its columns there. A character that would pass the
// last column goes to the next row.
struct LeadLayout {
  std::string lastRow;
  int columns = 0;
  bool wrapped = false;  // onto more than one row
};

// Whether the line goes on the row below the lead, as it does where the
// lead leaves too little room on its last row. A lead that fills its last
// row leaves the cursor there, the terminal's wrap pending until the next
// character: that row has no room at all.
bool belowLead(const LeadLayout& layout, int width) {
  return layout.columns > 0 && width - 1 - layout.columns < fewestColumns;
}

// Lays `lead` out as a terminal `width` columns wide shows it.
LeadLayout layOut(std::string_view lead, int width) {
  LeadLayout layout;
  for (std::size_t at = 0; at < lead.size();) {
    const std::size_t length = characterLength(lead, at);
    const std::string_view character = lead.substr(at, length);
    at += length;
    if (character[0] == '\t') {
      // A tab moves to the next stop, or to the last column, and wraps nothing.
      const int stop = std::min(nextTabStop(layout.columns), width - 1);
      layout.lastRow.append(static_cast<std::size_t>(std::max(0, stop - layout.columns)), ' ');
      layout.columns = std::max(layout.columns, stop);
      continue;
    }
    if (isControl(byteOf(character[0]))) continue;
    const int columns = characterColumns(character, 0);
    if (columns > 0 && layout.columns + columns > width) {
      layout.lastRow.clear();
      layout.columns = 0;
      layout.wrapped = true;
    }
    layout.lastRow += character;
    layout.columns += columns;
  }
  return layout;
}

}  // namespace

void LineEditor::begin(std::string_view lead, int columns, std::string& out) {
  line_.clear();
  cursor_ = 0;
  keyBytes_.cutShort();
  key_.clear();
  literal_ = false;
  overwrite_ = false;
  recalled_ = history_.size();
  draft_.clear();
  placeRow(lead, columns, out);
}

// Takes the row that the line is edited on: the lead's last row, where it
// leaves room enough, else the row below it, which the cursor goes to.
void LineEditor::placeRow(std::string_view lead, int columns, std::string& out) {
  lead_ = lead;
  columns_ = std::max(1, columns);
  LeadLayout layout = layOut(lead, columns_);
  leadWrapped_ = layout.wrapped;
  rowOfItsOwn_ = belowLead(layout, columns_);
  leadShown_ = rowOfItsOwn_ ? std::string() : std::move(layout.lastRow);
  leadColumns_ = rowOfItsOwn_ ? 0 : layout.columns;
  shownFrom_ = 0;
  shownTo_ = 0;
  drawnColumns_ = 0;
  if (rowOfItsOwn_ && settings_.echo) out += "\r\n";
}

LineEditor::Outcome LineEditor::take(char byte, std::string& out) {
  if (literal_) {
    literal_ = false;
    // A character of several bytes is text anyway, and is read whole.
    if (continuationsOf(byteOf(byte)) == 0) {
      put(std::string_view(&byte, 1), 0, out);
      return Outcome::editing;
    }
  }
  switch (keyBytes_.take(byteOf(byte))) {
    case KeySequence::Step::more:
      key_ += byte;
      return Outcome::editing;
    case KeySequence::Step::whole:
      key_ += byte;
      return endKey(out);
    case KeySequence::Step::apart:
      // A key cut short by this byte, which begins the next: the one cut
      // short is never the line's end.
      endKey(out);
      return take(byte, out);
  }
  return Outcome::editing;
}

void LineEditor::sequenceTimedOut(std::string& out) {
  keyBytes_.cutShort();
  if (!key_.empty()) endKey(out);
}

// Acts on the key whose bytes key_ holds: an editing key, or text.
LineEditor::Outcome LineEditor::endKey(std::string& out) {
  const std::string key = std::move(key_);
  key_.clear();
  if (const Action action = actionOf(key); action != Action::none) return act(action, out);
  const Byte first = byteOf(key[0]);
  if (first == '\t' || !isControl(first)) type(key, out);
  return Outcome::editing;
}

// What `key` does: the terminal's own editing keys, as its settings give
// them, before every key of the program's own.
LineEditor::Action LineEditor::actionOf(std::string_view key) const {
  if (key.size() == 1) {
    const Byte c = byteOf(key[0]);
    if (c == '\n' || c == '\r') return Action::endLine;
    if (is(settings_.endOfFile, c)) return Action::endOfFile;
    if (c == 0x7f || c == 0x08 || is(settings_.erase, c)) return Action::eraseBefore;
    if (is(settings_.kill, c)) return Action::killToStart;
    if (is(settings_.wordErase, c)) return Action::killWord;
    if (is(settings_.literalNext, c)) return Action::literalNext;
    if (is(settings_.reprint, c)) return Action::reprint;
  }
  // Alt and a key of several bytes, as rxvt sends Alt with a cursor key:
  // the key itself.
  if (key.size() >= 2 && key[0] == '\x1b' && key[1] == '\x1b') key.remove_prefix(1);
  return namedKey(key);
}

// The program's own keys, each in the forms that terminals send: xterm's
// and the VT220's, rxvt's (Ctrl with a cursor key in SS3 or with "^"),
// the application mode's, and readline's control keys and Alt keys (an
// Escape before the letter).
LineEditor::Action LineEditor::namedKey(std::string_view key) {
  // Each key's bytes, and what it does.
  static constexpr std::pair<std::string_view, Action> keys[] = {
      {"\x1b[A", Action::up},
      {"\x1bOA", Action::up},
      {"\x10", Action::up},  // Ctrl+P
      {"\x1b[B", Action::down},
      {"\x1bOB", Action::down},
      {"\x0e", Action::down},  // Ctrl+N
      {"\x1b[C", Action::right},
      {"\x1bOC", Action::right},
      {"\x06", Action::right},  // Ctrl+F
      {"\x1b[D", Action::left},
      {"\x1bOD", Action::left},
      {"\x02", Action::left},  // Ctrl+B
      {"\x1b[H", Action::home},
      {"\x1bOH", Action::home},
      {"\x1b[1~", Action::home},
      {"\x1b[7~", Action::home},
      {"\x01", Action::home},  // Ctrl+A
      {"\x1b[F", Action::end},
      {"\x1bOF", Action::end},
      {"\x1b[4~", Action::end},
      {"\x1b[8~", Action::end},
      {"\x05", Action::end},  // Ctrl+E
      {"\x1b[3~", Action::deleteAtCursor},
      {"\x1b[1;5D", Action::wordLeft},
      {"\x1bOd", Action::wordLeft},
      {"\x1b[1;5C", Action::wordRight},
      {"\x1bOc", Action::wordRight},
      {"\033b", Action::alphanumericLeft},   // Alt+B
      {"\033f", Action::alphanumericRight},  // Alt+F
      {"\x1b[1;5H", Action::eraseToStart},
      {"\x1b[7^", Action::eraseToStart},
      {"\x1b[1;5F", Action::eraseToEnd},
      {"\x1b[8^", Action::eraseToEnd},
      {"\x0b", Action::killToEnd},  // Ctrl+K
      {"\x19", Action::yank},       // Ctrl+Y
      {"\x1b", Action::clear},      // Esc alone
      {"\x1b[2~", Action::overwrite},
      {"\x1b[2^", Action::overwrite},
      {"\x1b[5~", Action::oldest},
      {"\x1b[6~", Action::newest},
      {"\x1b[19~", Action::search},  // F8
      {"\x0c", Action::showAgain},   // Ctrl+L
  };
  const auto* const named = std::find_if(std::begin(keys), std::end(keys),
                                         [key](const auto& one) { return one.first == key; });
  return named == std::end(keys) ? Action::none : named->second;
}

LineEditor::Outcome LineEditor::act(Action action, std::string& out) {
  switch (action) {
    case Action::endLine:
      return endLine(out);
    case Action::endOfFile:
      return line_.empty() ? Outcome::endOfInput : endLine(out);
    case Action::showAgain:
      return Outcome::showAgain;
    case Action::eraseBefore:
      if (cursor_ > 0) erase(unitBefore(cursor_), cursor_, out);
      break;
    case Action::killToStart:
      kill(0, cursor_, out);
      break;
    case Action::killWord:
      kill(wordStart(), cursor_, out);
      break;
    case Action::literalNext:
      literal_ = true;
      break;
    case Action::reprint:
      refreshRow(out);
      break;
    case Action::left:
      moveTo(cursor_ > 0 ? unitBefore(cursor_) : 0, out);
      break;
    case Action::right:
      moveTo(unitAfter(cursor_), out);
      break;
    case Action::home:
      moveTo(0, out);
      break;
    case Action::end:
      moveTo(line_.size(), out);
      break;
    case Action::wordLeft:
      moveTo(wordStart(), out);
      break;
    case Action::wordRight:
      moveTo(forwardOver(true, Words::blankSeparated), out);
      break;
    case Action::alphanumericLeft:
      moveTo(wordStart(Words::alphanumeric), out);
      break;
    case Action::alphanumericRight:
      moveTo(forwardOver(false, Words::alphanumeric), out);
      break;
    case Action::deleteAtCursor:
      erase(cursor_, unitAfter(cursor_), out);
      break;
    case Action::eraseToStart:
      erase(0, cursor_, out);
      break;
    case Action::eraseToEnd:
      erase(cursor_, line_.size(), out);
      break;
    case Action::killToEnd:
      kill(cursor_, line_.size(), out);
      break;
    case Action::yank:
      if (!killed_.empty()) put(killed_, 0, out);
      break;
    case Action::clear:
      erase(0, line_.size(), out);
      break;
    case Action::overwrite:
      overwrite_ = !overwrite_;
      break;
    case Action::up:
      if (recalled_ > 0) recall(recalled_ - 1, out);
      break;
    case Action::down:
      if (recalled_ < history_.size()) recall(recalled_ + 1, out);
      break;
    case Action::oldest:
      if (!history_.empty()) recall(0, out);
      break;
    case Action::newest:
      if (!history_.empty()) recall(history_.size() - 1, out);
      break;
    case Action::search:
      search(out);
      break;
    case Action::none:
      break;
  }
  return Outcome::editing;
}

// Whether the unit at `at` is part of a word: for blank-separated words,
// anything but a blank; for alphanumeric ones, an ASCII letter or digit,
// or any character beyond ASCII, taken for a letter (the program holds no
// table of Unicode's letters).
bool LineEditor::inWord(std::size_t at, Words words) const {
  const Byte c = byteOf(line_[at]);
  if (words == Words::blankSeparated) return !isBlank(line_[at]);
  const Byte lower = c | 0x20U;
  return c >= 0x80 || (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

// The start of the word before the cursor, and of what separates it from
// the cursor: where the cursor goes back to over one word.
std::size_t LineEditor::wordStart(Words words) const {
  std::size_t from = cursor_;
  while (from > 0 && !inWord(unitBefore(from), words)) from = unitBefore(from);
  while (from > 0 && inWord(unitBefore(from), words)) from = unitBefore(from);
  return from;
}

// Where the cursor goes forward to over the units in a word, where
// `inWordFirst`, then over those not in one, or the other way round: the
// start of the next word, or the end of this one.
std::size_t LineEditor::forwardOver(bool inWordFirst, Words words) const {
  std::size_t to = cursor_;
  while (to < line_.size() && inWord(to, words) == inWordFirst) to = unitAfter(to);
  while (to < line_.size() && inWord(to, words) != inWordFirst) to = unitAfter(to);
  return to;
}

LineEditor::Outcome LineEditor::endLine(std::string& out) {
  if (cursor_ != line_.size()) {
    cursor_ = line_.size();
    refreshRow(out);
  }
  if (settings_.echo || settings_.echoNewline) out += '\n';
  remember();
  return Outcome::done;
}

// A character typed: inserted at the cursor, or in overwrite mode put over
// the unit under it; a mark, which belongs to the letter before it, is
// always inserted.
void LineEditor::type(std::string_view text, std::string& out) {
  const bool over = overwrite_ && !isMark(text, 0);
  put(text, over ? unitAfter(cursor_) - cursor_ : 0, out);
}

// Puts `text` at the cursor in place of the `over` bytes there, the
// cursor after it: taken where the line stays within the longest, else
// refused whole with the bell.
void LineEditor::put(std::string_view text, std::size_t over, std::string& out) {
  if (line_.size() - over + text.size() > maxLine) {
    out += '\a';
    return;
  }
  const std::size_t start = cursor_;
  line_.replace(cursor_, over, text);
  cursor_ += text.size();
  showChange(start, out);
}

// Erases the line from `from` to `to`, around the cursor, which goes to
// `from`.
void LineEditor::erase(std::size_t from, std::size_t to, std::string& out) {
  if (from == to) return;
  line_.erase(from, to - from);
  cursor_ = from;
  shownFrom_ = std::min(shownFrom_, from);
  refreshRow(out);
}

// Erases as erase does, keeping what it erased for Ctrl+Y.
void LineEditor::kill(std::size_t from, std::size_t to, std::string& out) {
  if (from == to) return;
  killed_ = line_.substr(from, to - from);
  erase(from, to, out);
}

void LineEditor::moveTo(std::size_t to, std::string& out) {
  if (to == cursor_) return;
  cursor_ = to;
  refreshRow(out);
}

// Brings back the line of the history at `index` (or the new line, at
// its end), the cursor at `cursor` or at the line's end.
void LineEditor::recall(std::size_t index, std::string& out, std::size_t cursor) {
  if (recalled_ == history_.size()) draft_ = line_;
  recalled_ = index;
  line_ = index == history_.size() ? draft_ : history_[index];
  cursor_ = std::min(cursor, line_.size());
  shownFrom_ = 0;  // the line shown before may start anywhere in this one
  refreshRow(out);
}

// F8, as the Windows console has it: brings back the latest line before
// the one recalled that starts with what stands before the cursor, the
// cursor staying where it is, so that F8 again finds the one before that.
void LineEditor::search(std::string& out) {
  const std::string typed = line_.substr(0, cursor_);
  for (std::size_t index = recalled_; index > 0; --index) {
    const std::string& older = history_[index - 1];
    const bool starts = older.compare(0, typed.size(), typed) == 0;
    // A match ends at a unit's end: not between a letter and its mark.
    if (starts && (older.size() == typed.size() || !isMark(older, typed.size()))) {
      recall(index - 1, out, typed.size());
      return;
    }
  }
}

void LineEditor::remember() {
  const bool blank = std::all_of(line_.begin(), line_.end(), isBlank);
  if (!blank && (history_.empty() || history_.back() != line_)) {
    if (history_.size() == maxHistory) history_.erase(history_.begin());
    history_.push_back(line_);
  }
  recalled_ = history_.size();
}

void LineEditor::drawAgain(std::string_view lead, int columns, std::string& out) {
  placeRow(lead, columns, out);
  if (!line_.empty()) refreshRow(out);
}

bool LineEditor::resize(int columns, std::string& out) {
  const std::string lead = lead_;
  if (!settings_.echo) {
    placeRow(lead, columns, out);
    return true;
  }
  // A row that a terminal would wrap, or wrapped, may be wrapped again
  // (tmux, VTE) or cut (xterm): the two show different rows.
  const int width = std::max(1, columns);
  const LeadLayout layout = layOut(lead, width);
  const bool stays = !leadWrapped_ && !rowOfItsOwn_ && !layout.wrapped &&
                     !belowLead(layout, width) && leadColumns_ + drawnColumns_ < width;
  if (!stays) return false;
  const int drawn = drawnColumns_;
  placeRow(lead, columns, out);
  drawnColumns_ = drawn;
  refreshRow(out);
  return true;
}

int LineEditor::room() const { return std::max(1, columns_ - 1 - leadColumns_); }

std::size_t LineEditor::characterBefore(std::size_t at) const {
  std::size_t start = at - 1;
  for (int back = 0; back < 3 && start > 0 && isContinuation(byteOf(line_[start])); ++back) {
    --start;
  }
  return characterLength(line_, start) == at - start ? start : at - 1;
}

bool LineEditor::isMarkAt(std::size_t at) const { return isMark(line_, at); }

std::size_t LineEditor::unitAfter(std::size_t at) const {
  if (at >= line_.size()) return line_.size();
  if (isPlainAt(at)) return at + 1;
  std::size_t end = at + characterLength(line_, at);
  if (isControl(byteOf(line_[at]))) return end;  // shown as ^X: no mark goes with it
  while (end < line_.size() && isMarkAt(end)) end += characterLength(line_, end);
  return end;
}

std::size_t LineEditor::unitBefore(std::size_t at) const {
  if (byteOf(line_[at - 1]) < 0x80) return at - 1;  // ASCII, which no mark is
  std::size_t start = characterBefore(at);
  while (start > 0 && isMarkAt(start)) {
    const std::size_t before = characterBefore(start);
    if (isControl(byteOf(line_[before]))) break;
    start = before;
  }
  return start;
}

// Columns of the unit at `at` drawn at `column` of the row; the marks of
// a unit take none.
int LineEditor::unitColumns(std::size_t at, int column) const {
  const Byte c = byteOf(line_[at]);
  if (c == '\t') return nextTabStop(column) - column;
  if (isControl(c)) return settings_.echoControl ? 2 : 0;
  return characterColumns(line_, at);
}

// The end of the units from `from` that fit in `limit` columns, and their
// columns.
LineEditor::Fit LineEditor::fitFrom(std::size_t from, int limit) const {
  Fit fit{from, 0, true};
  while (fit.end < line_.size() && fit.columns < limit) {
    const std::size_t plain = plainRun(fit.end, static_cast<std::size_t>(limit - fit.columns));
    if (plain > 0) {  // the common case, a byte a column
      fit = {fit.end + plain, fit.columns + static_cast<int>(plain), fit.plain};
      continue;
    }
    const int columns = fit.columns + unitColumns(fit.end, leadColumns_ + fit.columns);
    if (columns > limit) return fit;
    fit = {unitAfter(fit.end), columns, false};
  }
  // Units of no width go with the row that reaches the limit.
  while (fit.end < line_.size() && !isPlainAt(fit.end) &&
         unitColumns(fit.end, leadColumns_ + fit.columns) == 0) {
    fit = {unitAfter(fit.end), fit.columns, false};
  }
  return fit;
}

// How many bytes of printable ASCII begin at `at`, up to `most`: each a
// column (a mark after the last takes none of its own).
std::size_t LineEditor::plainRun(std::size_t at, std::size_t most) const {
  const std::size_t end = std::min(line_.size(), at + most);
  std::size_t next = at;
  while (next + 8 <= end && allPrintable(line_.data() + next)) next += 8;
  while (next < end && isPrintable(byteOf(line_[next]))) ++next;
  return next - at;
}

// How many bytes of printable ASCII end at `at`, up to `most`: each a unit
// of one column, as the unit before them ends at a unit's start.
std::size_t LineEditor::plainRunBefore(std::size_t at, int most) const {
  std::size_t start = at;
  const std::size_t stop = at - std::min(at, static_cast<std::size_t>(std::max(0, most)));
  while (start >= stop + 8 && allPrintable(line_.data() + start - 8)) start -= 8;
  while (start > stop && isPrintable(byteOf(line_[start - 1]))) --start;
  return at - start;
}

bool LineEditor::isPlainAt(std::size_t at) const {
  return isPrintable(byteOf(line_[at])) && (at + 1 == line_.size() || byteOf(line_[at + 1]) < 0x80);
}

// Draws the line from `from` to `to`, which is `plain` where known to be
// printable ASCII alone.
void LineEditor::appendShown(std::size_t from, std::size_t to, bool plain, std::string& out) const {
  const auto first = line_.begin() + static_cast<std::ptrdiff_t>(from);
  const auto last = line_.begin() + static_cast<std::ptrdiff_t>(to);
  if (plain || std::none_of(first, last, [](char c) { return isControl(byteOf(c)); })) {
    out.append(first, last);  // shown as it is
    return;
  }
  int column = leadColumns_;
  for (std::size_t at = from; at < to;) {
    const std::size_t next = unitAfter(at);
    const int width = unitColumns(at, column);
    appendUnit(std::string_view(line_).substr(at, next - at), width, settings_.echoControl, out);
    column += width;
    at = next;
  }
}

// Chooses the first unit on the row, so that the cursor is in view, and
// returns what of the line fits on the row from there: the line from its
// start where it all fits; else, once the cursor has left the row, the row
// scrolled to show before it two thirds of the room when the cursor went
// left or `scroll` is by a third, the whole room otherwise. Each step
// scans at most a row's worth of the line.
LineEditor::Fit LineEditor::placeView(Scroll scroll) {
  const int space = room();
  const Fit fit = fitFrom(shownFrom_, space);
  std::optional<Fit> fromStart;
  if (shownFrom_ > 0 && fit.end == line_.size()) {
    fromStart = fitFrom(0, space);
    if (fromStart->end == line_.size()) {
      shownFrom_ = 0;
      return *fromStart;
    }
  }
  const bool right = shownFrom_ < cursor_;
  if (right && cursor_ <= fit.end) return fit;
  if (shownFrom_ == cursor_ && shownFrom_ == 0) return fit;
  if (cursor_ == 0) {
    shownFrom_ = 0;
    return fromStart ? *fromStart : fitFrom(0, space);
  }
  const int before = right && scroll == Scroll::least ? space : space - space / 3;
  std::size_t from = cursor_;
  int columns = 0;
  bool exact = true;  // no tab passed, whose width depends on where it lands
  bool allPlain = true;
  while (from > 0) {
    if (const std::size_t plain = plainRunBefore(from, before - columns); plain > 0) {
      from -= plain;
      columns += static_cast<int>(plain);
      continue;
    }
    allPlain = false;
    const std::size_t start = unitBefore(from);
    const bool tab = line_[start] == '\t';
    const int width = tab ? tabStop : unitColumns(start, 0);  // a tab at its widest
    if (columns + width > before) break;
    columns += width;
    exact = exact && !tab;
    from = start;
  }
  if (exact && cursor_ == line_.size()) {  // the row ends with the line
    shownFrom_ = from;
    return {cursor_, columns, allPlain};
  }
  for (;;) {
    const Fit shown = fitFrom(from, space);
    if (cursor_ <= shown.end) {
      shownFrom_ = from;
      return shown;
    }
    from = unitAfter(from);
  }
}

// Draws the whole row: the lead, as much of the line as fits, blanks over
// what the row showed beyond it, and the cursor put in its place by
// writing the row again up to it.
void LineEditor::refreshRow(std::string& out, Scroll scroll) {
  if (!settings_.echo) return;
  const Fit shown = placeView(scroll);
  out += '\r';
  out += leadShown_;
  appendShown(shownFrom_, shown.end, shown.plain, out);
  const bool blanked = drawnColumns_ > shown.columns;
  if (blanked) out.append(static_cast<std::size_t>(drawnColumns_ - shown.columns), ' ');
  if (blanked || cursor_ != shown.end) {
    out += '\r';
    out += leadShown_;
    appendShown(shownFrom_, cursor_, shown.plain, out);
  }
  drawnColumns_ = shown.columns;
  shownTo_ = shown.end;
}

// After a character was inserted at `start`: where it ends the line and
// the row showed the line up to it, with room for it, the character alone
// (a mark goes into the cell before); anywhere else, the whole row.
void LineEditor::showChange(std::size_t start, std::string& out) {
  if (!settings_.echo) return;
  if (cursor_ == line_.size() && shownTo_ == start) {
    const int width = unitColumns(start, leadColumns_ + drawnColumns_);
    if (drawnColumns_ + width <= room()) {
      appendUnit(std::string_view(line_).substr(start), width, settings_.echoControl, out);
      drawnColumns_ += width;
      shownTo_ = cursor_;
      return;
    }
  }
  refreshRow(out, Scroll::third);
}

}  // namespace console
