#include "console.h"

#include <array>
#include <cassert>
#include <cstring>

#include "entry.h"

namespace console {
namespace {

bool consoleExists = false;

// A typed byte as a terminal echoes it: control characters other than
// tab and line feed as a caret and a letter, as ECHOCTL shows them.
void putEchoed(std::string& out, char c) {
  const auto code = static_cast<unsigned char>(c);
  if ((code < 0x20 && c != '\t' && c != '\n') || code == 0x7f) {
    out.push_back('^');
    out.push_back(static_cast<char>(code ^ 0x40U));
  } else {
    out.push_back(c);
  }
}

}  // namespace

Console::Console(Terminal& terminal)
    : terminal_(terminal),
      keyboard_(terminal.keyboard()),
      clearing_(terminal.screen() ? terminal.clearText() : "\f"),
      clearByCall_(terminal.screen() && clearing_.empty()),
      input_(*this),
      output_(terminal),
      streams_(input_, output_) {
  assert(!consoleExists && "one Console per process");
  consoleExists = true;
}

Console::~Console() { consoleExists = false; }

int Console::readKeyboard() {
  terminal_.keyMode(true);
  for (;;) {
    if (terminal_.takeEvents() != 0) return redrawRequest;
    if (keysAt_ < keys_.size()) return static_cast<unsigned char>(keys_[keysAt_++]);
    std::cout.flush();
    if (terminal_.gone()) return endOfInput;
    std::array<char, 256> bytes{};
    const std::ptrdiff_t got = terminal_.read(bytes.data(), bytes.size());
    if (got == Terminal::interrupted) continue;
    if (got <= 0 || terminal_.gone()) return endOfInput;
    keys_.assign(bytes.data(), static_cast<std::size_t>(got));
    keysAt_ = 0;
  }
}

bool Console::enterNumber(double& value, const Redraw& redraw) {
  if (keyboard_) {
    // Taken while key mode still holds them: switched to line mode, the
    // terminal would hand them all over as one line.
    fetchTypedAhead();
    terminal_.keyMode(false);
    shown_.clear();
  }
  redraw_ = &redraw;
  const bool taken = console::enterNumber(std::cin, value);
  redraw_ = nullptr;
  return taken;
}

std::ptrdiff_t Console::read(char* bytes, std::size_t count) {
  if (terminal_.gone()) return 0;
  if (!keyboard_) {
    for (;;) {
      const std::ptrdiff_t got = terminal_.read(bytes, count);
      if (got != Terminal::interrupted) return got;
    }
  }
  if (keysAt_ < keys_.size()) {
    const TypedLine line = takeTypedLine(bytes, count);
    // Nothing but editing keys was typed: the line goes on at the terminal.
    if (line.size > 0 || line.endOfFile) return static_cast<std::ptrdiff_t>(line.size);
  }
  return readLine(bytes, count);
}

Console::TypedLine Console::takeTypedLine(char* bytes, std::size_t count) {
  const Terminal::EditingKeys editing = terminal_.editingKeys();
  TypedLine line;
  bool ended = false;
  while (keysAt_ < keys_.size() && line.size < count && !ended) {
    const char c = keys_[keysAt_++];
    const int code = static_cast<unsigned char>(c);
    if (code == editing.erase) {
      if (line.size > 0) --line.size;
    } else if (code == editing.kill) {
      line.size = 0;
    } else if (code == editing.endOfFile) {
      line.endOfFile = true;
      break;
    } else {
      bytes[line.size++] = c;
      ended = c == '\n';
    }
  }
  std::string echoed;
  for (std::size_t i = 0; i < line.size; ++i) putEchoed(echoed, bytes[i]);
  write(echoed);
  if (ended) {
    shown_.clear();
  } else {
    shown_ += echoed;
  }
  return line;
}

std::ptrdiff_t Console::readLine(char* bytes, std::size_t count) {
  for (;;) {
    const std::ptrdiff_t got = terminal_.read(bytes, count);
    if (got == Terminal::interrupted) {
      if ((terminal_.takeEvents() & Terminal::resumed) != 0) redrawEntry();
      continue;  // a resize leaves the line being typed alone
    }
    if (got <= 0 || terminal_.gone()) return 0;
    return keepLine(bytes, static_cast<std::size_t>(got));
  }
}

void Console::redrawEntry() {
  // What the terminal still holds of the line was typed on a screen that
  // is gone; only what the prompt line shows again may be taken.
  terminal_.dropTyped();
  if (redraw_ != nullptr) (*redraw_)();
  write(shown_);
  std::cout.flush();
}

std::ptrdiff_t Console::keepLine(const char* bytes, std::size_t got) {
  const void* const end = std::memchr(bytes, '\n', got);
  if (end == nullptr) {  // ended by Ctrl+D: the terminal shows it
    shown_.append(bytes, got);
    return static_cast<std::ptrdiff_t>(got);
  }
  // A terminal switched to line mode hands over all it held as one chunk:
  // what follows the line's end was typed as keys.
  const auto line = static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1;
  appendKeys(bytes + line, got - line);
  shown_.clear();
  return static_cast<std::ptrdiff_t>(line);
}

void Console::fetchTypedAhead() {
  std::array<char, 256> bytes{};
  for (std::size_t got = 0; (got = terminal_.typedAhead(bytes.data(), bytes.size())) > 0;) {
    appendKeys(bytes.data(), got);
  }
}

void Console::appendKeys(const char* bytes, std::size_t count) {
  if (count == 0) return;
  keys_.erase(0, keysAt_);
  keysAt_ = 0;
  keys_.append(bytes, count);
}

}  // namespace console
