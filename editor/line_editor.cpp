/*
 * Implements LineEditor: typed bytes reach the KeyReader in take, which hands back whole keys, and
 * endKey gives each key first to the WidthProbes as a possible answer of the terminal, then to a
 * pending literal-next, then to the action bound to it, and otherwise inserts it as text. Edits go
 * through replaceAtCursor, erase, kill, moveTo and recall, which change line_ and cursor_ and then
 * tell the RowView what changed, while the bytes for the terminal are appended to out by
 * view_.show and by the bell of a refused insertion. begin must run before each line, since it
 * resets the key reader, the literal and overwrite modes and the history's place. cursor_ is a
 * byte offset that stays at a unit's start, as every move goes through unitBefore, unitAfter or
 * the word scans built on them.
 */
#include "line_editor.h"

#include <algorithm>

#include "units.h"
#include "utf8.h"

namespace console {

// killed_ is not cleared here, so Ctrl+Y can put back on this line what was killed on an earlier
// one.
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
  // After the literal-next key, a byte is text whatever it is; a character
  // of several bytes, or of the terminal's own set, is read whole first.
  const auto c = static_cast<unsigned char>(byte);
  // A byte may be taken literally at once only when it is a whole character: in UTF-8, a byte that
  // announces no continuation bytes; in the terminal's own set, an ASCII byte. Any other byte goes
  // through keys_, and endKey inserts the whole key once it ends.
  const bool alone = settings_.charset == nullptr ? continuationsOf(c) == 0 : c < 0x80;
  // A byte inside a key begun is never taken literally. After Ctrl+V, Ctrl+U (0x15) is alone with
  // no key begun, so it is inserted as the byte 0x15, which the row shows as ^U.
  if (literal_ && !keys_.begun() && alone) {
    literal_ = false;
    replaceAtCursor(std::string_view(&byte, 1), 0, out);
    return Outcome::editing;
  }
  keys_.take(byte);
  Outcome outcome = Outcome::editing;
  // A key cut short by this byte, which begins the next, is never the line's end.
  while (const auto key = keys_.next()) outcome = endKey(*key, out);
  return outcome;
}

void LineEditor::sequenceTimedOut(std::string& out) {
  // The key begun ends as it stands, and the keys that come out of it are acted on; their outcomes
  // are dropped, as sequenceTimedOut returns none.
  keys_.pause();
  while (const auto key = keys_.next()) endKey(*key, out);
}

void LineEditor::answersTimedOut(std::string& out) {
  // With no answer owed, nothing was drawn by assumed columns, so nothing is redrawn.
  if (probes_.awaited() == 0) return;
  probes_.timedOut();
  view_.forget();  // drawn by the columns assumed until now
  view_.moved(line_, cursor_);
  view_.show(line_, cursor_, out);
}

// The order matters: an answer of the terminal arrives as a key and must not reach the line, and a
// literal-next must outrank the key's binding, or Ctrl+V Enter would end the line instead of
// inserting CR.
LineEditor::Outcome LineEditor::endKey(std::string_view key, std::string& out) {
  switch (probes_.take(key)) {
    case WidthProbes::Answer::none:
      break;
    case WidthProbes::Answer::taken:
      return Outcome::editing;
    case WidthProbes::Answer::measured:
      // Drawn by the columns assumed until now, which the answer corrects.
      view_.forget();
      view_.moved(line_, cursor_);
      return Outcome::editing;
  }
  // A key of several bytes after literal-next is inserted whole as text, in overwrite mode over
  // the unit under the cursor.
  if (literal_) {
    literal_ = false;
    insertTyped(textOf(key), out);
    return Outcome::editing;
  }
  // actionOf gets the settings, so the terminal's own erase, kill, word-erase, reprint and
  // end-of-file keys are looked up with the fixed bindings.
  if (const Action action = actionOf(key, settings_); action != Action::none) {
    return act(action, out);
  }
  const std::string text = textOf(key);
  // Tab is admitted as text although it is a control byte; other control bytes and unbound escape
  // sequences fall through here and change nothing.
  if (text[0] == '\t' || isText(text)) insertTyped(text, out);
  return Outcome::editing;
}

