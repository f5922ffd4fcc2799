#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bindings.h"
#include "history.h"
#include "key_reader.h"
#include "line_settings.h"
#include "row_view.h"
#include "width_probes.h"

namespace console {

// Edits one line at a time from the bytes typed, as readline does on one
// row of the terminal: bytes in, the terminal's bytes out. The row is the
// RowView's; a key that moves or erases by units costs the same on the
// longest line as on a short one: it scans no more than the row (a key
// that goes by words scans the word).
//
// Printable bytes are inserted at the cursor, or in overwrite mode put
// over the unit under it (units.h). The terminal's own editing keys, as
// its settings give them, come first; then the keys of the Windows
// console's line input (← → Home End Delete, Ctrl+← Ctrl+→, Ins, Esc,
// Ctrl+Home Ctrl+End, ↑ ↓ PgUp PgDn F8) and readline's emacs keys (Ctrl+A
// E B F K Y P N L, Alt+B Alt+F) act as they act there (bindings.h). A key
// that the terminal sends as several bytes is taken whole, as the
// KeyReader tells where it ends, and any other escape sequence is
// ignored. Enter (CR or LF) ends the line; so does the end-of-file key
// once the line has text, while on an empty line it is the end of input.
// Other control bytes are ignored unless the literal-next key comes first.
class LineEditor {
 public:
  // The longest line, as a terminal's own line editing holds; a character
  // that does not fit whole is refused with the bell.
  static constexpr std::size_t maxLine = 4095;

  enum class Outcome {
    editing,     // the line goes on
    done,        // the line is done: line() is its text
    endOfInput,  // the end-of-file key on an empty line
    showAgain    // Ctrl+L: all is to be shown again on an emptied screen, the line by drawAgain
  };

  explicit LineEditor(const LineSettings& settings)
      : settings_(settings),
        keys_(settings.charset),
        probes_(settings.echo && settings.answersPositions && settings.charset == nullptr),
        view_(settings, probes_) {}

  // Starts an empty line after `lead`, which the terminal has just shown
  // from the start of a row, on a terminal `width` columns wide; appends to
  // `out` what puts the cursor where the line begins.
  void begin(std::string_view lead, int width, std::string& out);

  // Takes one byte typed; appends to `out` the bell where a key is
  // refused. What the row shows changes at show(), once for all the bytes
  // taken before it, or at the line's end, where `out` takes it.
  Outcome take(char byte, std::string& out);

  // Appends to `out` what brings the terminal's row to the line as the
  // bytes taken have left it: called once input stops for now.
  void show(std::string& out) { view_.show(line_, cursor_, out); }

  // Whether a key of several bytes has begun and not ended: its next byte
  // is due at once, since a terminal sends a key in one piece.
  [[nodiscard]] bool inSequence() const { return keys_.begun(); }

  // The rest of the key did not come in time: Escape alone empties the
  // line, a sequence cut short is ignored, a character cut short stands as
  // typed. Appends to `out` the bell where a key is refused; show() shows
  // the result.
  void sequenceTimedOut(std::string& out);

  // Draws the line again after `lead`, which has just been written from
  // the start of an emptied row, on a terminal `width` columns wide.
  void drawAgain(std::string_view lead, int width, std::string& out) {
    view_.drawAgain(lead, width, line_, cursor_, out);
  }

  // The terminal is now `width` columns wide: RowView::resize.
  [[nodiscard]] bool resize(int width, std::string& out) {
    return view_.resize(width, line_, cursor_, out);
  }

  // The line as edited so far, or as ended.
  [[nodiscard]] std::string_view line() const { return line_; }

  // How many answers the terminal owes to what the editor asked it; they
  // come as keys, which take() takes.
  [[nodiscard]] std::size_t answersAwaited() const { return probes_.awaited(); }

  // Takes a key read elsewhere (at the menu) that may be an answer the
  // editor awaits; returns whether it was.
  bool takeAnswer(std::string_view key) { return probes_.take(key) != WidthProbes::Answer::none; }

  // The answers awaited did not come in time: the terminal is asked no
  // more, and the row is drawn again by Unicode's widths alone.
  void answersTimedOut(std::string& out);

  // Nothing more is typed for now, and the row is shown: where it shows a
  // cluster that the terminal disagrees with others on, asks the terminal
  // for its columns, drawing the row again. A cluster is asked about once
  // it is whole, as it is when what was typed with it has come.
  void settle(std::string& out) { view_.ask(line_, cursor_, out); }

 private:
  // Words, as the keys that move or erase by them see them.
  enum class Words {
    blankSeparated,  // runs of anything but blanks, as the Windows console's
    alphanumeric,    // runs of letters and digits, as readline's
  };

  // Acts on a whole key: its action, or text.
  Outcome endKey(std::string_view key, std::string& out);
  Outcome act(Action action, std::string& out);
  // Ends the line, the cursor at its end, shown.
  Outcome endLine(std::string& out);
  // `key` as the line holds it: in UTF-8, whatever the terminal's set.
  [[nodiscard]] std::string textOf(std::string_view key) const;
  // A character typed: inserted at the cursor, or in overwrite mode put
  // over the unit under it; a mark, which belongs to the letter before it,
  // is always inserted.
  void insertTyped(std::string_view text, std::string& out);
  // Puts `text` at the cursor in place of the `over` bytes there, the
  // cursor after it: taken where the line stays within the longest, else
  // refused whole with the bell.
  void replaceAtCursor(std::string_view text, std::size_t over, std::string& out);
  // Erases the line from `from` to `to`, around the cursor, which goes to
  // `from`.
  void erase(std::size_t from, std::size_t to);
  // Erases as erase does, keeping what it erased for yank.
  void kill(std::size_t from, std::size_t to);
  // Puts the cursor at `to`, a unit's start.
  void moveTo(std::size_t to);
  // Puts the line of the history at `index` in place of this one, the
  // cursor at `cursor` or at its end.
  void recall(std::size_t index, std::size_t cursor = std::string::npos);
  // F8: the latest line before the one shown that starts with what stands
  // before the cursor, the cursor staying where it is.
  void search();
  // Whether the unit at `at` is part of a word.
  [[nodiscard]] bool inWord(std::size_t at, Words words) const;
  // The start of the word before the cursor, and of what separates it from
  // the cursor: where the cursor goes back to over one word.
  [[nodiscard]] std::size_t wordStart(Words words = Words::blankSeparated) const;
  // Where the cursor goes forward to over the units in a word, where
  // `inWordFirst`, then over those not in one, or the other way round: the
  // start of the next word, or the end of this one.
  [[nodiscard]] std::size_t forwardOver(bool inWordFirst, Words words) const;

  LineSettings settings_;   // the terminal's keys and echo, as found
  std::string line_;        // the line as edited so far
  std::size_t cursor_ = 0;  // a byte offset into line_, at a unit's start
  KeyReader keys_;          // the keys, whole, from the bytes typed
  WidthProbes probes_;      // what the terminal says of the columns of clusters
  RowView view_;            // what the row shows of the line
  History history_;         // the lines entered before
  bool literal_ = false;    // the next key is text
  bool overwrite_ = false;  // a character typed goes over the unit under the cursor
  std::string killed_;      // the text last killed, for yank to put back
};

}  // namespace console
