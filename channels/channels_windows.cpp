// The terminal on Windows: the runtime's _getch for single keys, the
// console's own line input for numbers, the Console API for clearing, and
// a control handler that puts the console back.

#include "windows_api.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <system_error>

#include "channels.h"
#include "channels_windows.h"

namespace console {
namespace {

// The runtime's largest single transfer that every console accepts.
constexpr std::size_t largestTransfer = 16384;

// What the program found at start. Written only before the control
// handler is installed.
struct ConsoleState {
  bool input = false;                          // standard input is a console
  bool output = false;                         // standard output is a console
  HANDLE inputHandle = INVALID_HANDLE_VALUE;   // standard input's
  HANDLE outputHandle = INVALID_HANDLE_VALUE;  // standard output's
  DWORD inputMode = 0;                         // the input console's modes, as found
  DWORD outputMode = 0;                        // the output console's modes, as found
};
ConsoleState state;
bool channelsExist = false;  // a WindowsChannels lives: there is one per process

[[noreturn]] void fail(const char* channel) {
  throw ChannelFailure(channel, std::error_code(errno, std::generic_category()));
}

void restoreModes() {
  if (state.input) SetConsoleMode(state.inputHandle, state.inputMode);
  if (state.output) SetConsoleMode(state.outputHandle, state.outputMode);
}

// Ctrl+C, Ctrl+Break, a closed window: put the console back, then let the
// default handler end the process as it would have.
BOOL WINAPI onControl(DWORD /*event*/) {
  restoreModes();
  return FALSE;
}

class WindowsChannels final : public Channels {
 public:
  WindowsChannels() {
    assert(!channelsExist && "one Channels per process");
    channelsExist = true;
    state.inputHandle = GetStdHandle(STD_INPUT_HANDLE);
    state.outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    state.input = GetConsoleMode(state.inputHandle, &state.inputMode) != 0;
    state.output = GetConsoleMode(state.outputHandle, &state.outputMode) != 0;
    // From a file or pipe every byte is a key, 0x1A included: no text mode.
    if (!state.input) inputTranslation_ = _setmode(0, _O_BINARY);
    if (state.input || state.output) SetConsoleCtrlHandler(onControl, TRUE);
  }

  ~WindowsChannels() override {
    if (state.input || state.output) {
      restoreModes();
      SetConsoleCtrlHandler(onControl, FALSE);
    }
    if (inputTranslation_ != -1) _setmode(0, inputTranslation_);
    channelsExist = false;
  }

  [[nodiscard]] Input input() const override {
    return state.input ? Input::keysAndLines : Input::stream;
  }

  // A console is cleared by a call, not by bytes.
  [[nodiscard]] std::string_view clearBytes() const override {
    return state.output ? std::string_view() : formFeed;
  }

  void clearByCall(std::ostream& out) override {
    // What is buffered belongs before the clear.
    out.flush();
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    if (GetConsoleScreenBufferInfo(state.outputHandle, &buffer) == 0) return;
    const COORD home = {0, 0};
    const DWORD cells = static_cast<DWORD>(buffer.dwSize.X) * static_cast<DWORD>(buffer.dwSize.Y);
    DWORD written = 0;
    FillConsoleOutputCharacterA(state.outputHandle, ' ', cells, home, &written);
    FillConsoleOutputAttribute(state.outputHandle, buffer.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(state.outputHandle, home);
  }

  // One key, as _getch gives it: an extended key as two. The console tells
  // of no stop and no resize.
  Typed next(std::optional<std::chrono::milliseconds> timeout) override {
    if (timeout && !keyWithin(*timeout)) return {Typed::Kind::timedOut};
    const int key = _getch();
    if (key == 3) windows::endAsInterrupted();  // a Ctrl+C that the console left a key
    return {Typed::Kind::key, static_cast<char>(key)};
  }

  // Whether a key is typed within `timeout`. The console's input handle is
  // signalled by every input event, a key's release and a mouse move too,
  // so _kbhit tells whether one of them is a key, a short sleep apart.
  static bool keyWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (_kbhit() == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Sleep(10);
    }
    return true;
  }

  // From a console, a line as typed and echoed by the console itself: a
  // Ctrl+Z ends what the line gives, and one at its start is an end of
  // input for this read alone. From a file or pipe, the bytes.
  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    const auto size = static_cast<unsigned>(std::min(count, largestTransfer));
    if (!state.input) {
      const int got = _read(0, bytes, size);
      if (got < 0) fail("standard input");
      return got;
    }
    DWORD got = 0;
    if (ReadFile(state.inputHandle, bytes, size, &got, nullptr) == 0) {
      const auto error = static_cast<int>(GetLastError());
      throw ChannelFailure("standard input", std::error_code(error, std::system_category()));
    }
    return static_cast<std::ptrdiff_t>(windows::beforeControlZ(bytes, got));
  }

  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    const int put = _write(1, bytes, static_cast<unsigned>(std::min(count, largestTransfer)));
    if (put <= 0) {
      if (put == 0) errno = EIO;
      fail("standard output");
    }
    return put;
  }

 private:
  int inputTranslation_ = -1;  // standard input's mode as found, where changed
};

}  // namespace

namespace windows {

std::size_t beforeControlZ(const char* line, std::size_t size) {
  const void* const stop = std::memchr(line, '\x1a', size);
  return stop == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(stop) - line);
}

void endAsInterrupted() {
  restoreModes();
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace windows

std::unique_ptr<Channels> openChannels() { return std::make_unique<WindowsChannels>(); }

}  // namespace console
