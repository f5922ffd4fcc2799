// Fuzz target for the line editor's drawing: one LineEditor driven by keys
// decoded from the input, at terminal widths from 1 to 200 columns, its
// bytes shown on libvterm as the program's console drives it: each byte
// taken, the row shown once a burst of keys has come (the input says
// where bursts end), then settled, the terminal's answers to what the
// editor asks it given back as keys. After every burst, the line must be
// what an independent model of the edits makes it, and the screen what a
// terminal must show of it (editor_screen.h): nothing in the row's last
// column, the cursor where the text before it ends, a run of whole units
// after the prompt as far as the room allows.
//
// The input: a byte that picks the terminal's own settings, a byte for
// the width, then a key a byte (editor_keys.h), or one of the steps past
// the table's end, some of which read a byte or two more.
//
// Faults of today's editor that it finds, left open for now, are stepped
// around where each is met, so that it goes on to find others: the
// screen below three columns (narrowestChecked); a cursor left inside a
// unit (check); a mark with no character before it, a byte that leads a
// character cut short, and a cluster of ASCII and what terminals disagree
// on, a keycap, never asked about (editor_screen.h, beyondTheChecks); a
// cluster wider than the room shown in part, and a row that starts inside
// a cluster typed into a character at a time (wrongOnScreen). The corpus
// holds a reproducer of each of the last three.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor_keys.h"
#include "editor_model.h"
#include "editor_screen.h"
#include "emulator.h"
#include "line_editor.h"
#include "page.h"

namespace {

using console::LineEditor;
using console::LineSettings;
using editor_model::Action;
using emulation::Emulator;

// The prompt's last row, which the editor is given as its lead.
constexpr std::string_view lead = console::prompt.substr(console::prompt.rfind('\n') + 1);
constexpr int widest = 200;
// The screen is checked from three columns up, for two known faults left
// open: a terminal of one column has no column but its last, which the
// editor draws in all the same; on one of two, whose room holds no wide
// character, a mark typed after one is drawn alone.
constexpr int narrowestChecked = 3;
// Keys typed in one input at most, runs included, for a bounded time.
constexpr int mostKeys = 10'000;

// The editor, its model and the terminal, as the console drives them.
class Session {
 public:
  Session(const LineSettings& settings, int width)
      : settings_(settings),
        editor_(settings),
        width_(width),
        answers_(settings.echo && settings.answersPositions),
        terminal_(std::make_unique<Emulator>(editor_screen::rowsFor(lead, width), width)) {
    model_.begin();
    clearScreen();
    std::string out;
    editor_.begin(lead, width_, out);
    write(out);
    settle();
  }

  void play(editor_keys::Input& input) {
    while (!input.ended() && keys_ < mostKeys && !lost_) {
      const std::size_t pick =
          input.next() % (editor_keys::keyCount + std::size_t(editor_keys::Step::count));
      if (pick < editor_keys::keyCount) {
        const editor_keys::Key& key = editor_keys::keys[pick];
        // What terminals disagree on is typed where the terminal is asked.
        if (key.varies && !answers_) continue;
        const Action action = editor_keys::withTerminalKeys(key.bytes, settings_, key.action);
        trace_.emplace_back(key.name);
        press(key.bytes, action);
      } else {
        step(static_cast<editor_keys::Step>(pick - editor_keys::keyCount), input);
      }
      if (burst_ > 0) {
        --burst_;
        continue;
      }
      settle();
    }
    if (!lost_) settle();
  }

