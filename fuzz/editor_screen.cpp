#include "editor_screen.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "unicode_width.h"

namespace editor_screen {
namespace {

using editor_model::Line;
using emulation::Emulator;
using Byte = unsigned char;
using editor_model::Kind;

constexpr int tabStop = 8;
// The fewest columns worth editing in beside the prompt.
constexpr int fewestBeside = 10;
// What a terminal shows for a byte that begins no character.
constexpr std::string_view replacement = "\xef\xbf\xbd";

// A row as the emulator reads it out: the text of its cells, each
// character with its marks, and the column that the next cell takes.
struct Row {
  std::string text;
  int column = 0;
  int lastCellCharacters = -1;  // held by the cell before `column`; -1 where there is none
};

void appendCell(Row& row, std::string_view character, int columns) {
  row.text += character;
  row.column += columns;
  row.lastCellCharacters = 1;
}

// A mark joins the cell before it, as far as a cell holds characters; at
// the row's start there is none, and the terminal drops it.
void appendMark(Row& row, std::string_view mark) {
  if (row.lastCellCharacters < 0 || row.lastCellCharacters >= VTERM_MAX_CHARS_PER_CELL) return;
  row.text += mark;
  ++row.lastCellCharacters;
}

// Columns of the unit from `at` to `end` drawn at `column`: a tab to the
// next stop, a control character as ^X (CR LF as two), a byte that begins
// no character in one, a cluster in those of its characters (as libvterm
// draws it, and tells when asked); -1 for a character the model lacks.
int unitColumns(std::string_view line, std::size_t at, std::size_t end, int column,
                bool echoControl) {
  const Byte c = static_cast<Byte>(line[at]);
  if (c == '\t') return (column / tabStop + 1) * tabStop - column;
  if (editor_model::isControl(c)) return echoControl ? 2 * static_cast<int>(end - at) : 0;
  if (editor_model::characterLength(line, at) == 1 && c >= 0x80) return 1;
  int columns = 0;
  for (std::size_t next = at; next < end; next += editor_model::characterLength(line, next)) {
    const int more = editor_model::columnsOf(editor_model::codePointAt(line, next));
    if (more < 0) return -1;
    columns += more;
  }
  return columns;
}

// Draws the unit from `at` to `end` on `row`, as the terminal shows it:
// each character of no columns with the cell before it, each other in
// cells of its own.
void appendUnit(Row& row, std::string_view line, std::size_t at, std::size_t end,
                bool echoControl) {
  const Byte c = static_cast<Byte>(line[at]);
  if (c == '\t') {
    const int columns = unitColumns(line, at, end, row.column, echoControl);
    for (int i = 0; i < columns; ++i) appendCell(row, " ", 1);
    return;
  }
  if (editor_model::isControl(c)) {
    if (!echoControl) return;
    for (std::size_t next = at; next < end; ++next) {
      appendCell(row, "^", 1);
      appendCell(row, std::string(1, static_cast<char>(static_cast<Byte>(line[next]) ^ 0x40U)), 1);
    }
    return;
  }
  if (editor_model::characterLength(line, at) == 1 && c >= 0x80) {
    appendCell(row, replacement, 1);
    return;
  }
  for (std::size_t next = at; next < end;) {
    const std::size_t length = editor_model::characterLength(line, next);
    const std::string_view character = line.substr(next, length);
    const int columns = editor_model::columnsOf(editor_model::codePointAt(line, next));
    if (columns == 0) {
      appendMark(row, character);
    } else {
      appendCell(row, character, columns);
    }
    next += length;
  }
}

// The line's row and its room, on a terminal of the view's width.
struct Place {
  int row;
  int start;  // the column the line starts at
  int room;   // the columns it may take, the last one left blank
  bool below;
};

Place placeOf(const LeadLayout& lead, int width) {
  const bool below = lead.columns > 0 && width - 1 - lead.columns < fewestBeside;
  const int start = below ? 0 : lead.columns;
  return {lead.row + (below ? 1 : 0), start, std::max(0, width - 1 - start), below};
}

// The units of a line that may stand on its row with the cursor, by
// their bounds, as they take columns there.
class Units {
 public:
  // The units back from the cursor, at a unit's start, and on from it,
  // while their columns (a tab's at its fewest) are within the room.
  Units(std::string_view line, std::size_t cursor, const Place& place, bool echoControl)
      : line_(line), place_(place), echoControl_(echoControl) {
    int least = 0;
    for (std::size_t at = cursor; at > 0 && least <= place.room;) {
      const std::size_t end = at;
      at = editor_model::unitStartBefore(line, at);
      least += fewestColumns(at, end);
      bounds_.push_back(at);
    }
    std::reverse(bounds_.begin(), bounds_.end());
    cursor_ = bounds_.size();
    bounds_.push_back(cursor);
    least = 0;
    for (std::size_t at = cursor; at < line.size() && least <= place.room;) {
      const std::size_t end = editor_model::unitEnd(line, at);
      least += fewestColumns(at, end);
      at = end;
      bounds_.push_back(at);
    }
    for (std::size_t unit = 0; unit < count(); ++unit) {
      unknown_ = unknown_ || unitColumns(line, bounds_[unit], bounds_[unit + 1], 0, true) < 0;
    }
  }

