#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "editor_model.h"
#include "emulator.h"

// What a terminal must show of the line being edited, for the line
// editor's fuzz target: the prompt as the terminal wraps it, then on the
// prompt's last row, or on the row below where it leaves fewer than 10
// columns, a run of the line's units, whole, that holds the cursor and
// ends at the line's end or where the next unit would not fit before the
// last column; the whole line, from its start, where it fits.
namespace editor_screen {

// Where the emulator counts its rows and columns from, in cursor(),
// line() and lastColumn(); this file and the target count them from 0,
// through the three functions below. The target checks it at start.
constexpr int emulatorOrigin = 1;

// The cursor's row and column.
std::pair<int, int> cursorOf(const emulation::Emulator& terminal);
// What row `row` shows, as Emulator::line gives it.
std::string rowOf(const emulation::Emulator& terminal, int row);
// What the last column of row `row` holds, as Emulator::lastColumn gives it.
std::string lastColumnOf(const emulation::Emulator& terminal, int row);

// Where the prompt leaves the cursor on a terminal that has just shown it
// from the start of an emptied screen, as libvterm itself shows it.
struct LeadLayout {
  int row = 0;          // the prompt's last row
  int columns = 0;      // that it takes there, all of them where it fills the row
  std::string lastRow;  // what that row shows
};

// The layout of `lead` on a terminal `width` columns wide.
const LeadLayout& layoutOf(std::string_view lead, int width);

// Rows enough for `lead` on a terminal `width` columns wide, the line's
// row, and the row below it.
int rowsFor(std::string_view lead, int width);

// How the line shows: where its row is, and what the terminal knows.
struct View {
  std::string_view lead;  // the prompt's last row, as written
  int width = 80;         // the terminal's
  bool echoControl = true;
  // The terminal is asked for the columns of clusters that terminals
  // disagree on, and answers as libvterm draws them.
  bool answers = true;
};

// The row the line is edited on.
int lineRow(std::string_view lead, int width);

// What is wrong with what `terminal` shows of the line `model` holds, its
// cursor at a unit's start, on a line that nothing sets beyond the checks
// (below), or
// "" where all is as it must be: the cursor where the text before it
// ends, the row a run of whole units as far as the room allows, nothing
// on the row below. (That nothing is drawn in the row's last column is
// checked as the editor draws.)
std::string wrongOnScreen(const emulation::Emulator& terminal, const View& view,
                          const editor_model::Line& model);

// Why what the editor draws of `line` leaves the terminal in a state of
// its own, which the checks do not follow, or nullptr where it does not:
// a byte that leads a character cut short, which the terminal's decoder
// takes with the bytes after it; a control character drawn as it is; a
// mark with no character before it, which the terminal puts in a cell
// that the editor then draws again (the prompt's last, the ^X's, or on a
// row of its own the cell that the next character takes); a joiner or
// selector that joins nothing, which the editor may show as its code; a
// cluster whose columns terminals disagree on where the terminal is not
// asked, since the editor then counts Unicode's.
const char* beyondTheChecks(std::string_view line, const View& view);

// What is wrong with how Emulator counts rows and columns, or "" where
// it counts them from emulatorOrigin.
std::string originDisagreement();

// What libvterm, the editor's table of widths and the model's disagree
// on among the characters that the fuzz target types or can make, or ""
// where they agree on each.
std::string widthsDisagreement();

// `bytes` with every byte outside printable ASCII written as \xNN, for a
// report.
std::string escaped(std::string_view bytes);

}  // namespace editor_screen
