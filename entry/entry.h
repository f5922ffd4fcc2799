#pragma once

#include <iosfwd>

namespace console {

// What an entry found in its input.
enum class Found {
  number,      // a number
  noNumber,    // a text with no number at its start, or a value out of a double's range
  endOfInput,  // input ended before a number could be read
};

// Reads one number from `in`, character by character from its buffer:
// skips " \t\n\r\v\f", then takes an optional sign, digits with at most one
// point, and once a digit was seen at most one "e"/"E" with an optional sign
// and digits. The first character that does not fit stays unread; what the
// text took is consumed whether or not it is a number. The longest leading
// part of the text that is a number gives the value, which `value` takes;
// otherwise `value` is left as it was.
Found readNumber(std::streambuf& in, double& value);

// One entry: readNumber, then, after a text with no number whose input
// goes on, the rest of its line, up to and including its line feed, is
// dropped, so that the next entry waits for a line of its own. Returns
// what readNumber found.
Found readEntry(std::streambuf& in, double& value);

}  // namespace console
