#pragma once

#include <string>
#include <string_view>

#include "charset.h"
#include "width_probes.h"

namespace console {

// How the row shows each unit of the line, and the columns it takes there,
// so that the row shows what the entry will read:
// - a tab as blanks to the next stop;
// - a control character as ^X where the terminal's settings echo control
//   characters so, else as itself, in no column;
// - a byte that begins no whole character as U+FFFD, in one column;
// - a character that a terminal shows nothing of, or acts on (a C1
//   control, a zero width space, a byte order mark, a joiner or selector
//   that joins nothing), as its code between angle brackets, "<200b>";
// - anything else as it is, in the columns that Unicode's data gives its
//   characters, or those that the terminal gave it when asked (where
//   terminals disagree, and until the terminal has answered, the most a
//   terminal gives it).
class Appearance {
 public:
  // Control characters as ^X where `echoControl`; the characters of the
  // terminal's `charset` where it is not UTF-8, by its C library's columns;
  // the columns of clusters that `probes` asks the terminal for.
  Appearance(bool echoControl, const Charset* charset, WidthProbes& probes)
      : echoControl_(echoControl), charset_(charset), probes_(probes) {}

  // The columns of `unit` drawn at `column`.
  [[nodiscard]] int columnsOf(std::string_view unit, int column) const;

  // Whether `unit` is drawn as its own bytes, in columns all terminals
  // agree on: no tab, control, stray byte, character shown as its code,
  // or character whose width varies.
  [[nodiscard]] bool showsAsItself(std::string_view unit) const;

  // Whether the terminal gives `unit` the columns counted for it, so that
  // the cursor can be moved over it by counting: not a control character
  // drawn as itself, nor a cluster whose columns terminals disagree on,
  // unless the terminal has said (ambiguous characters, unless it may yet
  // say).
  [[nodiscard]] bool countedTrue(std::string_view unit) const;

  // Whether what draws `unit` may change the cell before it: a control
  // character drawn as itself, or a first character that a terminal may
  // draw in no column, into that cell, as it draws a mark.
  [[nodiscard]] bool mayChangeTheCellBefore(std::string_view unit) const;

  // Appends `text`, characters that show as themselves, in the terminal's
  // set.
  void appendItself(std::string_view text, std::string& out) const;

  // Appends what draws `unit`, which takes `columns` where it stands;
  // while `asking`, a cluster that the terminal is to be asked about goes
  // between requests.
  void append(std::string_view unit, int columns, std::string& out);

  // Whether the terminal is to be asked about `unit`.
  [[nodiscard]] bool toAsk(std::string_view unit) const;

  // Whether append asks the terminal about what it draws.
  void ask(bool asking) { asking_ = asking; }

 private:
  // The columns of a unit of whole characters, as the data gives them, and
  // whether terminals may disagree on them.
  struct Measure {
    int columns = 0;     // by the data, codes shown as codes
    int ambiguous = 0;   // East Asian ambiguous characters, one column each in `columns`
    bool other = false;  // a character of another variance is shown as itself
  };
  [[nodiscard]] Measure measure(std::string_view unit) const;
  // The columns of a unit of whole characters, measured.
  [[nodiscard]] int columnsOf(std::string_view unit, const Measure& measured) const;

  const bool echoControl_;  // control characters are shown as ^X
  const Charset* charset_;  // the terminal's, where not UTF-8
  WidthProbes& probes_;     // what the terminal answered of clusters' columns
  bool asking_ = false;     // append asks about what it draws
};

}  // namespace console
