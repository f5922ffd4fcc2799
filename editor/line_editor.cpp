#include "line_editor.h"

#include <algorithm>

#include "units.h"
#include "utf8.h"

namespace console {

void LineEditor::begin(std::string_view lead, int width, std::string& out) {
  line_.clear();
  cursor_ = 0;
  keys_.reset();  // a key begun on the line before is no key of this one
  literal_ = false;
  overwrite_ = false;
  history_.beginLine();
  view_.place(lead, width, out);
}

LineEditor::Outcome LineEditor::take(char byte, std::string& out) {
  if (literal_) {
    literal_ = false;
    // A character of several bytes is text anyway, and is read whole.
    if (continuationsOf(static_cast<unsigned char>(byte)) == 0) {
      replaceAtCursor(std::string_view(&byte, 1), 0, out);
      return Outcome::editing;
    }
  }
  keys_.take(byte);
  Outcome outcome = Outcome::editing;
  // A key cut short by this byte, which begins the next, is never the line's end.
  while (const auto key = keys_.next()) outcome = endKey(*key, out);
  return outcome;
}

void LineEditor::sequenceTimedOut(std::string& out) {
  keys_.pause();
  while (const auto key = keys_.next()) endKey(*key, out);
}

LineEditor::Outcome LineEditor::endKey(std::string_view key, std::string& out) {
  if (const Action action = actionOf(key, settings_); action != Action::none) {
    return act(action, out);
  }
  const auto first = static_cast<unsigned char>(key[0]);
  if (first == '\t' || !isControl(first)) insertTyped(key, out);
  return Outcome::editing;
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
      if (cursor_ > 0) erase(unitBefore(line_, cursor_), cursor_, out);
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
      view_.draw(line_, cursor_, out);
      break;
    case Action::left:
      moveTo(cursor_ > 0 ? unitBefore(line_, cursor_) : 0, out);
      break;
    case Action::right:
      moveTo(unitAfter(line_, cursor_), out);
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
      erase(cursor_, unitAfter(line_, cursor_), out);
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
      if (!killed_.empty()) replaceAtCursor(killed_, 0, out);
      break;
    case Action::emptyLine:
      erase(0, line_.size(), out);
      break;
    case Action::overwrite:
      overwrite_ = !overwrite_;
      break;
    case Action::up:
      if (history_.shown() > 0) recall(history_.shown() - 1, out);
      break;
    case Action::down:
      if (history_.shown() < history_.size()) recall(history_.shown() + 1, out);
      break;
    case Action::oldest:
      if (history_.size() > 0) recall(0, out);
      break;
    case Action::newest:
      if (history_.size() > 0) recall(history_.size() - 1, out);
      break;
    case Action::search:
      search(out);
      break;
    case Action::none:
      break;
  }
  return Outcome::editing;
}

LineEditor::Outcome LineEditor::endLine(std::string& out) {
  if (cursor_ != line_.size()) {
    cursor_ = line_.size();
    view_.draw(line_, cursor_, out);
  }
  if (settings_.echo || settings_.echoNewline) out += '\n';
  history_.remember(line_);
  return Outcome::done;
}

void LineEditor::insertTyped(std::string_view text, std::string& out) {
  const bool over = overwrite_ && !isMark(text, 0);
  replaceAtCursor(text, over ? unitAfter(line_, cursor_) - cursor_ : 0, out);
}

void LineEditor::replaceAtCursor(std::string_view text, std::size_t over, std::string& out) {
  if (line_.size() - over + text.size() > maxLine) {
    out += '\a';
    return;
  }
  const std::size_t start = cursor_;
  line_.replace(cursor_, over, text);
  cursor_ += text.size();
  view_.showTyped(line_, start, cursor_, out);
}

void LineEditor::erase(std::size_t from, std::size_t to, std::string& out) {
  if (from == to) return;
  line_.erase(from, to - from);
  cursor_ = from;
  view_.showErased(line_, from, out);
}

void LineEditor::kill(std::size_t from, std::size_t to, std::string& out) {
  if (from == to) return;
  killed_ = line_.substr(from, to - from);
  erase(from, to, out);
}

void LineEditor::moveTo(std::size_t to, std::string& out) {
  if (to == cursor_) return;
  cursor_ = to;
  view_.draw(line_, cursor_, out);
}

void LineEditor::recall(std::size_t index, std::string& out, std::size_t cursor) {
  line_ = history_.recall(index, line_);
  cursor_ = std::min(cursor, line_.size());
  view_.showReplaced(line_, cursor_, out);
}

void LineEditor::search(std::string& out) {
  const std::size_t typed = cursor_;
  if (const auto found = history_.search(std::string_view(line_).substr(0, typed))) {
    recall(*found, out, typed);
  }
}

// For blank-separated words, anything but a blank is in one; for
// alphanumeric ones, an ASCII letter or digit, or any character beyond
// ASCII, taken for a letter (the program holds no table of Unicode's
// letters).
bool LineEditor::inWord(std::size_t at, Words words) const {
  const auto c = static_cast<unsigned char>(line_[at]);
  if (words == Words::blankSeparated) return !isBlank(line_[at]);
  const auto lower = static_cast<unsigned char>(c | 0x20U);
  return c >= 0x80 || (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

std::size_t LineEditor::wordStart(Words words) const {
  std::size_t from = cursor_;
  while (from > 0 && !inWord(unitBefore(line_, from), words)) from = unitBefore(line_, from);
  while (from > 0 && inWord(unitBefore(line_, from), words)) from = unitBefore(line_, from);
  return from;
}

std::size_t LineEditor::forwardOver(bool inWordFirst, Words words) const {
  std::size_t to = cursor_;
  while (to < line_.size() && inWord(to, words) == inWordFirst) to = unitAfter(line_, to);
  while (to < line_.size() && inWord(to, words) != inWordFirst) to = unitAfter(line_, to);
  return to;
}

}  // namespace console
