#include "console.h"

#include <cassert>
#include <chrono>
#include <optional>

#include "entry.h"

namespace console {
namespace {

bool consoleExists = false;

// How long the rest of an escape sequence may take: a terminal sends a
// sequence in one piece, so a longer gap means the Escape key alone.
constexpr std::chrono::milliseconds sequenceGap{100};

}  // namespace

Console::Console(Terminal& terminal)
    : terminal_(terminal),
      input_(terminal.input()),
      clearing_(terminal.clearText()),
      clearByCall_(clearing_.empty()),
      in_(*this),
      out_(terminal),
      standardOutput_(out_),
      editor_(terminal.lineSettings()),
      echo_(terminal.echo()) {
  assert(!consoleExists && "one Console per process");
  consoleExists = true;
  in_.tie(&out_);  // what was written is visible before input is waited for
}

Console::~Console() { consoleExists = false; }

Key Console::readKeyboard() {
  if (nextKeyByte_) {
    const char byte = *nextKeyByte_;
    nextKeyByte_.reset();
    if (const auto key = keyWith(byte)) return *key;
  }
  for (;;) {
    std::cout.flush();
    if (terminal_.gone()) return Key::endOfInput();
    const auto wait = keyBytes_.begun() ? std::optional(sequenceGap) : std::nullopt;
    const Terminal::Typed typed = terminal_.next(wait);
    switch (typed.kind) {
      case Terminal::Typed::Kind::key:
        if (const auto key = keyWith(typed.key)) return *key;
        break;
      case Terminal::Typed::Kind::resumed:
      case Terminal::Typed::Kind::resized:
        show(page_);
        break;
      case Terminal::Typed::Kind::timedOut:
        // Escape alone, or a key cut short: it ends here.
        keyBytes_.cutShort();
        return severalBytes_ ? Key::ofSeveralBytes() : Key(firstByte_);
      case Terminal::Typed::Kind::ended:
        return Key::endOfInput();
    }
  }
}

std::optional<Key> Console::keyWith(char byte) {
  // The console's own keys (a Windows console's) come whole.
  if (input_ != Terminal::Input::keys) return Key(byte);
  const bool first = !keyBytes_.begun();
  switch (keyBytes_.take(static_cast<unsigned char>(byte))) {
    case KeySequence::Step::whole:
      if (first) return Key(byte);
      return Key::ofSeveralBytes();
    case KeySequence::Step::more:
      if (first) {
        firstByte_ = byte;
        severalBytes_ = false;
      } else {
        severalBytes_ = true;
      }
      return std::nullopt;
    case KeySequence::Step::apart:
      // This byte begins the next key, read at the next call.
      keyBytes_.cutShort();
      nextKeyByte_ = byte;
      return severalBytes_ ? Key::ofSeveralBytes() : Key(firstByte_);
  }
  return Key(byte);
}

bool Console::enterNumber(std::string_view prompt, double& value) {
  write(prompt);
  prompt_ = prompt;
  promptRow_ = prompt.substr(prompt.rfind('\n') + 1);
  lineAsked_ = false;
  return readEntry(in_, value);
}

std::ptrdiff_t Console::read(char* bytes, std::size_t count) {
  if (input_ == Terminal::Input::keys) return editLine(bytes, count);
  return terminal_.read(bytes, count);
}

static_assert(bufferSize > LineEditor::maxLine, "a line and its end fit in the input buffer");

std::ptrdiff_t Console::editLine(char* bytes, [[maybe_unused]] std::size_t count) {
  assert(count > LineEditor::maxLine && "a line and its end fit");
  // A line after the entry's first stands on a row of its own: the first
  // held only blanks, which the entry skipped.
  echoed_.clear();
  editor_.begin(lineAsked_ ? std::string_view() : promptRow_, terminal_.columns(), echoed_);
  echo(echoed_);
  lineAsked_ = true;
  for (;;) {
    std::cout.flush();
    if (terminal_.gone()) return 0;
    const auto wait = editor_.inSequence() ? std::optional(sequenceGap) : std::nullopt;
    const Terminal::Typed typed = terminal_.next(wait);
    echoed_.clear();
    switch (typed.kind) {
      case Terminal::Typed::Kind::key:
        switch (editor_.take(typed.key, echoed_)) {
          case LineEditor::Outcome::editing:
            echo(echoed_);
            continue;
          case LineEditor::Outcome::ended:
            echo(echoed_);
            return giveLine(bytes, true);
          case LineEditor::Outcome::endOfInput:
            return 0;
          case LineEditor::Outcome::redrawScreen:
            redrawEntry();
            continue;
        }
        break;
      case Terminal::Typed::Kind::resumed:
        redrawEntry();
        break;
      case Terminal::Typed::Kind::resized:
        // A row that the terminal may have wrapped again is drawn anew with all before it.
        if (editor_.resize(terminal_.columns(), echoed_)) {
          echo(echoed_);
        } else {
          redrawEntry();
        }
        break;
      case Terminal::Typed::Kind::timedOut:
        editor_.sequenceTimedOut(echoed_);
        echo(echoed_);
        break;
      case Terminal::Typed::Kind::ended:
        // Input ends: what was typed of the line is the last of it.
        return giveLine(bytes, false);
    }
  }
}

std::ptrdiff_t Console::giveLine(char* bytes, bool ended) {
  const std::string_view line = editor_.line();
  line.copy(bytes, line.size());
  if (ended) bytes[line.size()] = '\n';
  return static_cast<std::ptrdiff_t>(line.size() + (ended ? 1 : 0));
}

void Console::redrawEntry() {
  show(page_);
  write(prompt_);
  editor_.drawAgain(promptRow_, terminal_.columns(), echoed_);
  echo(echoed_);
}

void Console::echo(const std::string& text) {
  if (echo_ == nullptr) {
    write(text);
    return;
  }
  for (std::size_t done = 0; done < text.size();) {
    done += static_cast<std::size_t>(echo_->write(text.data() + done, text.size() - done));
  }
}

}  // namespace console
