#pragma once

#include <string>
#include <string_view>

namespace console {

// The terminal's character set, where the locale's is not UTF-8 (nor the
// C locale's ASCII, which the program reads as UTF-8): its characters as
// the C library of the platform decodes and measures them, for the
// locale's LC_CTYPE. The line editor keeps its line in UTF-8 whatever the
// terminal's set, and asks this at its edges: a key's bytes in, the row's
// bytes out, and a character's columns and class. Codes are Unicode's
// where the C library's wide characters are (ISO 10646), else the C
// library's own, which decode and encode alike all the same.
class Charset {
 public:
  Charset() = default;
  virtual ~Charset() = default;
  Charset(const Charset&) = delete;
  Charset& operator=(const Charset&) = delete;
  Charset(Charset&&) = delete;
  Charset& operator=(Charset&&) = delete;

  // How `bytes`, typed in a row, stand as a character of the set.
  enum class Read {
    whole,  // they are one whole character
    more,   // they begin one: its next byte is due
    none,   // they begin none
  };
  [[nodiscard]] virtual Read read(std::string_view bytes) const = 0;

  // The code of the whole character `bytes`.
  [[nodiscard]] virtual char32_t decode(std::string_view bytes) const = 0;

  // Appends the bytes of `code` in the set, or "?" where the set has none.
  virtual void encode(char32_t code, std::string& out) const = 0;

  // The columns that the terminal gives `code`, as the C library says;
  // 0 for a character it has no columns for.
  [[nodiscard]] virtual int columnsOf(char32_t code) const = 0;

  // Whether `code` is a letter or a digit, as the C library says.
  [[nodiscard]] virtual bool isWordCharacter(char32_t code) const = 0;
};

}  // namespace console