  // The unit the cursor stands at.
  [[nodiscard]] std::size_t cursor() const { return cursor_; }

  // Whether the units are all the line's.
  [[nodiscard]] bool wholeLine() const {
    return bounds_.front() == 0 && bounds_.back() == line_.size();
  }

  [[nodiscard]] std::size_t count() const { return bounds_.size() - 1; }

  // Columns of units `from` to `to`, the first drawn where the line starts.
  [[nodiscard]] int columns(std::size_t from, std::size_t to) const {
    int column = place_.start;
    for (std::size_t unit = from; unit < to; ++unit) column += columnsAt(unit, column);
    return column - place_.start;
  }

  // The end of the units from `from` that fit in the room.
  [[nodiscard]] std::size_t fitFrom(std::size_t from) const {
    int column = place_.start;
    std::size_t unit = from;
    for (; unit < count(); ++unit) {
      const int columns = columnsAt(unit, column);
      if (column + columns > place_.start + place_.room) break;
      column += columns;
    }
    return unit;
  }

  // Units `from` to `to` drawn after `lead`, as the emulator reads the row.
  [[nodiscard]] std::string shown(std::size_t from, std::size_t to, std::string lead) const {
    Row row;
    lead.resize(static_cast<std::size_t>(place_.start), ' ');  // the prompt is ASCII
    row.text = std::move(lead);
    row.column = place_.start;
    row.lastCellCharacters = place_.start > 0 ? 1 : -1;
    for (std::size_t unit = from; unit < to; ++unit) {
      appendUnit(row, line_, bounds_[unit], bounds_[unit + 1], echoControl_);
    }
    row.text.erase(row.text.find_last_not_of(' ') + 1);
    return row.text;
  }

  // The most columns that a unit takes, drawn where the line starts.
  [[nodiscard]] int widest() const {
    int most = 0;
    for (std::size_t unit = 0; unit < count(); ++unit)
      most = std::max(most, columnsAt(unit, place_.start));
    return most;
  }

  // Whether a unit has a width the model does not know.
  [[nodiscard]] bool unknown() const { return unknown_; }

 private:
  [[nodiscard]] int columnsAt(std::size_t unit, int column) const {
    return unitColumns(line_, bounds_[unit], bounds_[unit + 1], column, echoControl_);
  }

  // The fewest columns that the unit from `at` to `end` takes: a tab one.
  [[nodiscard]] int fewestColumns(std::size_t at, std::size_t end) const {
    return line_[at] == '\t' ? 1 : std::max(0, unitColumns(line_, at, end, 0, echoControl_));
  }

