#include "row_view.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "units.h"
#include "utf8.h"

namespace console {
namespace {
// The fewest columns worth editing in beside the lead: with fewer left on
// its last row, the line takes the row below.
constexpr int fewestColumns = 10;

// What erases from the cursor to the end of its row (ECMA-48's EL).
constexpr std::string_view eraseToTheEnd = "\x1b[K";

// Where a lead written from the start of a row leaves the cursor on a
// terminal that wraps: what stands on its last row, tabs as blanks, and
// its columns there.
struct LeadLayout {
  std::string lastRow;   // tabs as blanks
  int columns = 0;       // of lastRow
  bool wrapped = false;  // onto more than one row
};

// Whether the line goes on the row below the lead, as it does where the
// lead leaves too little room on its last row. A lead that fills its last
// row leaves the cursor there, the terminal's wrap pending until the next
// character: that row has no room at all.
bool belowLead(const LeadLayout& layout, int width) {
  return layout.columns > 0 && width - 1 - layout.columns < fewestColumns;
}

// Lays `lead` out as a terminal `width` columns wide shows it. A character
// that would pass the last column goes to the next row.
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

// CSI `count` `final`: a move by `count` columns (ECMA-48's CUF, CUB).
std::string csi(int count, char final) {
  std::string sequence = "\x1b[";
  sequence += std::to_string(count);
  sequence += final;
  return sequence;
}

// How many bytes of printable ASCII begin at `at` in `text`, before `to`,
// each a unit of its own: all of them where `to` is a unit's edge.
std::size_t wholePlainRun(std::string_view text, std::size_t at, std::size_t to) {
  const std::size_t plain = plainRun(text, at, to - at);
  return plain > 0 && at + plain < to ? plain - 1 : plain;  // a mark may take the last
}

}  // namespace

void RowView::place(std::string_view lead, int width, std::string& out) {
  lead_ = lead;
  width_ = std::max(1, width);
  LeadLayout layout = layOut(lead, width_);
  leadWrapped_ = layout.wrapped;
  rowOfItsOwn_ = belowLead(layout, width_);
  leadShown_ = rowOfItsOwn_ ? std::string() : std::move(layout.lastRow);
  leadColumns_ = rowOfItsOwn_ ? 0 : layout.columns;
  leadPlain_ = plainRun(leadShown_, 0, leadShown_.size()) == leadShown_.size();
  shownFrom_ = 0;
  shownTo_ = 0;
  shownColumns_ = 0;
  screen_ = Screen{};
  if (rowOfItsOwn_ && echo_) out += "\r\n";
}

void RowView::drawAgain(std::string_view lead, int width, std::string_view line, std::size_t cursor,
                        std::string& out) {
  place(lead, width, out);
  moved(line, cursor);
  show(line, cursor, out);
}

bool RowView::resize(int width, std::string_view line, std::size_t cursor, std::string& out) {
  const std::string lead = lead_;
  if (!echo_) {
    place(lead, width, out);
    return true;
  }
  // A row that a terminal would wrap, or wrapped, may be wrapped again
  // (tmux, VTE) or cut (xterm): the two show different rows.
  const int newWidth = std::max(1, width);
  const LeadLayout layout = layOut(lead, newWidth);
  const bool stays = !leadWrapped_ && !rowOfItsOwn_ && !layout.wrapped &&
                     !belowLead(layout, newWidth) && leadColumns_ + screen_.columns < newWidth;
  if (!stays) return false;
  Screen screen = std::move(screen_);  // still on the row
  place(lead, width, out);
  screen_ = std::move(screen);
  moved(line, cursor);
  show(line, cursor, out);
  return true;
}

void RowView::moved(std::string_view line, std::size_t cursor, Scroll scroll) {
  if (!echo_) return;
  const Fit shown = placeView(line, cursor, scroll);
  shownTo_ = shown.end;
  shownColumns_ = shown.columns;
}

void RowView::typed(std::string_view line, std::size_t start, std::size_t cursor) {
  if (!echo_) return;
  if (cursor == line.size() && shownTo_ == start && typedAtTheEnd(line, start)) return;
  moved(line, cursor, Scroll::third);
}

bool RowView::typedAtTheEnd(std::string_view line, std::size_t start) {
  const std::size_t unit = unitBefore(line, line.size());
  if (unit > start) return false;       // several units: the row placed anew
  if (unit < shownFrom_) return false;  // it joins a unit that the row does not show
  // A unit of its own, or what joins the unit before (a mark), which then
  // takes its columns anew; no tab, which nothing joins.
  const int before = unit == start ? 0 : look_.columnsOf(line.substr(unit, start - unit), 0);
  const int columns = columnsAt(line, unit, leadColumns_ + shownColumns_ - before);
  if (shownColumns_ - before + columns > room()) return false;
  shownColumns_ += columns - before;
  shownTo_ = line.size();
  return true;
}

void RowView::erased(std::string_view line, std::size_t from) {
  shownFrom_ = std::min(shownFrom_, from);
  moved(line, from);
}

void RowView::replaced(std::string_view line, std::size_t cursor) {
  shownFrom_ = 0;  // the line shown before may start anywhere in this one
  moved(line, cursor);
}

void RowView::ask(std::string_view line, std::size_t cursor, std::string& out) {
  if (!echo_) return;
  bool toAsk = false;
  for (std::size_t at = shownFrom_; at < shownTo_ && !toAsk;) {
    const std::size_t next = unitAfter(line, at);
    toAsk = look_.toAsk(line.substr(at, next - at));
    at = next;
  }
  if (!toAsk) return;
  look_.ask(true);
  forget();
  show(line, cursor, out);
  look_.ask(false);
}

int RowView::room() const { return std::max(1, width_ - 1 - leadColumns_); }

int RowView::columnsAt(std::string_view line, std::size_t at, int column) const {
  return look_.columnsOf(line.substr(at, unitAfter(line, at) - at), column);
}

RowView::Fit RowView::fitFrom(std::string_view line, std::size_t from, int limit) const {
  Fit fit{from, 0};
  while (fit.end < line.size() && fit.columns < limit) {
    const std::size_t plain =
        plainRun(line, fit.end, static_cast<std::size_t>(limit - fit.columns));
    if (plain > 0) {  // the common case, a byte a column
      fit = {fit.end + plain, fit.columns + static_cast<int>(plain)};
      continue;
    }
    const int columns = fit.columns + columnsAt(line, fit.end, leadColumns_ + fit.columns);
    if (columns > limit) return fit;
    fit = {unitAfter(line, fit.end), columns};
  }
  // Units of no width go with the row that reaches the limit.
  while (fit.end < line.size() && !isPlainAt(line, fit.end) &&
         columnsAt(line, fit.end, leadColumns_ + fit.columns) == 0) {
    fit = {unitAfter(line, fit.end), fit.columns};
  }
  return fit;
}

// The line from its start where it all fits; else, once the cursor has
// left the row, the row scrolled to show before it two thirds of the room
// when the cursor went left or `scroll` is by a third, the whole room
// otherwise. Each step scans at most a row's worth of the line.
RowView::Fit RowView::placeView(std::string_view line, std::size_t cursor, Scroll scroll) {
  const int space = room();
  const Fit fit = fitFrom(line, shownFrom_, space);
  std::optional<Fit> fromStart;
  if (shownFrom_ > 0 && fit.end == line.size()) {
    fromStart = fitFrom(line, 0, space);
    if (fromStart->end == line.size()) {
      shownFrom_ = 0;
      return *fromStart;
    }
  }
  const bool right = shownFrom_ < cursor;
  if (right && cursor <= fit.end) return fit;
  if (shownFrom_ == cursor && shownFrom_ == 0) return fit;
  if (cursor == 0) {
    shownFrom_ = 0;
    return fromStart ? *fromStart : fitFrom(line, 0, space);
  }
  const int before = right && scroll == Scroll::least ? space : space - space / 3;
  std::size_t from = cursor;
  int columns = 0;
  bool exact = true;  // no tab passed, whose width depends on where it lands
  while (from > 0) {
    const auto most = static_cast<std::size_t>(before - columns);
    if (const std::size_t plain = plainRunBefore(line, from, most); plain > 0) {
      from -= plain;
      columns += static_cast<int>(plain);
      continue;
    }
    const std::size_t start = unitBefore(line, from);
    const bool tab = line[start] == '\t';
    const int unit = tab ? tabStop : columnsAt(line, start, 0);  // a tab at its widest
    if (columns + unit > before) break;
    columns += unit;
    exact = exact && !tab;
    from = start;
  }
  if (exact && cursor == line.size()) {  // the row ends with the line
    shownFrom_ = from;
    return {cursor, columns};
  }
  for (;;) {
    const Fit shown = fitFrom(line, from, space);
    if (cursor <= shown.end) {
      shownFrom_ = from;
      return shown;
    }
    from = unitAfter(line, from);
  }
}

RowView::Spot RowView::spotOf(std::string_view text, Spot from, std::size_t to) const {
  Spot spot = from;
  while (spot.at < to) {
    if (const std::size_t plain = wholePlainRun(text, spot.at, to); plain > 0) {
      spot.at += plain;
      spot.column += static_cast<int>(plain);
      continue;
    }
    const std::size_t next = unitAfter(text, spot.at);
    const std::string_view unit = text.substr(spot.at, next - spot.at);
    spot.column += look_.columnsOf(unit, leadColumns_ + spot.column);
    spot.certain = spot.certain && look_.countedTrue(unit);
    spot.at = next;
  }
  return spot;
}

bool RowView::changedTheLead() const {
  const std::string_view shown = screen_.text;
  return !shown.empty() && !isPlainAt(shown, 0) &&
         look_.mayChangeTheCellBefore(shown.substr(0, unitAfter(shown, 0)));
}

RowView::Spot RowView::shared(std::string_view row) const {
  if (!screen_.known) return {};
  const std::string_view shown = screen_.text;
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(row.begin(), row.begin() + std::min(row.size(), shown.size()), shown.begin())
          .first -
      row.begin());
  // Up to the last edge of a unit that both texts end there, a byte added
  // or taken away may join or part the unit before it, and before a unit
  // of the terminal's that may have changed the cell before it.
  std::size_t edge = 0;
  for (std::size_t at = 0; at < common;) {
    if (const std::size_t plain = wholePlainRun(row, at, common); plain > 1) {
      at += plain - 1;  // the last may take a mark that follows
      edge = at;
      continue;
    }
    const std::size_t next = unitAfter(row, at);
    if (next > common || unitAfter(shown, at) != next) break;
    at = next;
    if (at == shown.size() || isPlainAt(shown, at) ||
        !look_.mayChangeTheCellBefore(shown.substr(at, unitAfter(shown, at) - at))) {
      edge = at;
    }
  }
  return spotOf(row, {}, edge);
}

