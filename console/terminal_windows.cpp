// The terminal on Windows: the runtime's _getch for single keys, the
// console's own line input for numbers, the Console API for clearing, and
// a control handler that puts the console back.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#include "terminal.h"

namespace console {
namespace {

// The runtime's largest single transfer that every console accepts.
constexpr std::size_t largestTransfer = 16384;

// Written only before the control handler is installed.
struct Modes {
  bool input = false;   // standard input is a console
  bool output = false;  // standard output is a console
  HANDLE inputHandle = INVALID_HANDLE_VALUE;
  HANDLE outputHandle = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;  // as found
  DWORD outputMode = 0;
};
Modes terminal;
bool terminalExists = false;

[[noreturn]] void failWithErrno(const char* channel) {
  throw ChannelFailure(channel, std::error_code(errno, std::generic_category()));
}

void restoreModes() {
  if (terminal.input) SetConsoleMode(terminal.inputHandle, terminal.inputMode);
  if (terminal.output) SetConsoleMode(terminal.outputHandle, terminal.outputMode);
}

// Ctrl+C, Ctrl+Break, a closed window: put the console back, then let the
// default handler end the process as it would have.
BOOL WINAPI onControl(DWORD /*event*/) {
  restoreModes();
  return FALSE;
}

// Ends the program as Ctrl+C does, for a Ctrl+C that _getch read as a key.
[[noreturn]] void endAsInterrupted() {
  restoreModes();
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

class WindowsTerminal final : public Terminal {
 public:
  WindowsTerminal() {
    assert(!terminalExists && "one terminal per process");
    terminalExists = true;
    terminal.inputHandle = GetStdHandle(STD_INPUT_HANDLE);
    terminal.outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    terminal.input = GetConsoleMode(terminal.inputHandle, &terminal.inputMode) != 0;
    terminal.output = GetConsoleMode(terminal.outputHandle, &terminal.outputMode) != 0;
    // From a file or pipe every byte is a key, 0x1A included: no text mode.
    if (!terminal.input) inputTranslation_ = _setmode(0, _O_BINARY);
    if (terminal.input || terminal.output) SetConsoleCtrlHandler(onControl, TRUE);
  }

  ~WindowsTerminal() override {
    if (terminal.input || terminal.output) {
      restoreModes();
      SetConsoleCtrlHandler(onControl, FALSE);
    }
    if (inputTranslation_ != -1) _setmode(0, inputTranslation_);
    terminalExists = false;
  }

  [[nodiscard]] bool keyboard() const override { return terminal.input; }
  [[nodiscard]] bool screen() const override { return terminal.output; }

  void clearScreen(std::ostream& out) override {
    // What is buffered belongs before the clear.
    out.flush();
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    if (GetConsoleScreenBufferInfo(terminal.outputHandle, &buffer) == 0) return;
    const COORD home = {0, 0};
    const DWORD cells = static_cast<DWORD>(buffer.dwSize.X) * static_cast<DWORD>(buffer.dwSize.Y);
    DWORD written = 0;
    FillConsoleOutputCharacterA(terminal.outputHandle, ' ', cells, home, &written);
    FillConsoleOutputAttribute(terminal.outputHandle, buffer.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(terminal.outputHandle, home);
  }

  // In key mode one key, as _getch gives it (an extended key as two
  // reads). In line mode a line as typed and echoed by the console
  // itself: a Ctrl+Z ends what the line gives, and one at its start is an
  // end of input for this read alone. From a file or pipe, the bytes.
  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    const auto size = static_cast<unsigned>(std::min(count, largestTransfer));
    if (!terminal.input) {
      const int got = _read(0, bytes, size);
      if (got < 0) failWithErrno("standard input");
      return got;
    }
    if (keyMode_) {
      const int key = _getch();
      if (key == 3) endAsInterrupted();
      bytes[0] = static_cast<char>(key);
      return 1;
    }
    DWORD got = 0;
    if (ReadFile(terminal.inputHandle, bytes, size, &got, nullptr) == 0) {
      const auto error = static_cast<int>(GetLastError());
      throw ChannelFailure("standard input", std::error_code(error, std::system_category()));
    }
    const void* const stop = std::memchr(bytes, '\x1a', got);
    return stop == nullptr ? static_cast<std::ptrdiff_t>(got)
                           : static_cast<const char*>(stop) - bytes;
  }

  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    const int put = _write(1, bytes, static_cast<unsigned>(std::min(count, largestTransfer)));
    if (put <= 0) {
      if (put == 0) errno = EIO;
      failWithErrno("standard output");
    }
    return put;
  }

  // _getch turns line input and echo off for each read and back on, and
  // the console's line input echoes keys typed ahead itself.
  void keyMode(bool on) override { keyMode_ = on; }

 private:
  bool keyMode_ = false;
  int inputTranslation_ = -1;  // standard input's mode as found, where changed
};

}  // namespace

std::unique_ptr<Terminal> openTerminal() { return std::make_unique<WindowsTerminal>(); }

}  // namespace console
