#include "graphemes.h"

#include <algorithm>

#include "unicode_classes.h"
#include "utf8.h"

namespace console {
namespace {
using Break = GraphemeBreak;

// One character of the text, or a byte that begins none.
struct Unit {
  std::size_t start;        // its first byte
  std::size_t end;          // the byte after its last
  bool wellFormed;          // a whole character, not a byte on its own
  GraphemeClass character;  // its properties; those of no rule's for a byte on its own
};

// The unit that begins at `at`, within the text.
Unit unitAt(std::string_view text, std::size_t at) {
  const Byte lead = byteOf(text[at]);
  if (lead < 0x80) return {at, at + 1, true, graphemeClassOf(lead)};
  const std::size_t length = characterLength(text, at);
  if (length == 1) return {at, at + 1, false, {}};
  return {at, at + length, true, graphemeClassOf(decode(text.substr(at, length)))};
}

// The unit that ends at `at`, past the text's start: the whole character
// whose last byte is there, or else the byte alone.
Unit unitBefore(std::string_view text, std::size_t at) {
  std::size_t start = at - 1;
  for (int back = 0; back < 3 && start > 0 && isContinuation(byteOf(text[start])); ++back) {
    --start;
  }
  if (characterLength(text, start) != at - start) start = at - 1;
  return unitAt(text, start);
}

// What the break rules know of the text before a place where a cluster may
// end.
struct Before {
  Break breakClass = Break::other;  // of the character just before
  bool oddIndicators = false;       // a run of an odd number of regional indicators ends here
  bool emojiJoined = false;         // an emoji, extending marks and a ZWJ end here
  bool conjunctLinked = false;      // a consonant, then linkers and marks with a linker, end here
};

// Whether a control, CR or LF: one of those that clusters end on both sides of.
bool isControl(Break b) { return b == Break::control || b == Break::cr || b == Break::lf; }

// Whether the text breaks between what `before` tells and the character
// `after`: the rules in their order, the first that applies deciding.
bool breaksBetween(const Before& before, GraphemeClass after) {
  const Break x = before.breakClass;
  const Break y = after.breakClass;
  if (x == Break::cr && y == Break::lf) return false;  // CR LF stay together
  if (isControl(x) || isControl(y)) return true;
  // Hangul syllables: a leading consonant, vowels, trailing consonants.
  if (x == Break::l && (y == Break::l || y == Break::v || y == Break::lv || y == Break::lvt)) {
    return false;
  }
  if ((x == Break::lv || x == Break::v) && (y == Break::v || y == Break::t)) return false;
  if ((x == Break::lvt || x == Break::t) && y == Break::t) return false;
  if (y == Break::extend || y == Break::zwj || y == Break::spacingMark) return false;
  if (x == Break::prepend) return false;
  if (after.conjunct == ConjunctBreak::consonant && before.conjunctLinked) return false;
  if (x == Break::zwj && after.pictographic && before.emojiJoined) return false;
  if (x == Break::regionalIndicator && y == Break::regionalIndicator && before.oddIndicators) {
    return false;
  }
  return true;
}

// What the rules know of the text read so far, reading forward from the
// start of a cluster.
class Reading {
 public:
  // Takes the next character, the cluster's first to begin with.
  void take(GraphemeClass character) {
    before_.emojiJoined = character.breakClass == Break::zwj && pictographicRun_;
    pictographicRun_ =
        character.pictographic || (pictographicRun_ && character.breakClass == Break::extend);
    before_.oddIndicators =
        character.breakClass == Break::regionalIndicator && !before_.oddIndicators;
    if (character.conjunct == ConjunctBreak::consonant) {
      consonantRun_ = true;
      before_.conjunctLinked = false;
    } else if (consonantRun_ && (character.conjunct == ConjunctBreak::linker ||
                                 character.conjunct == ConjunctBreak::extend)) {
      before_.conjunctLinked =
          before_.conjunctLinked || character.conjunct == ConjunctBreak::linker;
    } else {
      consonantRun_ = false;
      before_.conjunctLinked = false;
    }
    before_.breakClass = character.breakClass;
  }

  [[nodiscard]] const Before& before() const { return before_; }

 private:
  Before before_;                 // at the end of what was taken
  bool pictographicRun_ = false;  // an emoji and extending marks end here
  bool consonantRun_ = false;     // a consonant, then linkers and marks, end here
};

// The regional indicators that end at `at`, in a row.
std::size_t indicatorsBefore(std::string_view text, std::size_t at) {
  std::size_t count = 0;
  for (; at > 0; ++count) {
    const Unit unit = unitBefore(text, at);
    if (unit.character.breakClass != Break::regionalIndicator) break;
    at = unit.start;
  }
  return count;
}

// Whether an emoji and extending marks end at `at`, the start of a ZWJ.
bool emojiBefore(std::string_view text, std::size_t at) {
  while (at > 0) {
    const Unit unit = unitBefore(text, at);
    if (unit.character.pictographic) return true;
    if (unit.character.breakClass != Break::extend) return false;
    at = unit.start;
  }
  return false;
}

// Whether a consonant and then linkers and marks, with a linker among
// them, end at `at`.
bool linkedBefore(std::string_view text, std::size_t at) {
  bool linker = false;
  while (at > 0) {
    const Unit unit = unitBefore(text, at);
    const ConjunctBreak conjunct = unit.character.conjunct;
    if (conjunct == ConjunctBreak::consonant) return linker;
    if (conjunct != ConjunctBreak::linker && conjunct != ConjunctBreak::extend) return false;
    linker = linker || conjunct == ConjunctBreak::linker;
    at = unit.start;
  }
  return false;
}

// What the rules need of the text that ends with `last`, to tell whether it
// breaks before `after`: they look back only where the pair needs it.
Before contextBefore(std::string_view text, const Unit& last, GraphemeClass after) {
  Before before;
  before.breakClass = last.character.breakClass;
  if (before.breakClass == Break::regionalIndicator &&
      after.breakClass == Break::regionalIndicator) {
    before.oddIndicators = indicatorsBefore(text, last.end) % 2 == 1;
  }
  if (before.breakClass == Break::zwj && after.pictographic) {
    before.emojiJoined = emojiBefore(text, last.start);
  }
  const ConjunctBreak conjunct = last.character.conjunct;
  if (after.conjunct == ConjunctBreak::consonant &&
      (conjunct == ConjunctBreak::linker || conjunct == ConjunctBreak::extend)) {
    before.conjunctLinked = linkedBefore(text, last.end);
  }
  return before;
}

}  // namespace

std::size_t clusterEnd(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  Unit unit = unitAt(text, at);
  if (!unit.wellFormed) return unit.end;
  Reading reading;
  reading.take(unit.character);
  while (unit.end < text.size()) {
    const Unit next = unitAt(text, unit.end);
    if (!next.wellFormed || breaksBetween(reading.before(), next.character)) break;
    reading.take(next.character);
    unit = next;
  }
  return unit.end;
}

std::size_t clusterStart(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  if (at == 0) return 0;
  Unit unit = unitBefore(text, at);
  if (!unit.wellFormed) return unit.start;
  while (unit.start > 0) {
    const Unit previous = unitBefore(text, unit.start);
    if (!previous.wellFormed ||
        breaksBetween(contextBefore(text, previous, unit.character), unit.character)) {
      break;
    }
    unit = previous;
  }
  return unit.start;
}

}  // namespace console