RowView::Spot RowView::appendShown(std::string_view text, Spot from, std::size_t to,
                                   std::string& out) {
  Spot spot = from;
  while (spot.at < to) {
    if (const std::size_t plain = wholePlainRun(text, spot.at, to); plain > 0) {
      out += text.substr(spot.at, plain);  // shown as it is
      spot.at += plain;
      spot.column += static_cast<int>(plain);
      continue;
    }
    const std::size_t next = unitAfter(text, spot.at);
    const std::string_view unit = text.substr(spot.at, next - spot.at);
    const int columns = look_.columnsOf(unit, leadColumns_ + spot.column);
    look_.append(unit, columns, out);
    spot.column += columns;
    spot.certain = spot.certain && look_.countedTrue(unit);
    spot.at = next;
  }
  return spot;
}

void RowView::moveCursor(std::string_view text, Spot from, Spot to, std::string& out) {
  if (from.at == to.at && from.column == to.column) return;
  const bool counted = takesEscapes_ && from.certain && to.certain;
  std::string move;
  if (to.at < from.at && counted) {
    const int columns = from.column - to.column;
    move = csi(columns, 'D');
    if (static_cast<std::size_t>(columns) <= move.size()) {
      move.assign(static_cast<std::size_t>(columns), '\b');
    }
  } else if (to.at > from.at) {
    // The characters passed, drawn again (never fewer bytes than columns),
    // or a move by count where that is shorter.
    if (counted) move = csi(to.column - from.column, 'C');
    if (move.empty() || static_cast<std::size_t>(to.column - from.column) < move.size()) {
      std::string passed;
      appendShown(text, from, to.at, passed);
      if (move.empty() || passed.size() < move.size()) move = std::move(passed);
    }
  }
  // From the row's start, which "\r" and the lead reach on every terminal,
  // where no shorter move is.
  std::string fromStart = "\r";
  if (const bool byCount = takesEscapes_ && leadPlain_; byCount && to.certain) {
    if (const int columns = leadColumns_ + to.column; columns > 0) fromStart += csi(columns, 'C');
  } else if (move.empty() || move.size() > static_cast<std::size_t>(to.column)) {
    // The row passed drawn again, in never fewer bytes than columns.
    if (byCount && leadColumns_ > 0) {
      fromStart += csi(leadColumns_, 'C');
    } else {
      fromStart += leadShown_;
    }
    appendShown(text, {}, to.at, fromStart);
  } else {
    fromStart.clear();  // none shorter than the move
  }
  out += !move.empty() && (fromStart.empty() || move.size() <= fromStart.size()) ? move : fromStart;
}

