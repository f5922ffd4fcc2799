#pragma once

#include <iosfwd>
#include <optional>

namespace console {

// What the program's arguments ask for, done before the console is made.
// With no argument, returns nothing: the program runs. `--help` writes the
// usage text and `--version` the line "quadrato <version>" then the
// copyright, the licence and the lack of warranty to `out`, and status 0 is
// returned; when that text cannot be written, one line on `err` gives the
// reason and the status is 1. Anything else, extra arguments included, gets
// one line on `err`, nothing on `out`, and status 2.
std::optional<int> handleOptions(int argc, const char* const* argv, std::ostream& out,
                                 std::ostream& err);

}  // namespace console
