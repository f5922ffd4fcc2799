#include "appearance.h"

#include <algorithm>
#include <cstdio>

#include "unicode_classes.h"
#include "unicode_width.h"
#include "units.h"
#include "utf8.h"

namespace console {
namespace {
// U+FFFD, what a byte that begins no character is shown as.
constexpr char32_t replacementCode = 0xfffd;
constexpr std::string_view replacement = "\xef\xbf\xbd";

// The least columns a cluster of another variance is given until the
// terminal says: the most that terminals give an emoji sequence, and the
// most that one gives any character.
constexpr int widestVarying = 2;

// One character of a unit, decoded.
struct Character {
  char32_t code;       // its code point
  std::size_t length;  // its bytes
};

// The characters of `unit`, whole and well-formed, one at a time.
class Characters {
 public:
  explicit Characters(std::string_view unit) : unit_(unit) {}
  [[nodiscard]] bool more() const { return at_ < unit_.size(); }
  Character next() {
    const std::size_t length = characterLength(unit_, at_);
    const char32_t code =
        length == 1 ? static_cast<Byte>(unit_[at_]) : decode(unit_.substr(at_, length));
    at_ += length;
    return {code, length};
  }

 private:
  std::string_view unit_;
  std::size_t at_ = 0;
};

// Whether `code` is a variation selector.
bool isSelector(char32_t code) {
  return (code >= 0xfe00 && code <= 0xfe0f) || (code >= 0xe0100 && code <= 0xe01ef);
}

// Whether `code`, which a terminal shows nothing of, has its part in the
// unit where it stands, after `previous` (0 for none) and before `next`
// (0 for none), in a unit whose first character is `first`: a selector or
// a joiner after a character beyond ASCII, a selector before the keycap,
// the tags of an emoji's tag sequence.
bool hasItsPart(char32_t code, char32_t previous, char32_t next, char32_t first) {
  if (isSelector(code)) return previous >= 0x80 || next == 0x20e3;
  if (code == 0x200c || code == 0x200d) return previous >= 0x80;
  if (code >= 0xe0020 && code <= 0xe007f) return graphemeClassOf(first).pictographic;
  return false;
}

// Appends `code` as the row shows a character that shows nothing: "<200b>".
void appendCode(char32_t code, std::string& out) {
  char text[16];
  const int size = std::snprintf(text, sizeof text, "<%02x>", static_cast<unsigned>(code));
  out.append(text, static_cast<std::size_t>(size));
}

// The columns of appendCode's form of `code`.
int codeColumns(char32_t code) {
  int digits = 2;
  while (digits < 6 && (code >> (4U * static_cast<unsigned>(digits))) != 0) ++digits;
  return digits + 2;
}

// Visits each character of the unit of whole characters `unit`, telling
// whether it is shown as its code.
template <typename Visit>
void eachCharacter(std::string_view unit, Visit visit) {
  Characters characters(unit);
  char32_t previous = 0;
  char32_t first = 0;
  Character current = characters.next();
  first = current.code;
  for (std::size_t at = 0;;) {
    const bool last = !characters.more();
    const Character next = last ? Character{0, 0} : characters.next();
    const bool asCode =
        showsNothing(current.code) && !hasItsPart(current.code, previous, next.code, first);
    visit(unit.substr(at, current.length), current.code, asCode);
    if (last) return;
    at += current.length;
    previous = current.code;
    current = next;
  }
}

// Whether `unit` is a byte that begins no whole character.
bool isStray(std::string_view unit) { return unit.size() == 1 && byteOf(unit[0]) >= 0x80; }

}  // namespace

Appearance::Measure Appearance::measure(std::string_view unit) const {
  Measure measure;
  eachCharacter(unit, [this, &measure](std::string_view, char32_t code, bool asCode) {
    if (asCode) {
      measure.columns += codeColumns(code);
      return;
    }
    if (charset_ != nullptr) {  // measured by the C library, whatever terminals do
      measure.columns += charset_->columnsOf(code);
      return;
    }
    measure.columns += console::columnsOf(code);
    switch (widthVarianceOf(code)) {
      case WidthVariance::none:
        break;
      case WidthVariance::ambiguous:
        ++measure.ambiguous;
        break;
      case WidthVariance::other:
        measure.other = true;
        break;
    }
  });
  return measure;
}

int Appearance::columnsOf(std::string_view unit, const Measure& measured) const {
  if (measured.other) {
    if (const auto known = probes_.known(unit)) return *known;
    return probes_.asking() ? std::max(measured.columns + measured.ambiguous, widestVarying)
                            : measured.columns;
  }
  if (measured.ambiguous == 0) return measured.columns;
  // Unknown while the terminal may yet say, ambiguous characters take two.
  const int each = probes_.ambiguous().value_or(probes_.asking() ? 2 : 1);
  return measured.columns + (each - 1) * measured.ambiguous;
}

int Appearance::columnsOf(std::string_view unit, int column) const {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') return nextTabStop(column) - column;
  if (isControl(c)) return echoControl_ ? 2 * static_cast<int>(unit.size()) : 0;
  if (isStray(unit)) return 1;
  return columnsOf(unit, measure(unit));
}

bool Appearance::showsAsItself(std::string_view unit) const {
  const Byte c = byteOf(unit[0]);
  if (isControl(c) || isStray(unit)) return false;
  bool itself = true;
  eachCharacter(unit, [&itself](std::string_view, char32_t code, bool asCode) {
    itself = itself && !asCode && widthVarianceOf(code) == WidthVariance::none;
  });
  return itself;
}

bool Appearance::countedTrue(std::string_view unit) const {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') return true;
  if (isControl(c)) return echoControl_;
  if (isStray(unit) || charset_ != nullptr) return true;
  const Measure measured = measure(unit);
  if (measured.other) return probes_.known(unit).has_value();
  // Where the terminal cannot say, ambiguous characters take one column,
  // as a terminal in the West gives them; a terminal set to give them two
  // answers when asked.
  return measured.ambiguous == 0 || probes_.ambiguous().has_value() || !probes_.asking();
}

bool Appearance::mayChangeTheCellBefore(std::string_view unit) const {
  const Byte c = byteOf(unit[0]);
  if (c == '\t' || isStray(unit)) return false;
  if (isControl(c)) return !echoControl_;
  if (c < 0x80) return false;
  bool may = false;
  bool first = true;
  eachCharacter(unit, [&may, &first](std::string_view, char32_t code, bool asCode) {
    if (first && !asCode) {
      may = console::columnsOf(code) == 0 || widthVarianceOf(code) == WidthVariance::other;
    }
    first = false;
  });
  return may;
}

bool Appearance::toAsk(std::string_view unit) const {
  const Byte c = byteOf(unit[0]);
  if (!probes_.asking() || c < 0x80 || isStray(unit)) return false;
  const Measure measured = measure(unit);
  if (measured.other) return probes_.toAsk(unit);
  return measured.ambiguous > 0 && probes_.toAskAmbiguous();
}

void Appearance::appendItself(std::string_view text, std::string& out) const {
  if (charset_ == nullptr) {
    out += text;
    return;
  }
  for (Characters characters(text); characters.more();)
    charset_->encode(characters.next().code, out);
}

void Appearance::append(std::string_view unit, int columns, std::string& out) {
  const Byte c = byteOf(unit[0]);
  if (c == '\t') {
    // Blanks, which unlike a tab cover what the row showed there before.
    out.append(static_cast<std::size_t>(columns), ' ');
    return;
  }
  if (isControl(c)) {
    if (!echoControl_) {
      out += unit;
      return;
    }
    for (const char control : unit) {
      out += '^';
      out += static_cast<char>(byteOf(control) ^ 0x40U);
    }
    return;
  }
  if (isStray(unit)) {
    if (charset_ != nullptr) {
      charset_->encode(replacementCode, out);
    } else {
      out += replacement;
    }
    return;
  }
  const bool asked = asking_ && toAsk(unit);
  if (asked) {
    const Measure measured = measure(unit);
    if (measured.other) {
      probes_.asked(unit);
    } else {
      probes_.askedAmbiguous(unit, measured.columns - measured.ambiguous, measured.ambiguous);
    }
    out += WidthProbes::request;
  }
  eachCharacter(unit, [this, &out](std::string_view character, char32_t code, bool asCode) {
    if (asCode) {
      appendCode(code, out);
    } else if (charset_ != nullptr) {
      charset_->encode(code, out);
    } else {
      out += character;
    }
  });
  if (asked) out += WidthProbes::request;
}

}  // namespace console