// From the first unit that the terminal's row shows otherwise, the row to
// show: the rest of its text, the rest of the terminal's erased, and the
// cursor put in its place.
void RowView::show(std::string_view line, std::size_t cursor, std::string& out) {
  if (!echo_) return;
  const std::string_view row = line.substr(shownFrom_, shownTo_ - shownFrom_);
  const std::size_t cursorAt = cursor - shownFrom_;
  const Spot same = shared(row);
  const bool sameText = screen_.known && same.at == row.size() && row.size() == screen_.text.size();
  if (sameText && screen_.cursor.at == cursorAt) return;
  Spot at = screen_.cursor;
  if (!sameText) {
    if (screen_.known && (same.at > 0 || !changedTheLead())) {
      moveCursor(row, at, same, out);
    } else {
      out += '\r';
      out += leadShown_;
    }
    at = appendShown(row, same, row.size(), out);
    const bool shorter = screen_.columns > at.column;
    if (takesEscapes_ && (shorter || !at.certain || !screen_.known)) {
      // Erased whatever the terminal drew there: a cluster may have taken
      // other columns than it was given.
      out += eraseToTheEnd;
    } else if (shorter) {
      out.append(static_cast<std::size_t>(screen_.columns - at.column), ' ');
      at.column = screen_.columns;
      at.certain = false;  // past the text: only the row's start is sure
    }
  }
  const Spot target = cursorAt >= same.at ? spotOf(row, same, cursorAt) : spotOf(row, {}, cursorAt);
  moveCursor(row, at, target, out);
  screen_ = {std::string(row), shownColumns_, target, true};
}

}  // namespace console
