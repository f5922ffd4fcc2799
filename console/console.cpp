#include "console.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <optional>

#include "entry.h"

namespace console {
namespace {

bool consoleExists = false;

using Clock = std::chrono::steady_clock;

// How long the rest of an escape sequence may take: a terminal sends a
// sequence in one piece, so a longer gap means the Escape key alone.
constexpr std::chrono::milliseconds sequenceGap{100};

// How long the terminal may take to answer what the editor asked it: a
// terminal answers at once, a remote one within a round trip.
constexpr std::chrono::milliseconds answerGap{500};

// Bytes read from the keyboard in bursts while it lives: an entry's, whose
// bytes the program takes all, where the menu's read leaves what follows
// its key for whoever reads next.
class Bursts {
 public:
  explicit Bursts(Channels& channels) : channels_(channels) { channels_.readInBursts(true); }
  ~Bursts() { channels_.readInBursts(false); }
  Bursts(const Bursts&) = delete;
  Bursts& operator=(const Bursts&) = delete;

 private:
  Channels& channels_;  // the keyboard's
};

// The time from now to `due`, in whole milliseconds, none below zero.
std::chrono::milliseconds until(Clock::time_point due) {
  return std::max(std::chrono::milliseconds::zero(),
                  std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()));
}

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
  // What was read already comes at once; the screen is written once it
  // ends, as readline's redisplay waits for the input pending.
  if (channels_.hasTyped()) return channels_.next(std::nullopt);
  const std::optional<Clock::time_point> keyDue =
      keyGoesOn ? std::optional(Clock::now() + sequenceGap) : std::nullopt;
  for (;;) {
    if (entering_) {
      // Nothing more is typed for now: the row shows all taken, and where
      // no key goes on, the editor may ask the terminal.
      editor_.show(typedShown_);
      if (!keyGoesOn) editor_.settle(typedShown_);
      showTyped();
    }
    std::cout.flush();
    if (channels_.gone()) return {Channels::Typed::Kind::endOfInput};
    const Wait wait = nextWait(keyDue);
    const Channels::Typed typed = channels_.next(wait.time);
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
        if (editor_.resize(channels_.width(), typedShown_)) {
          showTyped();
        } else {
          showEntryAgain();
        }
        break;
      case Channels::Typed::Kind::timedOut:
        if (wait.forKey) return typed;
        break;  // the answers' wait, which nextWait ends
      default:
        return typed;
    }
  }
}

Console::Wait Console::nextWait(std::optional<Clock::time_point> keyDue) {
  const Wait forKey{keyDue ? std::optional(until(*keyDue)) : std::nullopt, keyDue.has_value()};
  if (editor_.answersAwaited() == 0) {
    answersDue_.reset();
    return forKey;
  }
  if (!answersDue_) answersDue_ = Clock::now() + answerGap;
  const std::chrono::milliseconds left = until(*answersDue_);
  if (left.count() == 0) {
    // No answer will come: the row is drawn by Unicode's widths alone.
    answersDue_.reset();
    editor_.answersTimedOut(typedShown_);
    if (entering_) {
      showTyped();
    } else {
      typedShown_.clear();
    }
    return forKey;
  }
  if (forKey.time && *forKey.time <= left) return forKey;
  return {left, false};
}

Key Console::readKeyboard() {
  // The console's own keys (a Windows console's) come whole.
  const bool whole = input_ != Channels::Input::keys;
  for (;;) {
    if (const auto key = menuKeys_.next()) {
      // An answer to what the editor asked, come after its entry ended.
      if (editor_.takeAnswer(*key)) continue;
      return Key::of(*key);
    }
    const Channels::Typed typed = nextTyped(menuKeys_.begun());
    switch (typed.kind) {
      case Channels::Typed::Kind::key:
        if (whole) return Key(typed.key);
        menuKeys_.take(typed.key);
        break;
      case Channels::Typed::Kind::timedOut:
        menuKeys_.pause();  // Escape alone, or a key cut short: it ends here
        break;
      default:
        return Key::endOfInput();
    }
  }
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
  const Bursts bursts(channels_);
  editor_.begin(onItsOwnRow ? std::string_view() : promptRow(), channels_.width(), typedShown_);
  showTyped();
  for (;;) {
    const Channels::Typed typed = nextTyped(editor_.inSequence());
    switch (typed.kind) {
      case Channels::Typed::Kind::key:
        switch (editor_.take(typed.key, typedShown_)) {
          case LineEditor::Outcome::editing:
            continue;  // shown once input stops
          case LineEditor::Outcome::done:
            showTyped();
            typedLine_.give(editor_.line(), true);
            return true;
          case LineEditor::Outcome::endOfInput:
            editor_.show(typedShown_);
            showTyped();
            return false;
          case LineEditor::Outcome::showAgain:
            showTyped();
            showEntryAgain();
            continue;
        }
        break;
      case Channels::Typed::Kind::timedOut:
        editor_.sequenceTimedOut(typedShown_);
        break;
      default:
        // Input ends: what was typed of the line is the last of it, shown
        // already, as the row is before every read.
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
  editor_.drawAgain(promptRow(), channels_.width(), typedShown_);
  showTyped();
}

void Console::showTyped() {
  const std::string& text = typedShown_;
  if (echoSink_ == nullptr) {
    write(text);
  } else {
    // What it is drawn after (the page, the prompt) goes the other way, and
    // is written first.
    if (!text.empty()) out_.pubsync();
    for (std::size_t done = 0; done < text.size();) {
      done += static_cast<std::size_t>(echoSink_->write(text.data() + done, text.size() - done));
    }
  }
  typedShown_.clear();
}

}  // namespace console