 private:
  void step(editor_keys::Step step, editor_keys::Input& input) {
    switch (step) {
      case editor_keys::Step::resize:
        resize(1 + input.next() % widest);
        break;
      case editor_keys::Step::run: {
        const std::string_view text =
            editor_keys::runTexts[input.next() % editor_keys::runTextCount];
        run(text, 1 + input.next() * 17);
        break;
      }
      case editor_keys::Step::literalControl: {
        const int pick = input.next() % 34;
        char c = static_cast<char>(pick < 32 ? pick : pick == 32 ? 0x7f : 'x');
        // Shown as itself, a BEL in the line would ring like a refusal.
        if (c == '\a' && !settings_.echoControl) c = 'x';
        trace_.push_back("Ctrl+V " + editor_screen::escaped(std::string(1, c)));
        press("\x16" + std::string(1, c), Action::literal, std::string(1, c));
        break;
      }
      case editor_keys::Step::literalCharacter:
        trace_.emplace_back("Ctrl+V e-acute");
        press("\x16\xc3\xa9", Action::text, "\xc3\xa9");
        break;
      case editor_keys::Step::escapeAlone:
        paused("Esc", "\x1b", Action::clear);
        break;
      case editor_keys::Step::escapeTwice:
        paused("Esc Esc", "\x1b\x1b", Action::clear);
        break;
      case editor_keys::Step::leadCutShort:
        paused("0xC3", "\xc3", Action::text);
        break;
      case editor_keys::Step::twoOfThree:
        paused("0xE6 0x97", "\xe6\x97", Action::text);
        break;
      case editor_keys::Step::leadCutByAKey: {
        trace_.emplace_back("0xC3 5");
        const LineEditor::Outcome outcome = feed(
            "\xc3"
            "5");
        keys_ += 2;
        model_.act(Action::text, "\xc3");
        follow(outcome, model_.act(Action::text, "5"));
        break;
      }
      case editor_keys::Step::burst:
        burst_ = 1 + input.next() % 16;
        trace_.push_back("a burst of " + std::to_string(burst_) + " keys");
        break;
      case editor_keys::Step::answersLate:
        trace_.emplace_back("answers late");
        late_ = true;
        break;
      case editor_keys::Step::count:
        break;
    }
  }

  // Types `bytes`, one key or the characters of a text, which do
  // `action` with `text` (the bytes themselves where none is given) to the
  // model, a character at a time where they are text, as the editor takes
  // them.
  void press(std::string_view bytes, Action action, std::string_view text = {}) {
    const LineEditor::Outcome outcome = feed(bytes);
    ++keys_;
    if (text.empty()) text = bytes;
    if (action != Action::text) {
      follow(outcome, model_.act(action, text));
      return;
    }
    editor_model::Outcome expected = editor_model::Outcome::editing;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = editor_model::characterLength(text, at);
      expected = model_.act(action, text.substr(at, length));
      at += length;
    }
    follow(outcome, expected);
  }

  // Gives the editor `bytes`, a byte at a time, showing what it draws then
  // (bells, a line's end); the outcome of the last.
  LineEditor::Outcome feed(std::string_view bytes) {
    LineEditor::Outcome outcome = LineEditor::Outcome::editing;
    for (const char byte : bytes) {
      std::string out;
      outcome = editor_.take(byte, out);
      write(out);
    }
    return outcome;
  }

  // Types `bytes`, which begin a key, and pauses: the key ends as it is.
  void paused(const char* name, std::string_view bytes, Action action) {
    trace_.emplace_back(std::string(name) + ", pause");
    feed(bytes);
    if (!editor_.inSequence()) fail("a key begun is taken as ended before its pause");
    std::string out;
    editor_.sequenceTimedOut(out);
    write(out);
    ++keys_;
    follow(LineEditor::Outcome::editing, model_.act(action, bytes));
  }

  // `text` typed `times` times, or until the line refuses it, as one
  // burst.
  void run(std::string_view text, int times) {
    trace_.push_back(std::to_string(times) + " times " + editor_screen::escaped(text));
    const int refused = model_.bells();
    for (int i = 0; i < times && keys_ < mostKeys && model_.bells() == refused; ++i) {
      press(text, Action::text);
    }
  }

