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
// columns on its last row, the line takes the row below. It never writes
// in the last column, where a terminal's deferred wrap would move the
// cursor. Every call scans no more than a row's worth of the line, so a
// key costs the same on the longest line as on a short one.
//
// The view keeps two rows: the one to show, which the editor's changes to
// the line (its text and the cursor, a byte offset at a unit's start) move
// at once, and the one the terminal shows, which show() brings to the
// first with the fewest bytes it can, however many changes came between:
// from the first unit that differs, the cursor moved by "\b" or by the
// characters it passes, and where the terminal takes escape sequences by
// CSI n C and CSI n D, and the rest erased by EL. Where it takes none (a
// dumb terminal), it draws with printable text, blanks and "\r" alone, and
// "\r\n" to take the row below. A cluster whose columns the terminal may
// not give as Unicode does is never moved over by counting: the row is
// written again up to the cursor, which the terminal puts where it draws.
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

  // The cursor of `line` has moved to `cursor`: the row scrolls by
  // `scroll` where the cursor has left it.
  void moved(std::string_view line, std::size_t cursor, Scroll scroll = Scroll::least);

  // `line` has taken text at `start`, the cursor after it, to be shown as
  // typed on: scrolled by a third where the cursor passes the row's end.
  void typed(std::string_view line, std::size_t start, std::size_t cursor);

  // `line` has lost what stood from `from`, where the cursor now is.
  void erased(std::string_view line, std::size_t from);

  // `line` has been put in place of the one shown (a line recalled): it
  // is shown from its start where it can be.
  void replaced(std::string_view line, std::size_t cursor);

  // What the terminal shows is no more known (the columns of clusters
  // have changed, or the user asked for the row again): show() writes it
  // all.
  void forget() { screen_.known = false; }

  // Brings the terminal's row to the one to show for `line`, the cursor at
  // `cursor`, as the last change left them: appends what it must be sent.
  void show(std::string_view line, std::size_t cursor, std::string& out);

  // Where the row shows a cluster whose columns the terminal is to be
  // asked for, writes the row again asking about it; else writes nothing.
  void ask(std::string_view line, std::size_t cursor, std::string& out);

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
    std::size_t end;  // of the units that fit
    int columns;      // that they take
  };

  // A place on the terminal's row, after the lead.
  struct Spot {
    std::size_t at = 0;   // a unit's start in the row's text, or its end
    int column = 0;       // from the lead's end
    bool certain = true;  // every unit before it takes the columns counted
  };

  // What the terminal's row shows of the line.
  struct Screen {
    std::string text;   // the line's bytes on it
    int columns = 0;    // that they take
    Spot cursor;        // where the terminal's cursor stands
    bool known = true;  // the terminal shows text, with the cursor there
  };

  // The columns the row has for the line: from the lead to the last
  // column, which stays empty; at least one.
  [[nodiscard]] int room() const;
  // typed() at the line's end, where the row showed all before `start`:
  // false where the row cannot take it as it stands.
  bool typedAtTheEnd(std::string_view line, std::size_t start);
  // The columns of the unit of `line` at `at`, drawn at `column`.
  [[nodiscard]] int columnsAt(std::string_view line, std::size_t at, int column) const;
  // The units of `line` from `from` that fit in `limit` columns.
  [[nodiscard]] Fit fitFrom(std::string_view line, std::size_t from, int limit) const;
  // Chooses the first unit on the row so that `cursor` is in view.
  Fit placeView(std::string_view line, std::size_t cursor, Scroll scroll);
  // The spot of `to` in `text`, from `from` before it.
  [[nodiscard]] Spot spotOf(std::string_view text, Spot from, std::size_t to) const;
  // The spot that the row to show, `row`, and the terminal's share up to:
  // the end of the units that both hold alike.
  [[nodiscard]] Spot shared(std::string_view row) const;
  // Whether what the terminal's row shows may have changed the lead's last
  // cell, which is then written over with the lead.
  [[nodiscard]] bool changedTheLead() const;
  // Appends what draws `text` from `from` to `to`, a unit's end; returns
  // the spot where the cursor then stands.
  Spot appendShown(std::string_view text, Spot from, std::size_t to, std::string& out);
  // Appends what puts the cursor, at `from`, at `to`, in `text`, which
  // the row shows up to the farther: the shortest of the moves that the
  // terminal takes.
  void moveCursor(std::string_view text, Spot from, Spot to, std::string& out);

  const bool echo_;            // what is typed is shown
  const bool takesEscapes_;    // the terminal moves and erases by escape sequences
  Appearance look_;            // how each unit is shown, and in how many columns
  std::string lead_;           // as given, for a resize
  std::string leadShown_;      // the lead's part on the line's row, tabs as blanks
  int leadColumns_ = 0;        // the columns of leadShown_
  bool leadPlain_ = true;      // leadShown_ is printable ASCII alone
  int width_ = 80;             // the terminal's
  std::size_t shownFrom_ = 0;  // the first byte of the line on the row to show
  std::size_t shownTo_ = 0;    // and the byte after the last
  int shownColumns_ = 0;       // the columns that the row to show takes
  Screen screen_;              // what the terminal's row shows
  bool rowOfItsOwn_ = false;   // the line stands on the row below the lead's last
  bool leadWrapped_ = false;   // the terminal wrapped the lead onto more than one row
};

}  // namespace console