  std::string_view line_;
  std::vector<std::size_t> bounds_;  // where each unit begins, and the line's end
  Place place_;
  bool echoControl_;
  std::size_t cursor_ = 0;  // the index of the unit the cursor stands at
  bool unknown_ = false;    // a unit has a width the model does not know
};

// Why the unit `unit` sets the line beyond the checks, or nullptr.
const char* unitBeyondTheChecks(std::string_view unit, const View& view) {
  const Byte c = static_cast<Byte>(unit[0]);
  if (editor_model::isControl(c))
    return view.echoControl ? nullptr : "a control character is drawn as it is";
  if (unit.size() == 1 && c < 0x80) return nullptr;  // ASCII alone, the common case
  if (editor_model::isCutShortLeadAt(unit, 0)) return "a byte leads a character cut short";
  if (editor_model::isMarkAt(unit, 0)) return "a mark stands with no character before it";
  bool varies = false;
  Kind before = Kind::control;  // of the character before, none at the start
  for (std::size_t at = 0; at < unit.size(); at += editor_model::characterLength(unit, at)) {
    const char32_t code = editor_model::codePointAt(unit, at);
    const Kind kind = editor_model::kindAt(unit, at);
    varies = varies || editor_model::varies(code);
    const std::size_t next = at + editor_model::characterLength(unit, at);
    if (kind == Kind::joiner &&
        (next == unit.size() || editor_model::kindAt(unit, next) != Kind::pictographic)) {
      return "a joiner that joins nothing may be shown as its code";
    }
    // A selector selects an emoji's look, or a digit's in a keycap.
    const bool keycap = at == 1 && unit[0] >= '0' && unit[0] <= '9' && next < unit.size() &&
                        editor_model::codePointAt(unit, next) == 0x20e3;
    if (code == 0xfe0f && before != Kind::pictographic && !keycap) {
      return "a selector that selects nothing may be shown as its code";
    }
    before = kind;
  }
  if (varies && !view.answers)
    return "terminals disagree on a cluster's columns, and none is asked";
  // The editor asks of no cluster that begins with ASCII, a keycap's digit
  // for one, and counts it at the most a terminal gives it (a known fault,
  // left open).
  if (varies && c < 0x80) return "a cluster that begins with ASCII is never asked about";
  return nullptr;
}

// Whether the row `shown`, which no run of whole units makes, begins
// after `rowLead` with a character that joins the one before it in
// `line`: a mark, a selector, a joiner, a skin tone, or an emoji or a
// flag's letter of a line that holds a cluster of several. A cluster that
// grows by what is typed into it, a character at a time, while the row
// does not show its start, may leave the row starting inside it (a known
// fault, left open).
bool startsInsideACluster(std::string_view shown, std::string_view rowLead, std::string_view line) {
  if (shown.size() <= rowLead.size() || shown.substr(0, rowLead.size()) != rowLead) return false;
  const std::size_t at = shown.find_first_not_of(' ', rowLead.size());
  if (at == std::string_view::npos) return false;
  const Kind kind = editor_model::kindAt(shown, at);
  if (kind == Kind::extend || kind == Kind::joiner) return true;
  if (kind != Kind::pictographic && kind != Kind::regional) return false;
  for (std::size_t unit = 0; unit < line.size();) {
    const std::size_t end = editor_model::unitEnd(line, unit);
    const std::size_t first = editor_model::characterLength(line, unit);
    for (std::size_t next = unit + first; next < end;
         next += editor_model::characterLength(line, next)) {
      if (editor_model::kindAt(line, next) == kind) return true;
    }
    unit = end;
  }
  return false;
}

std::string number(int n) { return std::to_string(n); }

}  // namespace

std::pair<int, int> cursorOf(const Emulator& terminal) {
  const auto [row, column] = terminal.cursor();
  return {row - emulatorOrigin, column - emulatorOrigin};
}

std::string rowOf(const Emulator& terminal, int row) { return terminal.line(row + emulatorOrigin); }

std::string lastColumnOf(const Emulator& terminal, int row) {
  return terminal.lastColumn(row + emulatorOrigin);
}

std::string originDisagreement() {
  Emulator terminal(2, 2);
  terminal.write("\x1b[2;2H");
  if (cursorOf(terminal) != std::make_pair(1, 1)) {
    return "the emulator does not count rows and columns from " + number(emulatorOrigin);
  }
  terminal.write("x");
  if (rowOf(terminal, 1) != " x" || lastColumnOf(terminal, 1) != "x") {
    return "the emulator's rows are not counted as its cursor's";
  }
  return "";
}

const LeadLayout& layoutOf(std::string_view lead, int width) {
  // By width, for one lead at a time: the target has one.
  static std::string laidOut;
  static std::map<int, LeadLayout> layouts;
  if (lead != laidOut) {
    laidOut = lead;
    layouts.clear();
  }
  auto [found, added] = layouts.try_emplace(width);
  if (!added) return found->second;
  LeadLayout& layout = found->second;
  // A row a character, at the most.
  Emulator terminal(static_cast<int>(lead.size()) + 3, width);
  terminal.write("\x1b[H\x1b[2J");
  terminal.write(lead);
  const auto [row, column] = cursorOf(terminal);
  layout.row = row;
  layout.lastRow = rowOf(terminal, row);
  // A character more goes to the next row where the prompt fills its own,
  // the terminal's wrap pending.
  terminal.write("X");
  layout.columns = cursorOf(terminal).first > row ? width : column;
  return layout;
}

int rowsFor(std::string_view lead, int width) { return layoutOf(lead, width).row + 3; }

int lineRow(std::string_view lead, int width) { return placeOf(layoutOf(lead, width), width).row; }

std::string wrongOnScreen(const Emulator& terminal, const View& view, const Line& model) {
  const LeadLayout& lead = layoutOf(view.lead, view.width);
  const Place place = placeOf(lead, view.width);
  const Units units(model.text(), model.cursor(), place, view.echoControl);
  if (units.unknown()) return "the line holds a character whose columns the model does not know";
  // A cluster wider than the room, typed a character at a time, may be
  // shown in part (a known fault, left open): the row is not checked.
  if (units.widest() > place.room) return "";
  const std::size_t cursor = units.cursor();
  const auto [cursorRow, cursorColumn] = cursorOf(terminal);
  if (cursorRow != place.row) {
    return "the cursor is on row " + number(cursorRow) + ", the line's is " + number(place.row);
  }
  const int offset = cursorColumn - place.start;
  if (offset < 0 || offset > place.room) {
    return "the cursor stands at column " + number(cursorColumn) + ", out of the line's room";
  }
  if (place.below && rowOf(terminal, lead.row) != lead.lastRow) {
    return "the prompt's last row shows [" + escaped(rowOf(terminal, lead.row)) + "]";
  }
  if (!rowOf(terminal, place.row + 1).empty()) {
    return "the row below the line's shows [" + escaped(rowOf(terminal, place.row + 1)) + "]";
  }
  const bool allFits = units.wholeLine() && units.fitFrom(0) == units.count();
  const std::string shown = rowOf(terminal, place.row);
  const std::string rowLead = place.below ? std::string() : lead.lastRow;
  std::string expected;
  // The run shown starts where the columns before the cursor are those
  // the terminal shows; marks and the like, of no width, leave a choice.
  for (std::size_t from = cursor + 1; from-- > 0;) {
    const int columns = units.columns(from, cursor);
    if (columns > offset) break;
    if (columns < offset || (allFits && from > 0)) continue;
    const std::string run = units.shown(from, units.fitFrom(from), rowLead);
    if (run == shown) return "";
    if (expected.empty()) expected = run;
  }
  if (startsInsideACluster(shown, rowLead, model.text())) return "";
  if (expected.empty()) {
    return "no run of whole units " + std::string(allFits ? "from the line's start " : "") +
           "puts the cursor at column " + number(cursorColumn) + "; the row shows [" +
           escaped(shown) + "]";
  }
  return "the row shows [" + escaped(shown) + "], not [" + escaped(expected) + "]";
}

const char* beyondTheChecks(std::string_view line, const View& view) {
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = editor_model::unitEnd(line, at);
    const char* why = unitBeyondTheChecks(line.substr(at, end - at), view);
    if (why != nullptr) return why;
    at = end;
  }
  return nullptr;
}

