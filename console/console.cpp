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

Console::Console(Channels& channels)
    : channels_(channels),
      input_(channels.input()),
      clearByCall_(channels.clearBytes().empty()),
      in_(channels),
      out_(channels),
      standardOutput_(out_),
      page_(channels.clearBytes()),
      editor_(channels.lineSettings()),
      echoSink_(channels.echoSink()) {
  assert(!consoleExists && "one Console per process");
  consoleExists = true;
  in_.tie(&out_);  // what was written is visible before input is waited for
}

Console::~Console() { consoleExists = false; }

Channels::Typed Console::nextTyped(bool keyGoesOn) {
  for (;;) {
    std::cout.flush();
    if (channels_.gone()) return {Channels::Typed::Kind::endOfInput};
    const Channels::Typed typed =
        channels_.next(keyGoesOn ? std::optional(sequenceGap) : std::nullopt);
    switch (typed.kind) {
      case Channels::Typed::Kind::resumed:
        if (entering_) {
          showEntryAgain();
        } else {
          showPage();
        }
        break;
      case Channels::Typed::Kind::resized:
        if (!entering_) {
          showPage();
          break;
        }
        // A row that the terminal may have wrapped again is drawn anew with all before it.
        typedShown_.clear();
        if (editor_.resize(channels_.columns(), typedShown_)) {
          showTyped(typedShown_);
        } else {
          showEntryAgain();
        }
        break;
      default:
        return typed;
    }
  }
}

Key Console::readKeyboard() {
  if (nextKeyByte_) {
    const char byte = *nextKeyByte_;
    nextKeyByte_.reset();
    if (const auto key = keyWith(byte)) return *key;
  }
  for (;;) {
    const Channels::Typed typed = nextTyped(keyBytes_.begun());
    switch (typed.kind) {
      case Channels::Typed::Kind::key:
        if (const auto key = keyWith(typed.key)) return *key;
        break;
      case Channels::Typed::Kind::timedOut:
        // Escape alone, or a key cut short: it ends here.
        keyBytes_.cutShort();
        return severalBytes_ ? Key::ofSeveralBytes() : Key(firstByte_);
      default:
        return Key::endOfInput();
    }
  }
}

std::optional<Key> Console::keyWith(char byte) {
  // The console's own keys (a Windows console's) come whole.
  if (input_ != Channels::Input::keys) return Key(byte);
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
      nextKeyByte_ = byte;
      return severalBytes_ ? Key::ofSeveralBytes() : Key(firstByte_);
  }
  return Key(byte);
}

bool Console::enterNumber(std::string_view prompt, double& value) {
  write(prompt);
  if (input_ != Channels::Input::keys) return readEntry(in_, value) == Found::number;
  prompt_ = prompt;
  entering_ = true;
  const bool taken = enterTyped(value);
  entering_ = false;
  return taken;
}

bool Console::enterTyped(double& value) {
  // A line after the entry's first stands on a row of its own: the first
  // held only blanks, which the entry skipped.
  for (bool lineEdited = false;;) {
    if (typedLine_.empty()) {
      if (!editLine(lineEdited)) return false;
      lineEdited = true;
    }
    const Found found = readEntry(typedLine_, value);
    if (found != Found::endOfInput) return found == Found::number;
  }
}

bool Console::editLine(bool onItsOwnRow) {
  typedShown_.clear();
  editor_.begin(onItsOwnRow ? std::string_view() : promptRow(), channels_.columns(), typedShown_);
  showTyped(typedShown_);
  for (;;) {
    const Channels::Typed typed = nextTyped(editor_.inSequence());
    typedShown_.clear();
    switch (typed.kind) {
      case Channels::Typed::Kind::key:
        switch (editor_.take(typed.key, typedShown_)) {
          case LineEditor::Outcome::editing:
            showTyped(typedShown_);
            continue;
          case LineEditor::Outcome::done:
            showTyped(typedShown_);
            typedLine_.give(editor_.line(), true);
            return true;
          case LineEditor::Outcome::endOfInput:
            return false;
          case LineEditor::Outcome::showAgain:
            showEntryAgain();
            continue;
        }
        break;
      case Channels::Typed::Kind::timedOut:
        editor_.sequenceTimedOut(typedShown_);
        showTyped(typedShown_);
        break;
      default:
        // Input ends: what was typed of the line is the last of it.
        typedLine_.give(editor_.line(), false);
        return !editor_.line().empty();
    }
  }
}

std::string_view Console::promptRow() const {
  return std::string_view(prompt_).substr(prompt_.rfind('\n') + 1);
}

void Console::showEntryAgain() {
  showPage();
  write(prompt_);
  typedShown_.clear();
  editor_.drawAgain(promptRow(), channels_.columns(), typedShown_);
  showTyped(typedShown_);
}

void Console::showTyped(const std::string& text) {
  if (echoSink_ == nullptr) {
    write(text);
    return;
  }
  // What it is drawn after (the page, the prompt) goes the other way, and
  // is written first.
  if (!text.empty()) out_.pubsync();
  for (std::size_t done = 0; done < text.size();) {
    done += static_cast<std::size_t>(echoSink_->write(text.data() + done, text.size() - done));
  }
}

}  // namespace console
