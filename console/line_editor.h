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
// row of the terminal: bytes in, the screen's bytes out. The row holds
// what the terminal shows of the lead (the prompt, already written, as the
// terminal wrapped it) and then as much of the line as fits before the
// last column; a longer line scrolls sideways to keep the cursor in view,
// by a third of the room at a time as it is typed. Where the lead leaves
// fewer than 10 columns on its last row, the line takes the row below. It
// draws with printable text, blanks and "\r", and "\r\n" to take that row,
// nothing else, so that it works on every terminal, a dumb one included,
// and it never writes in the last column, where a terminal's deferred
// wrap would move the cursor. A key costs the same on the longest line as
// on a short one: it scans no more than the row.
//
// Printable bytes are inserted at the cursor. A unit, for erasing and for
// moving, is a UTF-8 character with the zero-width marks that follow it
// (a byte that begins no character is a unit of its own); each takes the
// columns that Unicode's data gives it (unicode_width.h). ← → Home End
// Delete move and delete as on the Windows console's line input, ↑ ↓
// recall the lines ended earlier (the most recent first), and any other
// escape sequence is taken whole and ignored: CSI up to its final byte,
// SS3 and one byte, Escape and one whole character (Alt and a key). Enter
// (CR or LF) ends the line; so does the end-of-file key once the line has
// text, while on an empty line it is the end of input. Other control bytes
// are ignored unless the literal-next key comes first.
class LineEditor {
 public:
  // The longest line, as a terminal's own line editing holds; a character
  // that does not fit whole is refused with the bell.
  static constexpr std::size_t maxLine = 4095;
  // Lines kept for recall.
  static constexpr std::size_t maxHistory = 100;

  enum class Outcome {
    editing,    // the line goes on
    ended,      // the line is done: line() is its text
    endOfInput  // the end-of-file key on an empty line
  };

  explicit LineEditor(const LineSettings& settings) : settings_(settings) {}

  // Starts an empty line after `lead`, which the terminal has just shown
  // from the start of a row, on a terminal `columns` wide; appends to
  // `screen` what puts the cursor where the line begins.
  void begin(std::string_view lead, int columns, std::string& screen);

  // Takes one byte typed; appends to `screen` what the terminal must be
  // sent to show the result.
  Outcome take(char byte, std::string& screen);

  // Whether an escape sequence has begun and not ended: its next byte is
  // due at once, since a terminal sends a sequence in one piece.
  [[nodiscard]] bool inSequence() const { return sequence_ != Sequence::none; }

  // The rest of the sequence did not come in time: it was the Escape key
  // alone, or a sequence cut short, and is ignored.
  void sequenceTimedOut() { sequence_ = Sequence::none; }

  // Draws the line again after `lead`, which has just been written from
  // the start of an emptied row, on a terminal `columns` wide.
  void drawAgain(std::string_view lead, int columns, std::string& screen);

  // The terminal is now `columns` wide. Where what the row shows stands
  // the same on a terminal that wraps its rows again to a new width and on
  // one that cuts them, draws the row again to fit and returns true;
  // otherwise draws nothing and returns false: the lead must be written
  // again on an emptied screen, and drawAgain called.
  [[nodiscard]] bool resize(int columns, std::string& screen);

  // The line as edited so far, or as ended.
  [[nodiscard]] std::string_view line() const { return line_; }
  // The cursor, as a byte offset into line().
  [[nodiscard]] std::size_t cursor() const { return cursor_; }

 private:
  enum class Sequence { none, escape, csi, ss3, character };
  // How far the row scrolls once the cursor passes its end: the least
  // that shows it, or a third of the room, for typing on.
  enum class Scroll { least, third };
  struct Fit {
    std::size_t end;     // of the units that fit
    int columns;         // that they take
    bool plain = false;  // all printable ASCII, drawn as it is
  };
  enum class Action { left, right, home, end, deleteAtCursor, up, down, none };

  void placeRow(std::string_view lead, int columns, std::string& screen);
  Outcome endLine(std::string& screen);
  void edit(unsigned char c, std::string& screen);
  void insert(char byte, std::string& screen);
  void insertByte(char byte, std::string& screen);
  void eraseBefore(std::size_t from, std::string& screen);
  [[nodiscard]] std::size_t wordStart() const;
  bool takeSequence(char byte, std::string& screen);
  void act(Action action, std::string& screen);
  void recall(std::size_t index, std::string& screen);
  void remember();

  // Drawing.
  [[nodiscard]] int room() const;
  [[nodiscard]] int unitColumns(std::size_t at, int column) const;
  [[nodiscard]] Fit fitFrom(std::size_t from, int limit) const;
  [[nodiscard]] bool isPlainAt(std::size_t at) const;
  [[nodiscard]] std::size_t plainRun(std::size_t at, std::size_t most) const;
  [[nodiscard]] std::size_t plainRunBefore(std::size_t at, int most) const;
  void appendShown(std::size_t from, std::size_t to, bool plain, std::string& screen) const;
  Fit placeView(Scroll scroll);
  void redraw(std::string& screen, Scroll scroll = Scroll::least);
  void showChange(std::size_t start, std::string& screen);

  // Units: a character and the marks after it, or a byte that begins no
  // character.
  [[nodiscard]] std::size_t unitAfter(std::size_t at) const;
  [[nodiscard]] std::size_t unitBefore(std::size_t at) const;
  [[nodiscard]] std::size_t characterBefore(std::size_t at) const;
  [[nodiscard]] bool isMarkAt(std::size_t at) const;

  LineSettings settings_;
  std::string line_;
  std::size_t cursor_ = 0;
  std::string lead_;       // as given, for a resize
  std::string leadShown_;  // the lead's part on the line's row, tabs as blanks
  int leadColumns_ = 0;    // the columns of leadShown_
  int columns_ = 80;
  std::size_t shownFrom_ = 0;  // the first byte of the line on the row
  std::size_t shownTo_ = 0;    // and the byte after the last
  int drawnColumns_ = 0;       // what the row shows of the line, in columns
  bool rowOfItsOwn_ = false;   // the line stands on the row below the lead's last
  bool leadWrapped_ = false;   // the terminal wrapped the lead onto more than one row
  Sequence sequence_ = Sequence::none;
  std::string parameters_;  // of the escape sequence being read
  static constexpr std::size_t maxParameters = 16;
  int sequenceBytes_ = 0;  // of the character after an Escape, still to come
  bool literal_ = false;   // the next byte is text
  int pendingBytes_ = 0;   // of a UTF-8 character not yet whole
  std::size_t pendingStart_ = 0;
  int refusedBytes_ = 0;              // of a character refused whole, still to come
  std::vector<std::string> history_;  // oldest first
  std::size_t recalled_ = 0;          // history_.size() while on the new line
  std::string draft_;                 // the new line, while an older one is recalled
};

}  // namespace console