LineEditor::Outcome LineEditor::act(Action action, std::string& out) {
  switch (action) {
    case Action::endLine:
      return endLine(out);
    case Action::endOfFile:
      // The end-of-file key ends input only on an empty line; with text it ends the line as Enter
      // does.
      return line_.empty() ? Outcome::endOfInput : endLine(out);
    case Action::showAgain:
      return Outcome::showAgain;
    case Action::eraseBefore:
      // At the start there is no unit before, so the key does nothing.
      if (cursor_ > 0) erase(unitBefore(line_, cursor_), cursor_);
      break;
    case Action::killToStart:
      kill(0, cursor_);
      break;
    case Action::killWord:
      // Word erase goes back over the blanks before the cursor and then over the word: on "12 34
      // " it kills "34  ", leaving "12 ".
      kill(wordStart(), cursor_);
      break;
    case Action::literalNext:
      literal_ = true;
      break;
    case Action::reprint:
      // The row is only marked as unknown here; it is drawn whole at the next show.
      view_.forget();
      break;
    case Action::left:
      moveTo(cursor_ > 0 ? unitBefore(line_, cursor_) : 0);
      break;
    case Action::right:
      moveTo(unitAfter(line_, cursor_));
      break;
    case Action::home:
      moveTo(0);
      break;
    case Action::end:
      moveTo(line_.size());
      break;
    case Action::wordLeft:
      moveTo(wordStart());
      break;
    case Action::wordRight:
      // Skips the rest of the word under the cursor, then the blanks: the start of the next word,
      // or the line's end after the last.
      moveTo(forwardOver(true, Words::blankSeparated));
      break;
    case Action::alphanumericLeft:
      moveTo(wordStart(Words::alphanumeric));
      break;
    case Action::alphanumericRight:
      // Skips non-word units, then the word: the end of the next word, as readline's Alt+F goes.
      moveTo(forwardOver(false, Words::alphanumeric));
      break;
    case Action::deleteAtCursor:
      erase(cursor_, unitAfter(line_, cursor_));
      break;
    case Action::eraseToStart:
      erase(0, cursor_);
      break;
    case Action::eraseToEnd:
      erase(cursor_, line_.size());
      break;
    case Action::killToEnd:
      kill(cursor_, line_.size());
      break;
    case Action::yank:
      // Yank always inserts, even in overwrite mode, and keeps killed_, so yanking twice puts the
      // text in twice.
      if (!killed_.empty()) replaceAtCursor(killed_, 0, out);
      break;
    case Action::emptyLine:
      // The line is emptied by erase rather than kill, so what was killed before stays for Ctrl+Y.
      erase(0, line_.size());
      break;
    case Action::overwrite:
      overwrite_ = !overwrite_;
      break;
    case Action::up:
      if (history_.shown() > 0) recall(history_.shown() - 1);
      break;
    case Action::down:
      // The index may reach size(), one past the newest line remembered.
      if (history_.shown() < history_.size()) recall(history_.shown() + 1);
      break;
    case Action::oldest:
      if (history_.size() > 0) recall(0);
      break;
    case Action::newest:
      if (history_.size() > 0) recall(history_.size() - 1);
      break;
    case Action::search:
      search();
      break;
    case Action::none:
      break;
  }
  return Outcome::editing;
}

LineEditor::Outcome LineEditor::endLine(std::string& out) {
  // The cursor goes to the line's end before the row is shown, so the newline that follows leaves
  // the whole line above.
  if (cursor_ != line_.size()) {
    cursor_ = line_.size();
    view_.moved(line_, cursor_);
  }
  view_.show(line_, cursor_, out);
  // The newline is written even with echo off when echoNewline is set.
  if (settings_.echo || settings_.echoNewline) out += '\n';
  history_.remember(line_);
  return Outcome::done;
}

std::string LineEditor::textOf(std::string_view key) const {
  return settings_.charset != nullptr ? inUtf8(key, *settings_.charset) : std::string(key);
}

void LineEditor::insertTyped(std::string_view text, std::string& out) {
  // A mark joins the letter before it, so even in overwrite mode it is inserted, and nothing after
  // it is replaced.
  const bool over = overwrite_ && !joinsTheUnitBefore(line_, cursor_, text);
  // The bytes replaced are those of the unit under the cursor; at the line's end the unit after is
  // the cursor itself, so nothing is replaced and overwrite adds.
  replaceAtCursor(text, over ? unitAfter(line_, cursor_) - cursor_ : 0, out);
}

void LineEditor::replaceAtCursor(std::string_view text, std::size_t over, std::string& out) {
  // The size checked is the size after the replacement. With 4094 bytes, a two-byte é gives 4094 +
  // 2 = 4096 > 4095 and is refused whole with one bell, while a digit after it fits at 4095.
  if (line_.size() - over + text.size() > maxLine) {
    out += '\a';
    return;
  }
  const std::size_t start = cursor_;
  line_.replace(cursor_, over, text);
  cursor_ += text.size();
  view_.typed(line_, start, cursor_);
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  // An empty range changes nothing, which also keeps kill from replacing killed_ with an empty
  // string.
  if (from == to) return;
  line_.erase(from, to - from);
  cursor_ = from;
  view_.erased(line_, from);
}

void LineEditor::kill(std::size_t from, std::size_t to) {
  if (from == to) return;
  killed_ = line_.substr(from, to - from);
  erase(from, to);
}

void LineEditor::moveTo(std::size_t to) {
  if (to == cursor_) return;
  cursor_ = to;
  view_.moved(line_, cursor_);
}

void LineEditor::recall(std::size_t index, std::size_t cursor) {
  line_ = history_.recall(index, line_);
  // The default cursor npos is clamped to the recalled line's end.
  cursor_ = std::min(cursor, line_.size());
  view_.replaced(line_, cursor_);
}

void LineEditor::search() {
  // The prefix is what stands before the cursor; the recalled line keeps the cursor at the same
  // offset, so pressing F8 again searches for the same prefix.
  const std::size_t typed = cursor_;
  if (const auto found = history_.search(std::string_view(line_).substr(0, typed))) {
    recall(*found, typed);
  }
}

// For blank-separated words, anything but a blank is in one; for
// alphanumeric ones, a unit of a letter or a digit.
bool LineEditor::inWord(std::size_t at, Words words) const {
  if (words == Words::blankSeparated) return !isBlank(line_[at]);
  return isWordUnit(line_, at, settings_.charset);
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
