#pragma once

// A terminal as libvterm emulates it, for the tests that look at what a
// person would see: the unit tests of the line editor, and the end-to-end
// tests through a pseudo-terminal.

#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "characters.h"

namespace emulation {

// A terminal of a given size that is sent bytes and shows them: UTF-8,
// wrapping as xterm does (a character that reaches the last column leaves
// the wrap pending), with libvterm's own table of widths.
class Emulator {
 public:
  Emulator(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    VTermScreen* screen = vterm_obtain_screen(vterm_);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.bell = countBell;
      return c;
    }();
    vterm_screen_set_callbacks(screen, &callbacks, &bells_);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vterm_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  Emulator(Emulator&&) = delete;
  Emulator& operator=(Emulator&&) = delete;

  void write(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

  // What the terminal has answered since asked last, as a terminal answers
  // on its input: a cursor position report for "ESC [ 6 n", for one.
  std::string answers() {
    std::string answered;
    char bytes[256];
    for (std::size_t got = 0; (got = vterm_output_read(vterm_, bytes, sizeof bytes)) > 0;) {
      answered.append(bytes, got);
    }
    return answered;
  }

  // The window is dragged to a new size; nothing is wrapped again.
  void resize(int rows, int columns) { vterm_set_size(vterm_, rows, columns); }
  // The same, to a new width alone.
  void resize(int columns) { resize(size().first, columns); }

  // Every row, in UTF-8, each cell as the character it holds with its
  // combining marks (a wide character once, for both its cells), blanks
  // as spaces, trailing blanks dropped.
  [[nodiscard]] std::vector<std::string> lines() const {
    const auto [rows, columns] = size();
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
      std::string text;
      for (int column = 0; column < columns;) {
        const VTermScreenCell cell = cellAt(row, column);
        if (cell.chars[0] == 0) text.push_back(' ');
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
          characters::appendUtf8(text, cell.chars[i]);
        }
        column += std::max(1, static_cast<int>(cell.width));
      }
      text.erase(text.find_last_not_of(' ') + 1);
      lines.push_back(text);
    }
    return lines;
  }

  // Row `row` (counted from 1) alone, as lines() gives each.
  [[nodiscard]] std::string line(int row) const {
    std::string text;
    const int columns = size().second;
    for (int column = 0; column < columns;) {
      const VTermScreenCell cell = cellAt(row - 1, column);
      if (cell.chars[0] == 0) text.push_back(' ');
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        characters::appendUtf8(text, cell.chars[i]);
      }
      column += std::max(1, static_cast<int>(cell.width));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // The rows down to the last that shows anything.
  [[nodiscard]] std::vector<std::string> rowsShown() const {
    std::vector<std::string> shown = lines();
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    return shown;
  }

  // The cursor's row and column, counted from 1.
  [[nodiscard]] std::pair<int, int> cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.row + 1, position.col + 1};
  }

  // Whether the last column of row `row` (counted from 1) holds nothing.
  [[nodiscard]] bool lastColumnBlank(int row) const {
    return cellAt(row - 1, size().second - 1).chars[0] == 0;
  }

  // What the last column of row `row` (counted from 1) holds: its
  // characters, a blank as a space, or "" where nothing was drawn there
  // since it was last emptied.
  [[nodiscard]] std::string lastColumn(int row) const {
    const VTermScreenCell cell = cellAt(row - 1, size().second - 1);
    std::string text;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      characters::appendUtf8(text, cell.chars[i]);
    }
    return text;
  }

  // The bells rung so far.
  [[nodiscard]] int bells() const { return bells_; }

 private:
  static int countBell(void* bells) {
    ++*static_cast<int*>(bells);
    return 1;
  }

  [[nodiscard]] std::pair<int, int> size() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    return {rows, columns};
  }

  [[nodiscard]] VTermScreenCell cellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row, column}, &cell);
    return cell;
  }

  VTerm* vterm_;   // the emulated terminal, its screen with it
  int bells_ = 0;  // rung so far
};

}  // namespace emulation
