// The console on Windows: the runtime's _getch for single keys, the Console
// API for clearing, and a control handler that puts the console back.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <conio.h>
#include <io.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "console.h"
#include "numbers.h"

namespace console {
namespace {

// The runtime's largest single transfer that every console accepts.
constexpr std::size_t largestTransfer = 16384;

// Written only before the control handler is installed.
struct Terminal {
  bool input = false;   // standard input is a console
  bool output = false;  // standard output is a console
  HANDLE inputHandle = INVALID_HANDLE_VALUE;
  HANDLE outputHandle = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;  // as found
  DWORD outputMode = 0;
};
Terminal terminal;
bool consoleExists = false;

[[noreturn]] void failWithErrno(const char* channel) {
  throw ChannelFailure(channel, std::error_code(errno, std::generic_category()));
}

// From a console, a line as typed and echoed by the console itself; a
// Ctrl+Z ends what the line gives, and one at its start is an end of input
// for this read alone. From a file or pipe, the runtime's text mode.
std::ptrdiff_t readStandardInput(char* bytes, std::size_t count) {
  const auto size = static_cast<unsigned>(std::min(count, largestTransfer));
  if (!terminal.input) {
    const int got = _read(0, bytes, size);
    if (got < 0) failWithErrno("standard input");
    return got;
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

std::ptrdiff_t writeStandardOutput(const char* bytes, std::size_t count) {
  const int put = _write(1, bytes, static_cast<unsigned>(std::min(count, largestTransfer)));
  if (put <= 0) {
    if (put == 0) errno = EIO;
    failWithErrno("standard output");
  }
  return put;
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
  std::cout.flush();
  restoreModes();
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace

Console::Console() : streams_(readStandardInput, writeStandardOutput) {
  assert(!consoleExists && "one Console per process");
  consoleExists = true;
  terminal.inputHandle = GetStdHandle(STD_INPUT_HANDLE);
  terminal.outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
  terminal.input = GetConsoleMode(terminal.inputHandle, &terminal.inputMode) != 0;
  terminal.output = GetConsoleMode(terminal.outputHandle, &terminal.outputMode) != 0;
  if (terminal.input || terminal.output) SetConsoleCtrlHandler(onControl, TRUE);
}

Console::~Console() {
  if (terminal.input || terminal.output) {
    restoreModes();
    SetConsoleCtrlHandler(onControl, FALSE);
  }
  consoleExists = false;
}

void Console::clear() {
  if (!terminal.output) {
    std::cout.put('\f');
    return;
  }
  // What is buffered belongs before the clear.
  std::cout.flush();
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (GetConsoleScreenBufferInfo(terminal.outputHandle, &screen) == 0) return;
  const COORD home = {0, 0};
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  DWORD written = 0;
  FillConsoleOutputCharacterA(terminal.outputHandle, ' ', cells, home, &written);
  FillConsoleOutputAttribute(terminal.outputHandle, screen.wAttributes, cells, home, &written);
  SetConsoleCursorPosition(terminal.outputHandle, home);
}

int Console::readKey() {
  if (!terminal.input) return nextByte(std::cin);  // a key is a byte of the stream
  std::cout.flush();
  // _getch turns line input and echo off for the one read and back on.
  const int key = _getch();
  if (key == 3) endAsInterrupted();
  return key;
}

bool Console::enterNumber(double& value) { return console::enterNumber(std::cin, value); }

}  // namespace console
