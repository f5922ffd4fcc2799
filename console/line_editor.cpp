#include "line_editor.h"

#include <algorithm>
#include <numeric>

namespace console {
namespace {

using Byte = unsigned char;

Byte byteOf(char c) { return static_cast<Byte>(c); }

bool isContinuation(Byte c) { return (c & 0xc0U) == 0x80U; }

bool isControl(Byte c) { return c < 0x20 || c == 0x7f; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The continuation bytes that a UTF-8 lead byte announces; 0 for ASCII and
// for every byte that leads no character.
int continuationsOf(Byte c) {
  if (c >= 0xc2 && c <= 0xdf) return 1;
  if (c >= 0xe0 && c <= 0xef) return 2;
  if (c >= 0xf0 && c <= 0xf4) return 3;
  return 0;
}

// The code point of a whole UTF-8 character of two to four bytes.
char32_t decode(std::string_view unit) {
  char32_t code = byteOf(unit[0]) & (0x7fU >> unit.size());
  for (std::size_t i = 1; i < unit.size(); ++i) code = (code << 6U) | (byteOf(unit[i]) & 0x3fU);
  return code;
}

// Columns a character takes on a terminal: none for combining marks and
// zero-width characters, two for East Asian wide ones and emoji.
int widthOf(char32_t c) {
  if ((c >= 0x300 && c <= 0x36f) || (c >= 0x200b && c <= 0x200f) || (c >= 0xfe00 && c <= 0xfe0f)) {
    return 0;
  }
  const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf && c != 0x303f) ||
                    (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
                    (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
                    (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1f64f) ||
                    (c >= 0x1f900 && c <= 0x1f9ff) || (c >= 0x20000 && c <= 0x3fffd);
  return wide ? 2 : 1;
}

constexpr int tabStop = 8;

// Columns that `unit` takes when drawn at `column`: a tab runs to the next
// stop, a control character is ^X (2) or, shown as itself, moves nothing.
int columnsOfUnit(std::string_view unit, int column, bool echoControl) {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') return tabStop - column % tabStop;
  if (isControl(c)) return echoControl ? 2 : 0;
  if (unit.size() == 1) return 1;  // ASCII, or a byte that is no character
  return widthOf(decode(unit));
}

// Draws `unit` at `column`. A tab is drawn as blanks, which unlike a tab
// cover what the row showed there before.
void appendUnit(std::string_view unit, int column, bool echoControl, std::string& screen) {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') {
    screen.append(static_cast<std::size_t>(tabStop - column % tabStop), ' ');
  } else if (isControl(c) && echoControl) {
    screen += '^';
    screen += static_cast<char>(c ^ 0x40U);
  } else {
    screen += unit;
  }
}

// Whether `c` is `key`; a disabled key (-1) is no byte.
bool is(int key, Byte c) { return key == c; }

}  // namespace

void LineEditor::begin(std::string_view lead, int columns) {
  line_.clear();
  cursor_ = 0;
  sequence_ = Sequence::none;
  literal_ = false;
  pendingBytes_ = 0;
  recalled_ = history_.size();
  draft_.clear();
  placeRow(lead, columns);
}

void LineEditor::placeRow(std::string_view lead, int columns) {
  lead_ = lead;
  leadColumns_ = std::accumulate(lead_.begin(), lead_.end(), 0, [](int column, char c) {
    return column + (c == '\t' ? tabStop - column % tabStop : 1);
  });
  columns_ = columns;
  shownFrom_ = 0;
  drawnColumns_ = 0;
}

LineEditor::Outcome LineEditor::take(char byte, std::string& screen) {
  const Byte c = byteOf(byte);
  if (literal_) {
    literal_ = false;
    insert(byte, screen);
    return Outcome::editing;
  }
  if (inSequence() && takeSequence(byte, screen)) return Outcome::editing;
  if (pendingBytes_ > 0) {
    if (isContinuation(c)) {
      insert(byte, screen);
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
    std::size_t from = cursor_;
    while (from > 0 && isBlank(line_[from - 1])) --from;
    while (from > 0 && !isBlank(line_[from - 1])) --from;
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

LineEditor::Outcome LineEditor::endLine(std::string& screen) {
  if (cursor_ != line_.size()) {
    cursor_ = line_.size();
    redraw(screen);
  }
  if (settings_.echo || settings_.echoNewline) screen += '\n';
  remember();
  return Outcome::ended;
}

void LineEditor::insert(char byte, std::string& screen) {
  if (line_.size() >= maxLine) {
    screen += '\a';
    if (pendingBytes_ > 0) {
      pendingBytes_ = 0;
      showChange(pendingStart_, screen);
    }
    return;
  }
  line_.insert(cursor_, 1, byte);
  ++cursor_;
  if (pendingBytes_ > 0) {
    if (--pendingBytes_ == 0) showChange(pendingStart_, screen);
    return;
  }
  pendingBytes_ = continuationsOf(byteOf(byte));
  pendingStart_ = cursor_ - 1;
  // A character is shown once whole, not byte by byte.
  if (pendingBytes_ == 0) showChange(pendingStart_, screen);
}

void LineEditor::eraseBefore(std::size_t from, std::string& screen) {
  line_.erase(from, cursor_ - from);
  cursor_ = from;
  redraw(screen);
}

// The byte after an Escape: "[" and "O" begin the sequences of the cursor
// keys; anything else with it is Alt and a key, taken and ignored. A CSI
// sequence runs to its final byte, 0x40 to 0x7E. Returns false for a byte
// that fits in no sequence: the sequence ends, ignored, and the byte
// stands as typed.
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
    sequence_ = c == '[' ? Sequence::csi : c == 'O' ? Sequence::ss3 : Sequence::none;
    parameters_.clear();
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
  placeRow(lead, columns);
  if (!line_.empty()) redraw(screen);
}

void LineEditor::resize(int columns, std::string& screen) {
  columns_ = columns;
  redraw(screen);
}

int LineEditor::field() const { return std::max(1, columns_ - 1 - leadColumns_); }

std::size_t LineEditor::unitAfter(std::size_t at) const {
  if (at >= line_.size()) return line_.size();
  std::size_t end = at + 1;
  for (int more = continuationsOf(byteOf(line_[at])); more > 0 && end < line_.size(); --more) {
    if (!isContinuation(byteOf(line_[end]))) break;
    ++end;
  }
  return end;
}

std::size_t LineEditor::unitBefore(std::size_t at) const {
  std::size_t start = at - 1;
  for (int back = 0; back < 3 && start > 0 && isContinuation(byteOf(line_[start])); ++back) {
    --start;
  }
  return unitAfter(start) == at ? start : at - 1;
}

int LineEditor::columnsOf(std::size_t from, std::size_t to) const {
  int columns = 0;
  for (std::size_t at = from; at < to;) {
    const std::size_t next = unitAfter(at);
    columns += columnsOfUnit(std::string_view(line_).substr(at, next - at), leadColumns_ + columns,
                             settings_.echoControl);
    at = next;
  }
  return columns;
}

void LineEditor::appendShown(std::size_t from, std::size_t to, std::string& screen) const {
  int column = leadColumns_;
  for (std::size_t at = from; at < to;) {
    const std::size_t next = unitAfter(at);
    const std::string_view unit = std::string_view(line_).substr(at, next - at);
    appendUnit(unit, column, settings_.echoControl, screen);
    column += columnsOfUnit(unit, column, settings_.echoControl);
    at = next;
  }
}

void LineEditor::appendLead(std::string& screen) const {
  screen += '\r';
  int column = 0;
  for (const char c : lead_) {
    const int width = c == '\t' ? tabStop - column % tabStop : 1;
    appendUnit(std::string_view(&c, 1), column, true, screen);
    column += width;
  }
}

// Draws the whole row: the lead, as much of the line as fits, blanks over
// what the row showed beyond it, and the cursor put in its place by
// writing the row again up to it.
void LineEditor::redraw(std::string& screen) {
  if (!settings_.echo) return;
  const int room = field();
  shownFrom_ = std::min(shownFrom_, cursor_);
  while (columnsOf(shownFrom_, cursor_) > room) shownFrom_ = unitAfter(shownFrom_);
  while (shownFrom_ > 0 && columnsOf(unitBefore(shownFrom_), line_.size()) <= room) {
    shownFrom_ = unitBefore(shownFrom_);
  }
  std::size_t shownTo = shownFrom_;
  int shown = 0;
  while (shownTo < line_.size()) {
    const std::size_t next = unitAfter(shownTo);
    const int width = columnsOf(shownFrom_, next);
    if (width > room) break;
    shown = width;
    shownTo = next;
  }
  appendLead(screen);
  appendShown(shownFrom_, shownTo, screen);
  const bool blanked = drawnColumns_ > shown;
  if (blanked) screen.append(static_cast<std::size_t>(drawnColumns_ - shown), ' ');
  if (blanked || cursor_ != shownTo) {
    appendLead(screen);
    appendShown(shownFrom_, cursor_, screen);
  }
  drawnColumns_ = shown;
}

// After a character was inserted at `unitStart`: at the end of a row that
// has room for it, the character alone; anywhere else, the whole row.
void LineEditor::showChange(std::size_t unitStart, std::string& screen) {
  if (!settings_.echo) return;
  if (cursor_ == line_.size() && unitStart >= shownFrom_) {
    const int before = columnsOf(shownFrom_, unitStart);
    const std::string_view unit = std::string_view(line_).substr(unitStart);
    const int after = before + columnsOfUnit(unit, leadColumns_ + before, settings_.echoControl);
    if (before == drawnColumns_ && after <= field()) {
      appendUnit(unit, leadColumns_ + before, settings_.echoControl, screen);
      drawnColumns_ = after;
      return;
    }
  }
  redraw(screen);
}

}  // namespace console
