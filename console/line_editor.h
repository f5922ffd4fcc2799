#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// How the terminal edits and echoes a line, as the program found it: its
// editing keys (each a byte, or -1 where the terminal has it disabled) and
// its echo settings.
struct LineSettings {
  int erase = 0x7f;          // Backspace; Ctrl+H and 0x7F always erase too
  int kill = 0x15;           // Ctrl+U: the line up to the cursor
  int wordErase = 0x17;      // Ctrl+W: the word before the cursor
  int literalNext = 0x16;    // Ctrl+V: the next byte is text, whatever it is
  int reprint = 0x12;        // Ctrl+R: the line drawn again
  int endOfFile = 0x04;      // Ctrl+D: the end of input on an empty line
  bool echo = true;          // what is typed is shown
  bool echoControl = true;   // control characters are shown as ^X, not as themselves
  bool echoNewline = false;  // the line's end is shown even without echo
};

// Edits one line at a time from the bytes typed, as readline does on one
// row of the terminal: bytes in, the screen's bytes out. The row holds a
// lead (the prompt, already shown) and then as much of the line as fits
// before the last column; a longer line scrolls sideways to keep the
// cursor in view. It draws with printable text, blanks, "\r" and nothing
// else, so that it works on every terminal, a dumb one included.
//
// Printable bytes are inserted at the cursor; a UTF-8 character is one
// unit for erasing and for moving. ← → Home End Delete move and delete as
// on the Windows console's line input, ↑ ↓ recall the lines ended earlier
// (the most recent first), and any other escape sequence is taken whole
// and ignored. Enter (CR or LF) ends the line; so does the end-of-file key
// once the line has text, while on an empty line it is the end of input.
// Other control bytes are ignored unless the literal-next key comes first.
class LineEditor {
 public:
  // The longest line, as a terminal's own line editing holds; past it, the bell.
  static constexpr std::size_t maxLine = 4095;
  // Lines kept for recall.
  static constexpr std::size_t maxHistory = 100;

  enum class Outcome {
    editing,    // the line goes on
    ended,      // the line is done: line() is its text
    endOfInput  // the end-of-file key on an empty line
  };

  explicit LineEditor(const LineSettings& settings) : settings_(settings) {}

  // Starts an empty line after `lead`, which the row already shows, with
  // the cursor after it, on a terminal `columns` wide.
  void begin(std::string_view lead, int columns);

  // Takes one byte typed; appends to `screen` what the terminal must be
  // sent to show the result.
  Outcome take(char byte, std::string& screen);

  // Whether an escape sequence has begun and not ended: its next byte is
  // due at once, since a terminal sends a sequence in one piece.
  [[nodiscard]] bool inSequence() const { return sequence_ != Sequence::none; }

  // The rest of the sequence did not come in time: it was the Escape key
  // alone, or a sequence cut short, and is ignored.
  void sequenceTimedOut() { sequence_ = Sequence::none; }

  // Draws the line again after `lead`, which has just been written on an
  // emptied row, on a terminal `columns` wide.
  void drawAgain(std::string_view lead, int columns, std::string& screen);

  // The terminal is now `columns` wide: the row is drawn again to fit.
  void resize(int columns, std::string& screen);

  // The line as edited so far, or as ended.
  [[nodiscard]] std::string_view line() const { return line_; }
  // The cursor, as a byte offset into line().
  [[nodiscard]] std::size_t cursor() const { return cursor_; }

 private:
  enum class Sequence { none, escape, csi, ss3 };
  enum class Action { left, right, home, end, deleteAtCursor, up, down, none };

  void placeRow(std::string_view lead, int columns);
  Outcome endLine(std::string& screen);
  void edit(unsigned char c, std::string& screen);
  void insert(char byte, std::string& screen);
  void eraseBefore(std::size_t from, std::string& screen);
  bool takeSequence(char byte, std::string& screen);
  void act(Action action, std::string& screen);
  void recall(std::size_t index, std::string& screen);
  void remember();

  // Drawing.
  [[nodiscard]] int field() const;
  [[nodiscard]] int columnsOf(std::size_t from, std::size_t to) const;
  void appendShown(std::size_t from, std::size_t to, std::string& screen) const;
  void appendLead(std::string& screen) const;
  void redraw(std::string& screen);
  void showChange(std::size_t unitStart, std::string& screen);

  // Units: a UTF-8 character, or a byte where the bytes form none.
  [[nodiscard]] std::size_t unitAfter(std::size_t at) const;
  [[nodiscard]] std::size_t unitBefore(std::size_t at) const;

  LineSettings settings_;
  std::string line_;
  std::size_t cursor_ = 0;
  std::string lead_;
  int leadColumns_ = 0;
  int columns_ = 80;
  std::size_t shownFrom_ = 0;  // the first byte of the line on the row
  int drawnColumns_ = 0;       // what the row shows of the line, in columns
  Sequence sequence_ = Sequence::none;
  std::string parameters_;  // of the escape sequence being read
  static constexpr std::size_t maxParameters = 16;
  bool literal_ = false;  // the next byte is text
  int pendingBytes_ = 0;  // of a UTF-8 character not yet whole
  std::size_t pendingStart_ = 0;
  std::vector<std::string> history_;  // oldest first
  std::size_t recalled_ = 0;          // history_.size() while on the new line
  std::string draft_;                 // the new line, while an older one is recalled
};

}  // namespace console
