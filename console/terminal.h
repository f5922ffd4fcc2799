#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "streams.h"

namespace console {

// The platform's side of the console: the raw standard channels and, where
// they are a terminal, its modes and events. One implementation per
// platform (openTerminal); the defaults describe plain files and pipes, so
// an implementation over memory needs only read and write.
//
// read reads standard input as the terminal's mode gives it: in key mode
// whatever keys were typed, in line mode one line as edited and echoed by
// the terminal, from a file or pipe the next chunk. It returns
// `interrupted` when an event (takeEvents) came before any input.
class Terminal : public Source, public Sink {
 public:
  // What read returns when an event came first.
  static constexpr std::ptrdiff_t interrupted = -1;

  // Events, as bits of what takeEvents returns.
  static constexpr unsigned resumed = 1;  // after a stop: the screen was written over
  static constexpr unsigned resized = 2;  // the window changed size

  // The keys that edit a line on this terminal; -1 where there is none.
  struct EditingKeys {
    int erase = -1;
    int kill = -1;
    int endOfFile = -1;
  };

  Terminal() = default;
  virtual ~Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  Terminal(Terminal&&) = delete;
  Terminal& operator=(Terminal&&) = delete;

  // Standard input is a keyboard: keys come one at a time without echo in
  // key mode, numbers as lines in line mode.
  [[nodiscard]] virtual bool keyboard() const { return false; }
  // Standard output is a screen that the terminal can empty; otherwise a
  // clear is one form feed.
  [[nodiscard]] virtual bool screen() const { return false; }
  // On a screen, the bytes that, written to it, empty it, scrollback
  // included, and home the cursor; empty where only clearScreen can.
  [[nodiscard]] virtual std::string_view clearText() const { return {}; }
  // Empties the screen as clearText does, for a screen that bytes cannot
  // clear; what is buffered in `out` comes before it.
  virtual void clearScreen(std::ostream& /*out*/) {}
  // Key mode (single keys, no echo) on, or the terminal's line mode back.
  virtual void keyMode(bool /*on*/) {}
  // In key mode, takes what was typed and not read yet, without waiting.
  virtual std::size_t typedAhead(char* /*bytes*/, std::size_t /*count*/) { return 0; }
  // Discards what the terminal holds of a line being typed.
  virtual void dropTyped() {}
  // The events since the last call, and forgets them.
  virtual unsigned takeEvents() { return 0; }
  [[nodiscard]] virtual EditingKeys editingKeys() const { return {}; }

  // The output terminal has gone (hung up): nobody sees the output, and
  // the session is over. Asked before every key, so not virtual.
  [[nodiscard]] bool gone() const { return gone_; }

 protected:
  // For write, when it meets a terminal that has gone.
  void markGone() { gone_ = true; }

 private:
  bool gone_ = false;
};

// This process's standard channels, on this platform. What it changes in
// the terminal it puts back when destroyed, and so does every signal that
// ends or suspends the program.
std::unique_ptr<Terminal> openTerminal();

}  // namespace console
