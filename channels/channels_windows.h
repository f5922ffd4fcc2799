#pragma once

// The pieces of the Windows terminal that need no console, declared apart
// from channels_windows.cpp so that its tests can reach them.

#include <cstddef>

namespace console::windows {

// How much of a line from the console's own line input the program takes:
// all of it up to its first Ctrl+Z (0x1A), which ends what the line gives.
// A Ctrl+Z at its start makes it an end of input, for this read alone.
std::size_t beforeControlZ(const char* line, std::size_t size);

// Ends the program as the console's Ctrl+C would, its modes put back first:
// with the status STATUS_CONTROL_C_EXIT.
[[noreturn]] void endAsInterrupted();

}  // namespace console::windows