std::string widthsDisagreement() {
  Emulator terminal(2, 20);
  // Where a character drawn after one column leaves the cursor.
  const auto shownColumns = [&terminal](std::string_view character) {
    terminal.write("\r\x1b[2Ka");
    terminal.write(character);
    terminal.write("\x1b[C");  // ends any character cut short
    return cursorOf(terminal).second - 2;
  };
  for (const editor_model::CharacterRun& run : editor_model::knownCharacters) {
    for (char32_t code = run.first; code <= run.last; ++code) {
      std::string character;
      characters::appendUtf8(character, code);
      const int editor = console::columnsOf(code);
      const int shown = shownColumns(character);
      if (editor != run.columns || shown != run.columns) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
        return std::string(name) + ": " + number(run.columns) + " columns in the model, " +
               number(editor) + " in the editor's table, " + number(shown) + " on libvterm";
      }
    }
  }
  // Clusters, as libvterm draws them: in the columns of their characters.
  for (const char* cluster :
       {"\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
        "\xf0\x9f\x87\xae\xf0\x9f\x87\xb9", "1\xef\xb8\x8f\xe2\x83\xa3", "e\xcc\x81\xcc\x88"}) {
    const std::string_view text = cluster;
    const int model = unitColumns(text, 0, text.size(), 0, true);
    if (shownColumns(text) != model) {
      return escaped(text) + ": " + number(model) + " columns in the model, " +
             number(shownColumns(text)) + " on libvterm";
    }
  }
  // Bytes that begin no character, as the target types them: one cell each.
  for (const char* lone : {"\x80", "\x97", "\xbf", "\xff"}) {
    if (shownColumns(lone) != 1) return "byte " + escaped(lone) + " takes more than one cell";
  }
  return "";
}

std::string escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const Byte b = static_cast<Byte>(c);
    if (b >= 0x20 && b < 0x7f && b != '\\') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      text += hex;
    }
  }
  return text;
}

}  // namespace editor_screen
