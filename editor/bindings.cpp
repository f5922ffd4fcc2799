#include "bindings.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace console {
namespace {

// Whether `c` is `key`; a disabled key (-1) is no byte.
bool is(int key, unsigned char c) { return key == c; }

// The program's own keys, each in the forms that terminals send: xterm's
// and the VT220's, rxvt's (Ctrl with a cursor key in SS3 or with "^"),
// the application mode's, and readline's control keys and Alt keys (an
// Escape before the letter).
Action namedKey(std::string_view key) {
  // Each key's bytes, and what it does.
  static constexpr std::pair<std::string_view, Action> keys[] = {
      {"\x1b[A", Action::up},
      {"\x1bOA", Action::up},
      {"\x10", Action::up},  // Ctrl+P
      {"\x1b[B", Action::down},
      {"\x1bOB", Action::down},
      {"\x0e", Action::down},  // Ctrl+N
      {"\x1b[C", Action::right},
      {"\x1bOC", Action::right},
      {"\x06", Action::right},  // Ctrl+F
      {"\x1b[D", Action::left},
      {"\x1bOD", Action::left},
      {"\x02", Action::left},  // Ctrl+B
      {"\x1b[H", Action::home},
      {"\x1bOH", Action::home},
      {"\x1b[1~", Action::home},
      {"\x1b[7~", Action::home},
      {"\x01", Action::home},  // Ctrl+A
      {"\x1b[F", Action::end},
      {"\x1bOF", Action::end},
      {"\x1b[4~", Action::end},
      {"\x1b[8~", Action::end},
      {"\x05", Action::end},  // Ctrl+E
      {"\x1b[3~", Action::deleteAtCursor},
      {"\x1b[1;5D", Action::wordLeft},
      {"\x1bOd", Action::wordLeft},
      {"\x1b[1;5C", Action::wordRight},
      {"\x1bOc", Action::wordRight},
      {"\033b", Action::alphanumericLeft},   // Alt+B
      {"\033f", Action::alphanumericRight},  // Alt+F
      {"\x1b[1;5H", Action::eraseToStart},
      {"\x1b[7^", Action::eraseToStart},
      {"\x1b[1;5F", Action::eraseToEnd},
      {"\x1b[8^", Action::eraseToEnd},
      {"\x0b", Action::killToEnd},  // Ctrl+K
      {"\x19", Action::yank},       // Ctrl+Y
      {"\x1b", Action::emptyLine},  // Esc alone
      {"\x1b[2~", Action::overwrite},
      {"\x1b[2^", Action::overwrite},
      {"\x1b[5~", Action::oldest},
      {"\x1b[6~", Action::newest},
      {"\x1b[19~", Action::search},  // F8
      {"\x0c", Action::showAgain},   // Ctrl+L
  };
  const auto* const named = std::find_if(std::begin(keys), std::end(keys),
                                         [key](const auto& one) { return one.first == key; });
  return named == std::end(keys) ? Action::none : named->second;
}

}  // namespace

Action actionOf(std::string_view key, const LineSettings& settings) {
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == '\n' || c == '\r') return Action::endLine;
    if (is(settings.endOfFile, c)) return Action::endOfFile;
    if (c == 0x7f || c == 0x08 || is(settings.erase, c)) return Action::eraseBefore;
    if (is(settings.kill, c)) return Action::killToStart;
    if (is(settings.wordErase, c)) return Action::killWord;
    if (is(settings.literalNext, c)) return Action::literalNext;
    if (is(settings.reprint, c)) return Action::reprint;
  }
  // Alt and a key of several bytes, as rxvt sends Alt with a cursor key:
  // the key itself.
  if (key.size() >= 2 && key[0] == '\x1b' && key[1] == '\x1b') key.remove_prefix(1);
  return namedKey(key);
}

}  // namespace console
