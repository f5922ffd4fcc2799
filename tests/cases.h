#pragma once

// What the tables of test cases share.

#include <gtest/gtest.h>

#include <string>

namespace cases {

// A case's name as the name of its test: INSTANTIATE_TEST_SUITE_P(...,
// cases::byName) for a table whose cases have a `name`.
inline constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace cases
