#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A plain model of the line editor's line, for its fuzz target: what each
// key does to the line, the cursor, the text killed, overwrite and the
// history, as the editor's contract and the manual's table of keys tell
// it, not as its code does it; where they are silent, as its unit tests
// and the Windows console do (Ctrl+W by blank-separated words, a literal
// byte inserted even in overwrite mode, killing nothing keeps what was
// killed, edits to a recalled line lost once another is recalled). Units
// are grapheme clusters, by rules of its own for the few kinds of
// character that the fuzz target types, not Unicode's tables.
namespace editor_model {

// The longest line and the lines kept for recall, as documented.
constexpr std::size_t longestLine = 4095;
constexpr std::size_t linesKept = 100;

// What a character is to the model's clusters, by Unicode's
// Grapheme_Cluster_Break and Extended_Pictographic, for the characters
// that the fuzz target types.
enum class Kind {
  other,         // a character that starts a cluster of its own
  extend,        // a mark, selector or modifier: goes with the cluster before it
  joiner,        // ZWJ: goes with the cluster before it, and joins an emoji after it to an emoji
  regional,      // a flag's letter, which pairs up with the next
  pictographic,  // an emoji, which a joiner joins to the emoji before it
  control,       // a control character, or a byte that begins no whole character: alone
};

// The characters the model knows: every character that the fuzz target
// types, or that its bytes can make together.
struct CharacterRun {
  char32_t first;
  char32_t last;
  int columns;  // that libvterm gives each (a terminal asked gives a cluster their sum)
  Kind kind;
  bool word;  // a letter or a digit, as Alt+B and Alt+F see it
};
extern const std::vector<CharacterRun> knownCharacters;

// The length of the well-formed UTF-8 character at `at`, or 1 for a byte
// that begins none.
std::size_t characterLength(std::string_view text, std::size_t at);

// The code point of the well-formed character at `at`, or U+FFFD where a
// byte that begins no character stands.
char32_t codePointAt(std::string_view text, std::size_t at);

// The run of the table above that holds `code`, or nullptr.
const CharacterRun* runOf(char32_t code);

// Whether terminals disagree on the columns of a cluster that holds
// `code`: a joiner, a selector, the keycap, a skin tone, a flag's letter.
bool varies(char32_t code);

// The columns of `code` from the table above; -1 for one it lacks.
int columnsOf(char32_t code);

// What the character at `at` is to the clusters.
Kind kindAt(std::string_view text, std::size_t at);

// Whether a character of no width, which goes with the cluster before it
// (a mark, a selector, a joiner), begins at `at`.
bool isMarkAt(std::string_view text, std::size_t at);

// Whether the byte at `at` leads a character that is cut short: a lead
// byte whose character is not whole and well-formed.
bool isCutShortLeadAt(std::string_view text, std::size_t at);

// Whether `c` is a control character, shown as ^X.
constexpr bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Where the unit that begins at `at` ends: a grapheme cluster by the
// rules of text segmentation, for the kinds above (CR LF, a control or a
// byte that begins no character alone, marks and joiners with what they
// follow, emoji joined by ZWJ, flags' letters in pairs).
std::size_t unitEnd(std::string_view text, std::size_t at);

// Whether a unit begins at `at`, or `text` ends there.
bool isUnitStart(std::string_view text, std::size_t at);

// The start of the unit that ends at `at`, a unit's edge after 0.
std::size_t unitStartBefore(std::string_view text, std::size_t at);

// The offsets where the units of `text` begin, and its end.
std::vector<std::size_t> unitBounds(std::string_view text);

// Whether `added`, put at `at` in `text` (a unit's edge), goes with the
// unit before it.
bool joinsTheUnitBefore(std::string_view text, std::size_t at, std::string_view added);

// The two kinds of words that keys go by.
enum class Words {
  blankSeparated,  // runs of anything but blanks (Ctrl+Left, Ctrl+Right, Ctrl+W)
  alphanumeric,    // runs of letters and digits (Alt+B, Alt+F)
};

// Whether the unit `unit` belongs to a word of the kind given.
bool inWord(std::string_view unit, Words words);

// What a key does to the line.
enum class Action {
  none,               // ignored
  text,               // typed: inserted, or over the unit under the cursor in overwrite mode
  literal,            // after the literal-next key: inserted as it is
  eraseBefore,        // Backspace, Ctrl+H, the terminal's erase
  deleteAtCursor,     // Delete
  left,               // Left, Ctrl+B
  right,              // Right, Ctrl+F
  home,               // Home, Ctrl+A
  end,                // End, Ctrl+E
  wordLeft,           // Ctrl+Left: to the start of the blank-separated word before
  wordRight,          // Ctrl+Right: to the start of the one after
  alphanumericLeft,   // Alt+B: to the start of the alphanumeric word
  alphanumericRight,  // Alt+F: to its end
  eraseToStart,       // Ctrl+Home
  eraseToEnd,         // Ctrl+End
  killToStart,        // the terminal's kill, Ctrl+U
  killToEnd,          // Ctrl+K
  killWord,           // the terminal's word erase, Ctrl+W
  yank,               // Ctrl+Y: puts back the text last killed
  clear,              // Esc alone
  overwrite,          // Ins: overwrite on and off
  up,                 // Up, Ctrl+P: the line before
  down,               // Down, Ctrl+N: the line after
  oldest,             // PgUp
  newest,             // PgDn
  search,             // F8: the latest that starts with what stands before the cursor
  endLine,            // Enter
  endOfFile,          // Ctrl+D: the line's end, or on an empty one the end of input
  showAgain,          // Ctrl+L: all is shown again
  reprint,            // the terminal's reprint, Ctrl+R: the row drawn again
};

// What the line comes to after a key.
enum class Outcome {
  editing,     // it goes on
  done,        // it is ended
  endOfInput,  // Ctrl+D on an empty line
  showAgain,   // Ctrl+L
};

// The line being edited, and what outlives it: the history and the text
// killed.
class Line {
 public:
  // A new, empty line, in insert mode, the history's newest end recalled.
  void begin();