  // What the console does once the editor has taken a key.
  void follow(LineEditor::Outcome outcome, editor_model::Outcome expected) {
    if (static_cast<int>(outcome) != static_cast<int>(expected)) {
      fail("the key's outcome is " + std::to_string(static_cast<int>(outcome)) + ", not " +
           std::to_string(static_cast<int>(expected)));
    }
    switch (outcome) {
      case LineEditor::Outcome::editing:
        break;
      case LineEditor::Outcome::done:
      case LineEditor::Outcome::endOfInput: {
        checkLine();
        // With the echo off, a line's end alone is shown, where the
        // terminal shows it even so.
        const bool newline = outcome == LineEditor::Outcome::done && settings_.echoNewline;
        if (!settings_.echo && echoed_ != (newline ? "\n" : "")) {
          fail("the line's end was drawn as " + editor_screen::escaped(echoed_) +
               " with the echo off");
        }
        echoed_.clear();
        model_.begin();
        clearScreen();
        std::string out;
        editor_.begin(lead, width_, out);
        write(out);
        break;
      }
      case LineEditor::Outcome::showAgain:
        drawAgain();
        break;
    }
  }

  void resize(int width) {
    trace_.push_back("resize to " + std::to_string(width));
    width_ = width;
    terminal_->resize(editor_screen::rowsFor(lead, width), width);
    std::string out;
    if (editor_.resize(width, out)) {
      write(out);
      return;
    }
    if (!out.empty()) fail("resize() drew, yet asks for all to be drawn again");
    drawAgain();
  }

  void drawAgain() {
    clearScreen();
    std::string out;
    editor_.drawAgain(lead, width_, out);
    write(out);
  }

  // Input stops for now: the row is shown and settled, and what the
  // editor asks the terminal answered, as the console does, until it asks
  // no more; unless the answers are late (or the terminal, set aside,
  // gives none), when they time out. Then the checks.
  void settle() {
    for (int round = 0; round < 16; ++round) {
      std::string out;
      editor_.show(out);
      editor_.settle(out);
      write(out);
      if (editor_.answersAwaited() == 0) {
        check();
        return;
      }
      const std::string answered = terminal_->answers();
      if (late_ || !trusted_ || answered.empty()) {
        late_ = false;
        answers_ = false;  // asked no more
        out.clear();
        editor_.answersTimedOut(out);
        write(out);
        continue;
      }
      if (feed(answered) != LineEditor::Outcome::editing) fail("an answer ends the line");
    }
    fail("the row never settles: the editor asks and asks");
  }

  // Empties the screen and writes the prompt's last row, as the console
  // does; on a new terminal where what was drawn left it in a state of its
  // own (below).
  void clearScreen() {
    if (!trusted_) {
      terminal_ = std::make_unique<Emulator>(editor_screen::rowsFor(lead, width_), width_);
      trusted_ = true;
    }
    terminal_->write("\x1b[H\x1b[2J");
    terminal_->write(lead);
  }

  // Shows what the editor drew. Once it holds what the checks do not
  // follow, the terminal is set aside until the screen is emptied: a byte
  // that leads a character cut short, for one, leaves libvterm's decoder
  // waiting for its end, which at one column makes it fail.
  void write(const std::string& out) {
    if (!settings_.echo) {
      std::copy_if(out.begin(), out.end(), std::back_inserter(echoed_),
                   [](char c) { return c != '\a'; });
    }
    bells_ += static_cast<int>(std::count(out.begin(), out.end(), '\a'));
    for (std::size_t at = 0; at < out.size(); ++at) {
      if (editor_model::isCutShortLeadAt(out, at)) trusted_ = false;
    }
    if (!trusted_) return;
    // What the last column holds now, a blank perhaps from a wider window.
    const int row = editor_screen::lineRow(lead, width_);
    const std::string lastColumn = editor_screen::lastColumnOf(*terminal_, row);
    terminal_->write(out);
    if (editor_screen::lastColumnOf(*terminal_, row) != lastColumn && width_ >= narrowestChecked) {
      fail("the editor drew in the last column: " + editor_screen::escaped(out));
    }
  }

