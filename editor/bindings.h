#pragma once

#include <string_view>

#include "line_settings.h"

namespace console {

// What a key does on the line being edited.
enum class Action {
  none,  // text where it is printable, else ignored
  // The line's end, and the jobs of the terminal's own editing keys.
  endLine,      // Enter: the line is done
  endOfFile,    // the end of input on an empty line, else the line is done
  eraseBefore,  // Backspace: the unit before the cursor
  killToStart,  // the line up to the cursor, kept for yank
  killWord,     // the word before the cursor, kept for yank
  literalNext,  // the next key is text, whatever it is
  reprint,      // the row drawn again
  // Moves.
  left,               // to the unit before
  right,              // past the unit under the cursor
  home,               // to the line's start
  end,                // to the line's end
  wordLeft,           // to the start of the blank-separated word before
  wordRight,          // to the start of the blank-separated word after
  alphanumericLeft,   // to the start of the word of letters and digits before
  alphanumericRight,  // to the end of the word of letters and digits after
  // Edits.
  deleteAtCursor,  // the unit under the cursor
  eraseToStart,    // the line up to the cursor
  eraseToEnd,      // the line from the cursor on
  killToEnd,       // the line from the cursor on, kept for yank
  yank,            // what was killed last, put back at the cursor
  emptyLine,       // the whole line
  overwrite,       // typing goes over the unit under the cursor, or no longer
  // Recall.
  up,         // the line before the one shown, in the history
  down,       // the line after it
  oldest,     // the history's first line
  newest,     // its last line
  search,     // the latest line before that starts with what is before the cursor
  showAgain,  // all drawn again on an emptied screen
};

// What `key`, a whole key as the terminal sends it, does: the terminal's
// own editing keys, as `settings` give them, before every key of the
// program's own, which are the Windows console's line-input keys and
// readline's emacs keys, in the forms that terminals send them.
Action actionOf(std::string_view key, const LineSettings& settings);

}  // namespace console