  // Does what `action` does; `text` is what a text key types.
  Outcome act(Action action, std::string_view text = {});

  [[nodiscard]] const std::string& text() const { return line_; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  // What Ctrl+Y puts back.
  [[nodiscard]] const std::string& killed() const { return cut_; }
  // The lines ended, oldest first, and the one shown (history().size()
  // for the new line).
  [[nodiscard]] const std::vector<std::string>& history() const { return history_; }
  [[nodiscard]] std::size_t recalled() const { return recalled_; }
  // Characters refused, each with the bell, since the start.
  [[nodiscard]] int bells() const { return bells_; }

 private:
  void put(std::string_view text, std::size_t over);
  void remove(std::size_t from, std::size_t to);
  void cut(std::size_t from, std::size_t to);
  void recall(std::size_t index, std::size_t cursor = std::string::npos);
  void search();
  [[nodiscard]] std::size_t searchedIndex() const;
  void remember();
  [[nodiscard]] std::size_t before(std::size_t at) const;
  [[nodiscard]] std::size_t after(std::size_t at) const;
  [[nodiscard]] std::size_t backOverWord(Words words) const;
  [[nodiscard]] std::size_t forwardOver(bool inWordFirst, Words words) const;
  [[nodiscard]] bool inWordAt(std::size_t at, Words words) const;

  std::string line_;                  // the line as edited
  std::size_t cursor_ = 0;            // a byte offset into line_
  std::string cut_;                   // what Ctrl+Y puts back
  bool overwriting_ = false;          // text goes over the unit under the cursor
  std::vector<std::string> history_;  // the lines ended, oldest first
  std::size_t recalled_ = 0;  // the line of the history shown, history_.size() for the new one
  std::string draft_;         // the new line, while one of the history is shown
  int bells_ = 0;             // characters refused
};

}  // namespace editor_model
