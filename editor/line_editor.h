#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "key_sequence.h"
#include "line_settings.h"

namespace console {

// Edits one line at a time from the bytes typed, as readline does on one
// row of the terminal: bytes in, the terminal's bytes out. The row holds
// what the terminal shows of the lead (the prompt, already written, as the
// terminal wrapped it) and then as much of the line as fits before the
// last column; a longer line scrolls sideways to keep the cursor in view,
// by a third of the room at a time as it is typed. Where the lead leaves
// fewer than 10 columns on its last row, the line takes the row below. It
// draws with printable text, blanks and "\r", and "\r\n" to take that row,
// nothing else, so that it works on every terminal, a dumb one included,
// and it never writes in the last column, where a terminal's deferred
// wrap would move the cursor. A key that moves or erases by units costs
// the same on the longest line as on a short one: it scans no more than
// the row (a key that goes by words scans the word).
//
// Printable bytes are inserted at the cursor, or in overwrite mode put
// over the unit under it. A unit, for erasing and for moving, is a UTF-8
// character with the zero-width marks that follow it (a byte that begins
// no character is a unit of its own); each takes the columns that
// Unicode's data gives it (unicode_width.h). The terminal's own editing
// keys, as its settings give them, come first; then the keys of the
// Windows console's line input (← → Home End Delete, Ctrl+← Ctrl+→, Ins,
// Esc, Ctrl+Home Ctrl+End, ↑ ↓ PgUp PgDn F8) and readline's emacs keys
// (Ctrl+A E B F K Y P N L, Alt+B Alt+F) act as they act there. A key that
// the terminal sends as several bytes is taken whole, as KeySequence
// tells where it ends, and any other escape sequence is ignored. Enter
// (CR or LF) ends the line; so does the end-of-file key once the line has
// text, while on an empty line it is the end of input. Other control
// bytes are ignored unless the literal-next key comes first.
class LineEditor {
 public:
  // The longest line, as a terminal's own line editing holds; a character
  // that does not fit whole is refused with the bell.
  static constexpr std::size_t maxLine = 4095;
  // Lines kept for recall.
  static constexpr std::size_t maxHistory = 100;

  enum class Outcome {
    editing,     // the line goes on
    done,        // the line is done: line() is its text
    endOfInput,  // the end-of-file key on an empty line
    showAgain    // Ctrl+L: all is to be shown again on an emptied screen, the line by drawAgain
  };

  explicit LineEditor(const LineSettings& settings) : settings_(settings) {}

  // Starts an empty line after `lead`, which the terminal has just shown
  // from the start of a row, on a terminal `columns` wide; appends to
  // `out` what puts the cursor where the line begins.
  void begin(std::string_view lead, int columns, std::string& out);

  // Takes one byte typed; appends to `out` what the terminal must be
  // sent to show the result.
  Outcome take(char byte, std::string& out);

  // Whether a key of several bytes has begun and not ended: its next byte
  // is due at once, since a terminal sends a key in one piece.
  [[nodiscard]] bool inSequence() const { return keyBytes_.begun(); }

  // The rest of the key did not come in time: Escape alone clears the
  // line, a sequence cut short is ignored, a character cut short stands as
  // typed. Appends to `out` what shows the result.
  void sequenceTimedOut(std::string& out);

  // Draws the line again after `lead`, which has just been written from
  // the start of an emptied row, on a terminal `columns` wide.
  void drawAgain(std::string_view lead, int columns, std::string& out);

  // The terminal is now `columns` wide. Where what the row shows stands
  // the same on a terminal that wraps its rows again to a new width and on
  // one that cuts them, draws the row again to fit and returns true;
  // otherwise draws nothing and returns false: the lead must be written
  // again on an emptied screen, and drawAgain called.
  [[nodiscard]] bool resize(int columns, std::string& out);

  // The line as edited so far, or as ended.
  [[nodiscard]] std::string_view line() const { return line_; }
  // The cursor, as a byte offset into line().
  [[nodiscard]] std::size_t cursor() const { return cursor_; }

