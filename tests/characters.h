#pragma once

// The characters the tests type, one of each kind, and the texts made of
// them.

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace characters {

// Code point `c` in UTF-8, appended to `text`.
inline void appendUtf8(std::string& text, char32_t c) {
  const auto byte = [&text](char32_t b) { text.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xc0U | (c >> 6U));
    byte(0x80U | (c & 0x3fU));
  } else if (c < 0x10000) {
    byte(0xe0U | (c >> 12U));
    byte(0x80U | ((c >> 6U) & 0x3fU));
    byte(0x80U | (c & 0x3fU));
  } else {
    byte(0xf0U | (c >> 18U));
    byte(0x80U | ((c >> 12U) & 0x3fU));
    byte(0x80U | ((c >> 6U) & 0x3fU));
    byte(0x80U | (c & 0x3fU));
  }
}

// Code point `c` in UTF-8.
inline std::string utf8(char32_t c) {
  std::string text;
  appendUtf8(text, c);
  return text;
}

inline const std::string eAcute = utf8(0xe9);     // é: two bytes, one column
inline const std::string euro = utf8(0x20ac);     // €: three bytes, one column
inline const std::string acute = utf8(0x301);     // a combining acute accent: no column
inline const std::string sun = utf8(0x65e5);      // 日: wide, two columns
inline const std::string book = utf8(0x672c);     // 本: wide
inline const std::string check = utf8(0x2705);    // ✅: wide
inline const std::string rocket = utf8(0x1f680);  // 🚀: four bytes, wide
// 🇮🇹: two regional indicators, one flag, whose columns terminals disagree on.
inline const std::string flag = utf8(0x1f1ee) + utf8(0x1f1f9);

// `text`, `times` times over.
inline std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

// "0123456789" over again, to `length` digits.
inline std::string digits(std::size_t length) {
  std::string text(length, '0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('0' + i % 10);
  return text;
}

// A grapheme cluster the end-to-end tests type, by its name.
struct ClusterCase {
  const char* name;
  std::string cluster;
};

// The clusters that a terminal draws in columns of its own, each to be
// erased and passed whole.
inline const std::vector<ClusterCase> clustersTerminalsDraw = {
    {"Family", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"Flag", "\U0001F1EE\U0001F1F9"},
    {"SkinTone", "\U0001F44D\U0001F3FD"},
    {"Selector", "\u2764\uFE0F"},
    {"Keycap", "1\uFE0F\u20E3"},
    {"TwoMarks", "e\u0301\u0323"},
    {"Hangul", "\u1100\u1161\u11A8"},
    {"Conjunct", "\u0915\u094D\u0937"},
};

// The name of a test of a (cluster, width) parameter: "FamilyAt80".
template <typename TestParamInfo>
std::string clusterAtWidth(const TestParamInfo& info) {
  return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
}

}  // namespace characters
