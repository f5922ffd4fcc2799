#include "row_view.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "units.h"
#include "utf8.h"

namespace console {
namespace {

using Byte = unsigned char;

Byte byteOf(char c) { return static_cast<Byte>(c); }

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

}  // namespace

void RowView::place(std::string_view lead, int width, std::string& out) {
  lead_ = lead;
  width_ = std::max(1, width);
  LeadLayout layout = layOut(lead, width_);
  leadWrapped_ = layout.wrapped;
  rowOfItsOwn_ = belowLead(layout, width_);
  leadShown_ = rowOfItsOwn_ ? std::string() : std::move(layout.lastRow);
  leadColumns_ = rowOfItsOwn_ ? 0 : layout.columns;
  shownFrom_ = 0;
  shownTo_ = 0;
  drawnColumns_ = 0;
  if (rowOfItsOwn_ && echo_) out += "\r\n";
}

void RowView::drawAgain(std::string_view lead, int width, std::string_view line, std::size_t cursor,
                        std::string& out) {
  place(lead, width, out);
  if (!line.empty()) draw(line, cursor, out);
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
                     !belowLead(layout, newWidth) && leadColumns_ + drawnColumns_ < newWidth;
  if (!stays) return false;
  const int drawn = drawnColumns_;  // still on the row, to be blanked
  place(lead, width, out);
  drawnColumns_ = drawn;
  draw(line, cursor, out);
  return true;
}

void RowView::showTyped(std::string_view line, std::size_t start, std::size_t cursor,
                        std::string& out) {
  if (!echo_) return;
  if (cursor == line.size() && shownTo_ == start && showAtTheEnd(line, start, out)) return;
  draw(line, cursor, out, Scroll::third);
}

bool RowView::showAtTheEnd(std::string_view line, std::size_t start, std::string& out) {
  const std::size_t unit = unitBefore(line, line.size());
  if (unit == start) {  // a unit of its own
    const int columns = look_.columnsOf(line.substr(start), leadColumns_ + drawnColumns_);
    if (drawnColumns_ + columns > room()) return false;
    look_.append(line.substr(start), columns, out);
    drawnColumns_ += columns;
    shownTo_ = line.size();
    return true;
  }
  // What joins the unit before, as a mark does, goes into its cells, where
  // it takes none and shows as itself.
  if (unit > start) return false;  // several units: drawn with the row
  const std::string_view before = line.substr(unit, start - unit);
  const std::string_view joined = line.substr(unit);
  if (!look_.showsAsItself(joined) || look_.columnsOf(joined, 0) != look_.columnsOf(before, 0)) {
    return false;
  }
  look_.appendItself(line.substr(start), out);
  shownTo_ = line.size();
  return true;
}

void RowView::showErased(std::string_view line, std::size_t from, std::string& out) {
  shownFrom_ = std::min(shownFrom_, from);
  draw(line, from, out);
}

void RowView::showReplaced(std::string_view line, std::size_t cursor, std::string& out) {
  shownFrom_ = 0;  // the line shown before may start anywhere in this one
  draw(line, cursor, out);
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
  draw(line, cursor, out);
  look_.ask(false);
}

void RowView::blank(int columns, std::string& out) const {
  // Erased to the row's end where the terminal takes it, whatever it drew
  // there: a cluster may have taken other columns than it was given.
  if (takesEscapes_) {
    out += eraseToTheEnd;
  } else {
    out.append(static_cast<std::size_t>(columns), ' ');
  }
}

int RowView::room() const { return std::max(1, width_ - 1 - leadColumns_); }

int RowView::columnsAt(std::string_view line, std::size_t at, int column) const {
  return look_.columnsOf(line.substr(at, unitAfter(line, at) - at), column);
}

RowView::Fit RowView::fitFrom(std::string_view line, std::size_t from, int limit) const {
  Fit fit{from, 0, true};
  while (fit.end < line.size() && fit.columns < limit) {
    const std::size_t plain =
        plainRun(line, fit.end, static_cast<std::size_t>(limit - fit.columns));
    if (plain > 0) {  // the common case, a byte a column
      fit = {fit.end + plain, fit.columns + static_cast<int>(plain), fit.plain};
      continue;
    }
    const int columns = fit.columns + columnsAt(line, fit.end, leadColumns_ + fit.columns);
    if (columns > limit) return fit;
    fit = {unitAfter(line, fit.end), columns, false};
  }
  // Units of no width go with the row that reaches the limit.
  while (fit.end < line.size() && !isPlainAt(line, fit.end) &&
         columnsAt(line, fit.end, leadColumns_ + fit.columns) == 0) {
    fit = {unitAfter(line, fit.end), fit.columns, false};
  }
  return fit;
}

void RowView::appendShown(std::string_view line, std::size_t from, std::size_t to, bool plain,
                          std::string& out) {
  if (plain) {
    out += line.substr(from, to - from);  // shown as it is
    return;
  }
  int column = leadColumns_;
  for (std::size_t at = from; at < to;) {
    const std::size_t next = unitAfter(line, at);
    const std::string_view unit = line.substr(at, next - at);
    const int columns = look_.columnsOf(unit, column);
    look_.append(unit, columns, out);
    column += columns;
    at = next;
  }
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
  bool allPlain = true;
  while (from > 0) {
    const auto most = static_cast<std::size_t>(before - columns);
    if (const std::size_t plain = plainRunBefore(line, from, most); plain > 0) {
      from -= plain;
      columns += static_cast<int>(plain);
      continue;
    }
    allPlain = false;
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
    return {cursor, columns, allPlain};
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

// The lead, as much of the line as fits, blanks over what the row showed
// beyond it, and the cursor put in its place by writing the row again up
// to it.
void RowView::draw(std::string_view line, std::size_t cursor, std::string& out, Scroll scroll) {
  if (!echo_) return;
  const Fit shown = placeView(line, cursor, scroll);
  out += '\r';
  out += leadShown_;
  appendShown(line, shownFrom_, shown.end, shown.plain, out);
  const bool blanked = drawnColumns_ > shown.columns;
  if (blanked) blank(drawnColumns_ - shown.columns, out);
  // Blanks moved the cursor past the line's end; an erase left it there.
  if ((blanked && !takesEscapes_) || cursor != shown.end) {
    out += '\r';
    out += leadShown_;
    appendShown(line, shownFrom_, cursor, shown.plain, out);
  }
  drawnColumns_ = shown.columns;
  shownTo_ = shown.end;
}

}  // namespace console
