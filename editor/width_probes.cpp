/*
 * Turns the terminal's cursor position reports into the columns of drawn clusters. Each asked
 * cluster waits at asked_'s back for two reports. take keeps the first report's column in
 * firstColumn_. On the second report, take records the difference, either as that cluster's
 * columns in known_ or, for an ambiguous probe, as each ambiguous character's columns in
 * ambiguous_. Reports are matched to clusters only by order, front first. timedOut drops
 * everything awaited and stops all further asking.
 */
#include "width_probes.h"

#include <algorithm>
#include <charconv>

namespace console {
namespace {

// Whether `digits` is a number of one to five decimal digits.
bool isNumber(std::string_view digits) {
  // Five digits at most keeps the value within an int, so from_chars below needs no range check.
  return !digits.empty() && digits.size() <= 5 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The column of a cursor position report, "ESC [ row ; column R"; nothing
// for any other key.
std::optional<int> reportedColumn(std::string_view key) {
  // Six bytes is the shortest report, "ESC [ 1 ; 1 R".
  if (key.size() < 6 || key.substr(0, 2) != "\x1b[" || key.back() != 'R') return std::nullopt;
  const std::string_view numbers = key.substr(2, key.size() - 3);
  const std::size_t separator = numbers.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view row = numbers.substr(0, separator);
  const std::string_view column = numbers.substr(separator + 1);
  if (!isNumber(row) || !isNumber(column)) return std::nullopt;
  int value = 0;
  std::from_chars(column.data(), column.data() + column.size(), value);
  return value;
}

}  // namespace

std::optional<int> WidthProbes::known(std::string_view cluster) const {
  const auto found = known_.find(cluster);
  if (found == known_.end()) return std::nullopt;
  return found->second;
}

bool WidthProbes::toAsk(std::string_view cluster) const {
  return asks_ && known_.find(cluster) == known_.end() &&
         std::none_of(asked_.begin(), asked_.end(),
                      [cluster](const Asked& one) { return one.cluster == cluster; });
}

bool WidthProbes::toAskAmbiguous() const {
  return asks_ && !ambiguous_ &&
         std::none_of(asked_.begin(), asked_.end(), [](const Asked& one) { return one.ambiguous; });
}

void WidthProbes::asked(std::string_view cluster) {
  asked_.push_back({std::string(cluster), false, 0, 0});
}

void WidthProbes::askedAmbiguous(std::string_view cluster, int others, int count) {
  asked_.push_back({std::string(cluster), true, others, count});
}

WidthProbes::Answer WidthProbes::take(std::string_view key) {
  if (asked_.empty()) return Answer::none;
  const std::optional<int> column = reportedColumn(key);
  if (!column) return Answer::none;
  if (!firstColumn_) {
    firstColumn_ = column;
    return Answer::taken;
  }
  // A second column before the first counts as zero columns.
  const int columns = std::max(0, *column - *firstColumn_);
  // Both reports belong to the front entry. For an ambiguous probe, (columns - others) / count
  // gives each character's columns: 10 to 12 with others 0 and count 1 gives 2.
  const Asked& front = asked_.front();
  if (front.ambiguous) {
    // One column or two each, as the terminal's users want.
    ambiguous_ = std::clamp((columns - front.others) / std::max(1, front.count), 1, 2);
  } else {
    known_[front.cluster] = columns;
  }
  // Popping the front and clearing firstColumn_ readies the pair of reports for the next asked
  // cluster.
  asked_.pop_front();
  firstColumn_.reset();
  return Answer::measured;
}

// Two reports per asked cluster, less one once the front's first report has come: two asked with
// one taken gives 3.
std::size_t WidthProbes::awaited() const { return asked_.size() * 2 - (firstColumn_ ? 1 : 0); }

void WidthProbes::timedOut() {
  asks_ = false;
  asked_.clear();
  firstColumn_.reset();
}

}  // namespace console
