#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The columns that the terminal itself gives what terminals disagree on,
// asked once for each kind with the cursor position report: "ESC [ 6 n"
// before and after a cluster as it is drawn, whose two answers, "ESC [ row
// ; column R" on the terminal's input, differ by the cluster's columns.
// The kinds: the East Asian ambiguous characters, which a terminal draws
// all in one column or all in two, asked once; and each cluster with an
// emoji's joiner, selector or modifier, a flag, or a character newer than
// many a terminal's tables, asked once each, since terminals join some of
// them and not others. Where no answer can come (a terminal that takes no
// escape sequences, output that is not the terminal), or none came in
// time, nothing is asked, and the columns are Unicode's.
class WidthProbes {
 public:
  // What asks the terminal for the cursor's position.
  static constexpr std::string_view request = "\x1b[6n";

  // Whether the terminal is asked at all.
  explicit WidthProbes(bool asks) : asks_(asks) {}

  // Whether the terminal may yet be asked, or its answers are awaited.
  [[nodiscard]] bool asking() const { return asks_; }

  // The columns the terminal gave `cluster`, once it has answered.
  [[nodiscard]] std::optional<int> known(std::string_view cluster) const;
  // The columns the terminal gives an East Asian ambiguous character, once
  // it has answered.
  [[nodiscard]] std::optional<int> ambiguous() const { return ambiguous_; }

  // Whether `cluster` is to be asked about now: nothing is known of it,
  // and it has not been asked yet.
  [[nodiscard]] bool toAsk(std::string_view cluster) const;
  // Whether a cluster of ambiguous characters is to be asked about now.
  [[nodiscard]] bool toAskAmbiguous() const;

  // `cluster` is drawn next between two requests.
  void asked(std::string_view cluster);
  // `cluster`, whose characters take `others` columns but for its
  // `count` ambiguous ones, is drawn next between two requests.
  void askedAmbiguous(std::string_view cluster, int others, int count);

  // What a key was to the probes.
  enum class Answer {
    none,      // not a position report, or one that nothing awaits
    taken,     // the first report about a cluster
    measured,  // the second: what was asked is known
  };
  // Takes `key` where it is a position report that is awaited.
  Answer take(std::string_view key);

  // How many reports are awaited.
  [[nodiscard]] std::size_t awaited() const;

  // No answer came in time: the terminal answers none, and is asked no
  // more; nothing is awaited.
  void timedOut();

 private:
  // A cluster asked about, whose answers are awaited.
  struct Asked {
    std::string cluster;  // as drawn
    bool ambiguous;       // asked for the ambiguous kind
    int others;           // its columns but for the ambiguous characters
    int count;            // of its ambiguous characters
  };

  bool asks_;                                      // the terminal may be asked
  std::map<std::string, int, std::less<>> known_;  // the columns of each cluster answered
  std::optional<int> ambiguous_;                   // the columns of an ambiguous character
  std::deque<Asked> asked_;                        // in the order asked
  std::optional<int> firstColumn_;                 // the first answer about asked_'s front
};

}  // namespace console