 private:
  // How far the row scrolls once the cursor passes its end: the least
  // that shows it, or a third of the room, for typing on.
  enum class Scroll { least, third };
  struct Fit {
    std::size_t end;     // of the units that fit
    int columns;         // that they take
    bool plain = false;  // all printable ASCII, drawn as it is
  };
  // What a key does.
  enum class Action {
    none,
    // The line's end, and the jobs of the terminal's own keys.
    endLine,
    endOfFile,
    eraseBefore,
    killToStart,
    killWord,
    literalNext,
    reprint,
    // Moves.
    left,
    right,
    home,
    end,
    wordLeft,
    wordRight,
    alphanumericLeft,
    alphanumericRight,
    // Edits.
    deleteAtCursor,
    eraseToStart,
    eraseToEnd,
    killToEnd,
    yank,
    clear,
    overwrite,
    // Recall.
    up,
    down,
    oldest,
    newest,
    search,
    showAgain,
  };
  // Words, as the keys that move or erase by them see them.
  enum class Words {
    blankSeparated,  // runs of anything but blanks, as the Windows console's
    alphanumeric,    // runs of letters and digits, as readline's
  };

  void placeRow(std::string_view lead, int columns, std::string& out);
  Outcome endLine(std::string& out);
  Outcome endKey(std::string& out);
  [[nodiscard]] Action actionOf(std::string_view key) const;
  [[nodiscard]] static Action namedKey(std::string_view key);
  Outcome act(Action action, std::string& out);
  void type(std::string_view text, std::string& out);
  void put(std::string_view text, std::size_t over, std::string& out);
  void erase(std::size_t from, std::size_t to, std::string& out);
  void kill(std::size_t from, std::size_t to, std::string& out);
  void moveTo(std::size_t to, std::string& out);
  [[nodiscard]] bool inWord(std::size_t at, Words words) const;
  [[nodiscard]] std::size_t wordStart(Words words = Words::blankSeparated) const;
  [[nodiscard]] std::size_t forwardOver(bool inWordFirst, Words words) const;
  void recall(std::size_t index, std::string& out, std::size_t cursor = std::string::npos);
  void search(std::string& out);
  void remember();

  // Drawing.
  [[nodiscard]] int room() const;
  [[nodiscard]] int unitColumns(std::size_t at, int column) const;
  [[nodiscard]] Fit fitFrom(std::size_t from, int limit) const;
  [[nodiscard]] bool isPlainAt(std::size_t at) const;
  [[nodiscard]] std::size_t plainRun(std::size_t at, std::size_t most) const;
  [[nodiscard]] std::size_t plainRunBefore(std::size_t at, int most) const;
  void appendShown(std::size_t from, std::size_t to, bool plain, std::string& out) const;
  Fit placeView(Scroll scroll);
  void refreshRow(std::string& out, Scroll scroll = Scroll::least);
  void showChange(std::size_t start, std::string& out);

  // Units: a character and the marks after it, or a byte that begins no
  // character.
  [[nodiscard]] std::size_t unitAfter(std::size_t at) const;
  [[nodiscard]] std::size_t unitBefore(std::size_t at) const;
  [[nodiscard]] std::size_t characterBefore(std::size_t at) const;
  [[nodiscard]] bool isMarkAt(std::size_t at) const;

  LineSettings settings_;             // the terminal's keys and echo, as found
  std::string line_;                  // the line as edited so far
  std::size_t cursor_ = 0;            // a byte offset into line_, at a unit's start
  std::string lead_;                  // as given, for a resize
  std::string leadShown_;             // the lead's part on the line's row, tabs as blanks
  int leadColumns_ = 0;               // the columns of leadShown_
  int columns_ = 80;                  // the terminal's width
  std::size_t shownFrom_ = 0;         // the first byte of the line on the row
  std::size_t shownTo_ = 0;           // and the byte after the last
  int drawnColumns_ = 0;              // what the row shows of the line, in columns
  bool rowOfItsOwn_ = false;          // the line stands on the row below the lead's last
  bool leadWrapped_ = false;          // the terminal wrapped the lead onto more than one row
  KeySequence keyBytes_;              // where the key being read ends
  std::string key_;                   // its bytes so far
  bool literal_ = false;              // the next key is text
  bool overwrite_ = false;            // a character typed goes over the unit under the cursor
  std::string killed_;                // the text last killed, for Ctrl+Y to put back
  std::vector<std::string> history_;  // oldest first
  std::size_t recalled_ = 0;          // history_.size() while on the new line
  std::string draft_;                 // the new line, while an older one is recalled
};

}  // namespace console