  void checkLine() {
    if (editor_.line() != model_.text()) {
      fail("the line is [" + editor_screen::escaped(editor_.line()) + "], not [" +
           editor_screen::escaped(model_.text()) + "]");
    }
  }

  // The checks once the row has settled. Once the line has held what
  // leaves the terminal in a state of its own, the screen is not checked
  // until it is emptied again.
  void check() {
    if (editor_.inSequence()) fail("a key is left begun");
    if (!echoed_.empty())
      fail("the editor drew with the echo off: " + editor_screen::escaped(echoed_));
    checkLine();
    // Bytes that begin no character may make one together once typed side
    // by side, the cursor between them (a known fault, left open): where
    // the cursor is then inside a unit, the model's line and the editor's
    // go their own ways, and the input ends here.
    if (!editor_model::isUnitStart(model_.text(), model_.cursor())) {
      lost_ = true;
      return;
    }
    if (bells_ != model_.bells()) {
      fail(std::to_string(bells_) + " bells, not " + std::to_string(model_.bells()));
    }
    const editor_screen::View view{lead, width_, settings_.echoControl, answers_};
    if (!settings_.echo || !trusted_) return;
    if (editor_screen::beyondTheChecks(model_.text(), view) != nullptr) trusted_ = false;
    if (!trusted_ || width_ < narrowestChecked) return;
    const std::string wrong = editor_screen::wrongOnScreen(*terminal_, view, model_);
    if (!wrong.empty()) fail(wrong);
  }

  [[noreturn]] void fail(const std::string& what) {
    // The line near the cursor, where it is long.
    const std::string& line = model_.text();
    const std::size_t from = model_.cursor() - std::min<std::size_t>(model_.cursor(), 60);
    std::fprintf(stderr,
                 "editor_fuzz: %s\n  at %d columns, a line of %zu bytes, from byte %zu: [%s], "
                 "the cursor at byte %zu\n  keys:",
                 what.c_str(), width_, line.size(), from,
                 editor_screen::escaped(line.substr(from, 120)).c_str(), model_.cursor());
    for (const std::string& key : trace_) std::fprintf(stderr, " [%s]", key.c_str());
    std::fprintf(stderr, "\n  screen:\n");
    for (const std::string& row : terminal_->rowsShown()) {
      std::fprintf(stderr, "  |%s|\n", editor_screen::escaped(row).c_str());
    }
    const auto [row, column] = editor_screen::cursorOf(*terminal_);
    std::fprintf(stderr, "  cursor at row %d, column %d\n", row, column);
    std::abort();
  }

  LineSettings settings_;
  LineEditor editor_;
  editor_model::Line model_;
  int width_;
  bool answers_;  // the editor asks the terminal, which answers: it counts libvterm's columns
  std::unique_ptr<Emulator> terminal_;
  bool lost_ = false;               // the cursor stands inside a unit, the model lost
  bool trusted_ = true;             // the terminal shows what the editor drew, and nothing else
  bool late_ = false;               // the terminal's next answers come too late
  int burst_ = 0;                   // keys still to come before the row is shown
  int bells_ = 0;                   // rung so far
  std::string echoed_;              // drawn with the echo off since a line's end, bells aside
  int keys_ = 0;                    // typed so far
  std::vector<std::string> trace_;  // the keys typed, for a report
};

// The emulator counts rows and columns as the target does, and the widths
// that the model, the editor and libvterm give the characters typed
// agree, or nothing the target finds means anything.
void checkAgreement() {
  static const std::string disagreement = [] {
    const std::string origin = editor_screen::originDisagreement();
    return origin.empty() ? editor_screen::widthsDisagreement() : origin;
  }();
  if (!disagreement.empty()) {
    std::fprintf(stderr, "editor_fuzz: %s\n", disagreement.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkAgreement();
  editor_keys::Input input(data, size);
  const LineSettings settings = editor_keys::settingsFor(input.next());
  Session session(settings, 1 + input.next() % widest);
  session.play(input);
  return 0;
}
