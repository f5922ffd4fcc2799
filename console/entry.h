#pragma once

#include <iosfwd>

namespace console {

// Reads one number from `in`, character by character from its buffer:
// skips " \t\n\r\v\f", then takes an optional sign, digits with at most one
// point, and once a digit was seen at most one "e"/"E" with an optional sign
// and digits. The first character that does not fit stays unread. The
// longest leading part of the text that is a number gives the value.
//
// Fails, setting failbit and leaving `value` as it was, when `in` is not
// good to begin with (nothing is read then), when input ends before the
// text, when no leading part is a number, and when the value is out of a
// double's range (overflow, or a nonzero text that rounds to zero).
// Meeting the end of input sets eofbit, on success too. Returns success.
bool readNumber(std::istream& in, double& value);

// readNumber, then leaves `in` ready for the next entry: its state is made
// good again, and after a failure that was not the end of input the rest of
// the offending line, up to and including its line feed, is dropped.
bool enterNumber(std::istream& in, double& value);

}  // namespace console
