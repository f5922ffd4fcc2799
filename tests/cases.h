#pragma once

// What the tables of test cases share.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cases {

// A case of a table, printed by its name alone: ctest names each case by
// it, and what the case holds may not be ASCII. A test file takes it with
// `using cases::operator<<;` in its own namespace, where gtest's printer
// finds it for the cases declared there.
template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(c.name, os) {
  return os << c.name;
}

// A case's name as the name of its test: INSTANTIATE_TEST_SUITE_P(...,
// cases::byName) for a table whose cases have a `name`.
inline constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace cases
