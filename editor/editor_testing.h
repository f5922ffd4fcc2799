#pragma once

// What the line editor's tests share: an editor after the program's
// prompt, drawing on an emulated terminal, as the console drives it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "characters.h"
#include "emulator.h"
#include "keys.h"
#include "line_editor.h"

namespace editing {

using console::LineEditor;
using console::LineSettings;
using Outcome = LineEditor::Outcome;

// The prompt's last row, as the program writes it, and as the terminal
// shows it.
inline const std::string lead = "\tinserisci il nuovo lato : ";
inline const std::string leadRow = std::string(8, ' ') + lead.substr(1);
// Lines longer than the row after the lead, which leaves 45 columns at 80.
inline const std::string sixty = characters::digits(60);
inline const std::string hundred = characters::digits(100);
// The columns it takes: the line begins in the next.
constexpr int leadColumns = 34;

// Where the cursor stands after `columns` columns of the line, on row
// `row` of the terminal (rows and columns counted from 1).
inline std::pair<int, int> afterLeadAt(int columns, int row = 1) {
  return {row, leadColumns + columns + 1};
}

// Runs `check` with `settings` on each kind of terminal the row is drawn
// for: one that takes escape sequences, moving the cursor by them, and a
// dumb one, drawn on with text, blanks and "\r" alone.
template <typename Check>
void onEveryTerminal(LineSettings settings, Check check) {
  for (const bool escapes : {true, false}) {
    SCOPED_TRACE(escapes ? "on a terminal that takes escape sequences" : "on a dumb terminal");
    settings.takesEscapes = escapes;
    check(settings);
  }
}

// An editor after the prompt, which the terminal has just written from the
// start of its first row, as the program writes it.
struct Editing {
  explicit Editing(const LineSettings& settings = {}, int width = 80)
      : editor(settings), terminal(24, width), width(width) {
    begin();
  }

  // A new line, on an emptied screen.
  void begin() {
    terminal.write("\x1b[H\x1b[2J" + lead);
    std::string out;
    editor.begin(lead, width, out);
    show(out);
  }

  // Types `keys` as one burst, as one read gives them: the editor takes
  // them all, then shows the row and settles; the outcome of the last.
  Outcome press(std::string_view keys) {
    std::string out;
    Outcome outcome = Outcome::editing;
    for (const char c : keys) outcome = editor.take(c, out);
    if (outcome != Outcome::done) editor.show(out);  // a line done is shown
    show(out);
    if (outcome == Outcome::editing && !editor.inSequence()) settle();
    return outcome;
  }

  // Types `keys` a byte at a time, each shown as it comes, as on a slow
  // line; the outcome of the last.
  Outcome pressEachByte(std::string_view keys) {
    Outcome outcome = Outcome::editing;
    for (std::size_t at = 0; at < keys.size() && outcome == Outcome::editing; ++at) {
      outcome = press(keys.substr(at, 1));
    }
    return outcome;
  }

  // The rest of a key does not come in time.
  void pause() {
    std::string out;
    editor.sequenceTimedOut(out);
    editor.show(out);
    show(out);
    settle();
  }

  // Nothing more is typed: the editor may ask the terminal.
  void settle() {
    std::string out;
    editor.settle(out);
    show(out);
  }

  // The terminal is `to` wide: the row drawn again, or, where the editor
  // asks for it, the whole entry, as the console draws it.
  bool resize(int to) {
    width = to;
    terminal.resize(to);
    std::string out;
    if (editor.resize(to, out)) {
      show(out);
      return true;
    }
    EXPECT_EQ(out, "") << "draws nothing when the entry is drawn anew";
    terminal.write("\x1b[H\x1b[2J" + lead);
    editor.drawAgain(lead, to, out);
    show(out);
    return false;
  }

  // Shows what the editor gave to show; what the terminal answers (a
  // cursor position report) waits in `answers`, typed back at once where
  // `answering`.
  void show(const std::string& out) {
    terminal.write(out);
    bytes += out;
    if (!terminal.lastColumnBlank(terminal.cursor().first)) ++lastColumnWrites;
    answers += terminal.answers();
    if (answering && !answers.empty()) press(std::exchange(answers, std::string()));
  }

  // What the first row shows after the prompt.
  [[nodiscard]] std::string afterLead() const {
    const std::vector<std::string> rows = terminal.rowsShown();
    return rows.empty() || rows[0].size() < leadRow.size() ? std::string()
                                                           : rows[0].substr(leadRow.size());
  }

  LineEditor editor;             // the editor under test
  emulation::Emulator terminal;  // what it drew, as a terminal shows it
  int width;                     // the terminal's
  std::string bytes;             // all that the editor gave to show
  std::string answers;           // what the terminal answered, not yet typed back
  bool answering = true;         // answers are typed back as soon as they come
  // Keys after which the cursor's row showed something in its last column.
  int lastColumnWrites = 0;
};

}  // namespace editing
