#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "appearance.h"
#include "line_settings.h"
#include "width_probes.h"

namespace console {

// What the terminal shows of the line being edited, on one row: after the
// lead (the prompt, already written, as the terminal wrapped it) as much
// of the line as fits before the last column, a longer line scrolled
// sideways to keep the cursor in view. Where the lead leaves fewer than 10
// columns on its last row, the line takes the row below. It draws with
// printable text, blanks and "\r", and "\r\n" to take that row, nothing
// else, so that it works on every terminal, a dumb one included, and it
// never writes in the last column, where a terminal's deferred wrap would
// move the cursor. Every call scans no more than a row's worth of the
// line, so a key costs the same on the longest line as on a short one.
//
// The view keeps what the row shows; the editor tells it what changed in
// the line (its text and the cursor, a byte offset at a unit's start), and
// appends to `out` what the terminal must be sent.
class RowView {
 public:
  // How far the row scrolls once the cursor passes its end: the least
  // that shows it, or a third of the room, for typing on.
  enum class Scroll { least, third };

  // Shown with the terminal's echo settings (nothing where echo is off,
  // control characters as ^X where echoControl), and the columns of
  // clusters that `probes` asks the terminal for.
  RowView(const LineSettings& settings, WidthProbes& probes)
      : echo_(settings.echo),
        takesEscapes_(settings.takesEscapes),
        look_(settings.echoControl, settings.charset, probes) {}

  // Takes the row for a line after `lead`, which the terminal has just
  // shown from the start of a row, on a terminal `width` wide: the lead's
  // last row where it leaves room enough, else the row below, which the
  // cursor goes to. No line is shown on it yet.
  void place(std::string_view lead, int width, std::string& out);

  // Draws the row again for `line`, with the cursor at `cursor`, scrolled
  // by `scroll` where the cursor has left the row.
  void draw(std::string_view line, std::size_t cursor, std::string& out,
            Scroll scroll = Scroll::least);

  // Where the row shows a cluster whose columns the terminal is to be
  // asked for, draws the row again asking about it; else draws nothing.
  void ask(std::string_view line, std::size_t cursor, std::string& out);

  // `line` has taken text at `start`, the cursor after it: where that
  // ends the line and the row showed the line up to it, with room for it,
  // the text alone (a mark into the cells of the unit it joins); anywhere
  // else, the whole row, scrolled by a third for typing on.
  void showTyped(std::string_view line, std::size_t start, std::size_t cursor, std::string& out);

  // `line` has lost what stood from `from`, where the cursor now is.
  void showErased(std::string_view line, std::size_t from, std::string& out);

  // `line` has been put in place of the one shown (a line recalled): it
  // is shown from its start where it can be.
  void showReplaced(std::string_view line, std::size_t cursor, std::string& out);

  // Draws `line` again after `lead`, which has just been written from the
  // start of an emptied row, on a terminal `width` wide.
  void drawAgain(std::string_view lead, int width, std::string_view line, std::size_t cursor,
                 std::string& out);

  // The terminal is now `width` wide. Where what the row shows stands the
  // same on a terminal that wraps its rows again to a new width and on one
  // that cuts them, draws the row again to fit and returns true;
  // otherwise draws nothing and returns false: the lead must be written
  // again on an emptied screen, and drawAgain called.
  [[nodiscard]] bool resize(int width, std::string_view line, std::size_t cursor, std::string& out);

 private:
  // What of the line fits on the row from a unit on.
  struct Fit {
    std::size_t end;     // of the units that fit
    int columns;         // that they take
    bool plain = false;  // all printable ASCII, drawn as it is
  };

  // Blanks what the row showed of the line past the cursor, `columns` of
  // it, which the cursor stays before.
  void blank(int columns, std::string& out) const;
  // The columns the row has for the line: from the lead to the last
  // column, which stays empty; at least one.
  [[nodiscard]] int room() const;
  // showTyped at the line's end, where the row showed all before `start`:
  // false where that cannot be shown by the text alone.
  bool showAtTheEnd(std::string_view line, std::size_t start, std::string& out);
  // The columns of the unit of `line` at `at`, drawn at `column`.
  [[nodiscard]] int columnsAt(std::string_view line, std::size_t at, int column) const;
  // The units of `line` from `from` that fit in `limit` columns.
  [[nodiscard]] Fit fitFrom(std::string_view line, std::size_t from, int limit) const;
  // Chooses the first unit on the row so that `cursor` is in view.
  Fit placeView(std::string_view line, std::size_t cursor, Scroll scroll);
  // Draws `line` from `from` to `to`, `plain` where known to be printable
  // ASCII alone.
  void appendShown(std::string_view line, std::size_t from, std::size_t to, bool plain,
                   std::string& out);

  const bool echo_;            // what is typed is shown
  const bool takesEscapes_;    // the terminal erases by an escape sequence
  Appearance look_;            // how each unit is shown, and in how many columns
  std::string lead_;           // as given, for a resize
  std::string leadShown_;      // the lead's part on the line's row, tabs as blanks
  int leadColumns_ = 0;        // the columns of leadShown_
  int width_ = 80;             // the terminal's
  std::size_t shownFrom_ = 0;  // the first byte of the line on the row
  std::size_t shownTo_ = 0;    // and the byte after the last
  int drawnColumns_ = 0;       // what the row shows of the line, in columns
  bool rowOfItsOwn_ = false;   // the line stands on the row below the lead's last
  bool leadWrapped_ = false;   // the terminal wrapped the lead onto more than one row
};

}  // namespace console
