#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The lines entered before, for recall: the newest last, as the Windows
// console and readline keep them. While an older line is shown in place of
// the new one, what was typed of the new line is kept as its draft.
class History {
 public:
  // Lines kept for recall.
  static constexpr std::size_t maxLines = 100;

  // A new line begins, empty: it is the line shown, with no draft.
  void beginLine();

  // Keeps `line`, which is done, as the newest, unless it holds only
  // blanks or is the newest already; past maxLines the oldest goes. The
  // new line is the one shown again.
  void remember(std::string_view line);

  // The line at `index`, from 0 the oldest to size() the new line, shown
  // in place of `shown`, the text of the line shown now: kept as the draft
  // where that is the new line.
  std::string_view recall(std::size_t index, std::string_view shown);

  // F8, as the Windows console has it: the index of the latest line before
  // the one shown that starts with `typed` and has a unit's end there,
  // not a letter's mark; none where there is no such line.
  [[nodiscard]] std::optional<std::size_t> search(std::string_view typed) const;

  // The index of the line shown: size() for the new line.
  [[nodiscard]] std::size_t shown() const { return shown_; }
  // How many lines are kept.
  [[nodiscard]] std::size_t size() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;  // oldest first
  std::size_t shown_ = 0;           // the index of the line shown
  std::string draft_;               // the new line, while an older one is shown
};

}  // namespace console
