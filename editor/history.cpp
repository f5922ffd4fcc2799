/*
 * Keeps up to maxLines lines, oldest first, with shown_ as the index of the line on screen. The
 * index lines_.size() stands for the new line, whose text is saved in draft_ while older lines are
 * shown.
 */
#include "history.h"

#include <algorithm>

#include "units.h"

namespace console {

void History::beginLine() {
  shown_ = lines_.size();
  draft_.clear();
}

void History::remember(std::string_view line) {
  const bool blank = std::all_of(line.begin(), line.end(), isBlank);
  if (!blank && (lines_.empty() || lines_.back() != line)) {
    if (lines_.size() == maxLines) lines_.erase(lines_.begin());
    lines_.emplace_back(line);
  }
  shown_ = lines_.size();
}

std::string_view History::recall(std::size_t index, std::string_view shown) {
  // Only leaving the new line saves it, so stepping between older lines never overwrites the
  // draft.
  if (shown_ == lines_.size()) draft_ = shown;
  shown_ = index;
  return index == lines_.size() ? draft_ : lines_[index];
}

std::optional<std::size_t> History::search(std::string_view typed) const {
  for (std::size_t index = shown_; index > 0; --index) {
    const std::string_view older = lines_[index - 1];
    const bool starts = older.substr(0, typed.size()) == typed;
    if (starts && isUnitEdge(older, typed.size())) {
      return index - 1;
    }
  }
  return std::nullopt;
}

}  // namespace console
