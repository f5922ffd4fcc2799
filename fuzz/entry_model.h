#pragma once

// A model of number entry, written from the entry rules over a whole
// string and independently of the reader: what the fuzz targets check the
// program against.

#include <cstddef>
#include <string_view>

namespace model {

struct Outcome {
  std::size_t end = 0;  // position after the read
  bool taken = false;   // a number was read
  double value = 0.0;   // the variable after the read
  bool eof = false;     // the read met the end of input
};

// One read from position `at` of `s`, by the rules; `value` is the
// variable's value before it.
Outcome read(std::string_view s, std::size_t at, double value);

// An entry: a read, then the recovery: the line of a failed read that did
// not meet the end of input is dropped.
Outcome enter(std::string_view s, std::size_t at, double value);

}  // namespace model
