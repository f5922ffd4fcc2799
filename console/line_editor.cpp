#include "line_editor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "unicode_width.h"

namespace console {
namespace {

using Byte = unsigned char;

Byte byteOf(char c) { return static_cast<Byte>(c); }

bool isContinuation(Byte c) { return (c & 0xc0U) == 0x80U; }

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

// The continuation bytes that a UTF-8 lead byte announces; 0 for ASCII and
// for every byte that leads no character.
int continuationsOf(Byte c) {
  if (c >= 0xc2 && c <= 0xdf) return 1;
  if (c >= 0xe0 && c <= 0xef) return 2;
  if (c >= 0xf0 && c <= 0xf4) return 3;
  return 0;
}

// The bytes of the character that begins at `at`: 2 to 4 for a whole,
// well-formed UTF-8 character (no overlong form, no surrogate, nothing past
// U+10FFFF), 1 for any other byte, which the terminal shows on its own.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const Byte lead = byteOf(text[at]);
  const auto more = static_cast<std::size_t>(continuationsOf(lead));
  if (more == 0 || text.size() - at <= more) return 1;
  const Byte second = byteOf(text[at + 1]);
  const Byte low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
  const Byte high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
  if (second < low || second > high) return 1;
  for (std::size_t i = 2; i <= more; ++i) {
    if (!isContinuation(byteOf(text[at + i]))) return 1;
  }
  return more + 1;
}

// The code point of a whole UTF-8 character of two to four bytes.
char32_t decode(std::string_view character) {
  char32_t code = byteOf(character[0]) & (0x7fU >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i) {
    code = (code << 6U) | (byteOf(character[i]) & 0x3fU);
  }
  return code;
}

// Columns of the character that begins at `at`, drawn anywhere but at a
// tab: a byte that begins no character shows as one cell.
int characterColumns(std::string_view text, std::size_t at) {
  const std::size_t length = characterLength(text, at);
  return length == 1 ? 1 : columnsOf(decode(text.substr(at, length)));
}

constexpr int tabStop = 8;

// The fewest columns worth editing in beside the lead: with fewer left on
// its last row, the line takes the row below.
constexpr int fewestColumns = 10;

int nextTabStop(int column) { return (column / tabStop + 1) * tabStop; }

// Draws `unit` at `column`, taking `width` columns. A tab is drawn as
// blanks, which unlike a tab cover what the row showed there before.
void appendUnit(std::string_view unit, int width, bool echoControl, std::string& screen) {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') {
    screen.append(static_cast<std::size_t>(width), ' ');
  } else if (isControl(c) && echoControl) {
    screen += '^';
    screen += static_cast<char>(c ^ 0x40U);
  } else {
    screen += unit;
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

void LineEditor::begin(std::string_view lead, int columns, std::string& screen) {
  line_.clear();
  cursor_ = 0;
  sequence_ = Sequence::none;
  literal_ = false;
  pendingBytes_ = 0;
  refusedBytes_ = 0;
  recalled_ = history_.size();
  draft_.clear();
  placeRow(lead, columns, screen);
}

// Takes the row that the line is edited on: the lead's last row, where it
// leaves room enough, else the row below it, which the cursor goes to.
void LineEditor::placeRow(std::string_view lead, int columns, std::string& screen) {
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
  if (rowOfItsOwn_ && settings_.echo) screen += "\r\n";
}

LineEditor::Outcome LineEditor::take(char byte, std::string& screen) {
  const Byte c = byteOf(byte);
  if (refusedBytes_ > 0) {
    --refusedBytes_;
    if (isContinuation(c)) return Outcome::editing;  // the rest of a refused character
    refusedBytes_ = 0;
  }
  if (literal_) {
    literal_ = false;
    insert(byte, screen);
    return Outcome::editing;
  }
  if (inSequence() && takeSequence(byte, screen)) return Outcome::editing;
  if (pendingBytes_ > 0) {
    if (isContinuation(c)) {
      insertByte(byte, screen);
      return Outcome::editing;
    }
    pendingBytes_ = 0;  // a character cut short stands as it is
    showChange(pendingStart_, screen);
  }
  if (c == '\n' || c == '\r') return endLine(screen);
  if (is(settings_.endOfFile, c)) return line_.empty() ? Outcome::endOfInput : endLine(screen);
  edit(c, screen);
  return Outcome::editing;
}

// A byte that does not end the line: an editing key, the start of an
// escape sequence, or text.
void LineEditor::edit(Byte c, std::string& screen) {
  if (c == 0x7f || c == 0x08 || is(settings_.erase, c)) {
    if (cursor_ > 0) eraseBefore(unitBefore(cursor_), screen);
  } else if (is(settings_.kill, c)) {
    if (cursor_ > 0) eraseBefore(0, screen);
  } else if (is(settings_.wordErase, c)) {
    const std::size_t from = wordStart();
    if (from < cursor_) eraseBefore(from, screen);
  } else if (is(settings_.literalNext, c)) {
    literal_ = true;
  } else if (is(settings_.reprint, c)) {
    redraw(screen);
  } else if (c == 0x1b) {
    sequence_ = Sequence::escape;
  } else if (c == '\t' || !isControl(c)) {
    insert(static_cast<char>(c), screen);
  }
}

// The start of the word before the cursor, and of the blanks after it.
std::size_t LineEditor::wordStart() const {
  const auto blankBefore = [this](std::size_t at) {
    const std::size_t start = unitBefore(at);
    return at - start == 1 && isBlank(line_[start]);
  };
  std::size_t from = cursor_;
  while (from > 0 && blankBefore(from)) from = unitBefore(from);
  while (from > 0 && !blankBefore(from)) from = unitBefore(from);
  return from;
}

LineEditor::Outcome LineEditor::endLine(std::string& screen) {
  if (cursor_ != line_.size()) {
    cursor_ = line_.size();
    redraw(screen);
  }
  if (settings_.echo || settings_.echoNewline) screen += '\n';
  remember();
  return Outcome::ended;
}

// The first byte of a character: taken where the whole character fits in
// the longest line, else refused with the bell, its other bytes with it.
void LineEditor::insert(char byte, std::string& screen) {
  const int more = continuationsOf(byteOf(byte));
  if (line_.size() + 1 + static_cast<std::size_t>(more) > maxLine) {
    screen += '\a';
    refusedBytes_ = more;
    return;
  }
  pendingBytes_ = more;
  pendingStart_ = cursor_;
  insertByte(byte, screen);
}

// Puts a byte of the character begun at pendingStart_ in the line; the
// character is shown once whole, not byte by byte.
void LineEditor::insertByte(char byte, std::string& screen) {
  line_.insert(cursor_, 1, byte);
  ++cursor_;
  if (cursor_ - pendingStart_ > 1) --pendingBytes_;
  if (pendingBytes_ == 0) showChange(pendingStart_, screen);
}

void LineEditor::eraseBefore(std::size_t from, std::string& screen) {
  line_.erase(from, cursor_ - from);
  cursor_ = from;
  shownFrom_ = std::min(shownFrom_, from);
  redraw(screen);
}

// The byte after an Escape: "[" and "O" begin the sequences of the cursor
// keys; anything else with it is Alt and a key, a character of any length,
// taken and ignored. A CSI sequence runs to its final byte, 0x40 to 0x7E.
// Returns false for a byte that fits in no sequence: the sequence ends,
// ignored, and the byte stands as typed.
bool LineEditor::takeSequence(char byte, std::string& screen) {
  const Byte c = byteOf(byte);
  const auto cursorKey = [c] {
    switch (c) {
      case 'A':
        return Action::up;
      case 'B':
        return Action::down;
      case 'C':
        return Action::right;
      case 'D':
        return Action::left;
      case 'H':
        return Action::home;
      case 'F':
        return Action::end;
      default:
        return Action::none;
    }
  };
  if (sequence_ == Sequence::escape) {
    if (c == 0x1b) return true;  // Alt and a sequence, or Escape twice
    sequenceBytes_ = continuationsOf(c);
    sequence_ = c == '[' ? Sequence::csi : c == 'O' ? Sequence::ss3 : Sequence::character;
    if (sequence_ == Sequence::character && sequenceBytes_ == 0) sequence_ = Sequence::none;
    parameters_.clear();
    return true;
  }
  if (sequence_ == Sequence::character) {
    if (!isContinuation(c)) {
      sequence_ = Sequence::none;
      return false;
    }
    if (--sequenceBytes_ == 0) sequence_ = Sequence::none;
    return true;
  }
  if (sequence_ == Sequence::csi && c >= 0x20 && c <= 0x3f) {
    if (parameters_.size() < maxParameters) parameters_ += byte;
    return true;
  }
  const bool csi = sequence_ == Sequence::csi;
  sequence_ = Sequence::none;
  if (!csi) {
    act(cursorKey(), screen);
    return true;
  }
  if (c < 0x40 || c > 0x7e) return false;
  if (parameters_.empty()) {
    act(cursorKey(), screen);
  } else if (c == '~') {
    act(parameters_ == "1" || parameters_ == "7"   ? Action::home
        : parameters_ == "4" || parameters_ == "8" ? Action::end
        : parameters_ == "3"                       ? Action::deleteAtCursor
                                                   : Action::none,
        screen);
  }
  return true;
}

void LineEditor::act(Action action, std::string& screen) {
  const std::size_t before = cursor_;
  switch (action) {
    case Action::left:
      if (cursor_ > 0) cursor_ = unitBefore(cursor_);
      break;
    case Action::right:
      cursor_ = unitAfter(cursor_);
      break;
    case Action::home:
      cursor_ = 0;
      break;
    case Action::end:
      cursor_ = line_.size();
      break;
    case Action::deleteAtCursor:
      if (cursor_ < line_.size()) {
        line_.erase(cursor_, unitAfter(cursor_) - cursor_);
        redraw(screen);
      }
      return;
    case Action::up:
      if (recalled_ > 0) recall(recalled_ - 1, screen);
      return;
    case Action::down:
      if (recalled_ < history_.size()) recall(recalled_ + 1, screen);
      return;
    case Action::none:
      return;
  }
  if (cursor_ != before) redraw(screen);
}

void LineEditor::recall(std::size_t index, std::string& screen) {
  if (recalled_ == history_.size()) draft_ = line_;
  recalled_ = index;
  line_ = index == history_.size() ? draft_ : history_[index];
  cursor_ = line_.size();
  shownFrom_ = 0;  // the line shown before may start anywhere in this one
  redraw(screen);
}

void LineEditor::remember() {
  const bool blank = std::all_of(line_.begin(), line_.end(), isBlank);
  if (!blank && (history_.empty() || history_.back() != line_)) {
    if (history_.size() == maxHistory) history_.erase(history_.begin());
    history_.push_back(line_);
  }
  recalled_ = history_.size();
}

void LineEditor::drawAgain(std::string_view lead, int columns, std::string& screen) {
  placeRow(lead, columns, screen);
  if (!line_.empty()) redraw(screen);
}

bool LineEditor::resize(int columns, std::string& screen) {
  const std::string lead = lead_;
  if (!settings_.echo) {
    placeRow(lead, columns, screen);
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
  placeRow(lead, columns, screen);
  drawnColumns_ = drawn;
  redraw(screen);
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

// Whether a zero-width character begins at `at`: a mark that the terminal
// puts in the cell of the character before it.
bool LineEditor::isMarkAt(std::size_t at) const {
  return characterLength(line_, at) > 1 && characterColumns(line_, at) == 0;
}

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
void LineEditor::appendShown(std::size_t from, std::size_t to, bool plain,
                             std::string& screen) const {
  const auto first = line_.begin() + static_cast<std::ptrdiff_t>(from);
  const auto last = line_.begin() + static_cast<std::ptrdiff_t>(to);
  if (plain || std::none_of(first, last, [](char c) { return isControl(byteOf(c)); })) {
    screen.append(first, last);  // shown as it is
    return;
  }
  int column = leadColumns_;
  for (std::size_t at = from; at < to;) {
    const std::size_t next = unitAfter(at);
    const int width = unitColumns(at, column);
    appendUnit(std::string_view(line_).substr(at, next - at), width, settings_.echoControl, screen);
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
void LineEditor::redraw(std::string& screen, Scroll scroll) {
  if (!settings_.echo) return;
  const Fit shown = placeView(scroll);
  screen += '\r';
  screen += leadShown_;
  appendShown(shownFrom_, shown.end, shown.plain, screen);
  const bool blanked = drawnColumns_ > shown.columns;
  if (blanked) screen.append(static_cast<std::size_t>(drawnColumns_ - shown.columns), ' ');
  if (blanked || cursor_ != shown.end) {
    screen += '\r';
    screen += leadShown_;
    appendShown(shownFrom_, cursor_, shown.plain, screen);
  }
  drawnColumns_ = shown.columns;
  shownTo_ = shown.end;
}

// After a character was inserted at `start`: where it ends the line and
// the row showed the line up to it, with room for it, the character alone
// (a mark goes into the cell before); anywhere else, the whole row.
void LineEditor::showChange(std::size_t start, std::string& screen) {
  if (!settings_.echo) return;
  if (cursor_ == line_.size() && shownTo_ == start) {
    const int width = unitColumns(start, leadColumns_ + drawnColumns_);
    if (drawnColumns_ + width <= room()) {
      appendUnit(std::string_view(line_).substr(start), width, settings_.echoControl, screen);
      drawnColumns_ += width;
      shownTo_ = cursor_;
      return;
    }
  }
  redraw(screen, Scroll::third);
}

}  // namespace console
