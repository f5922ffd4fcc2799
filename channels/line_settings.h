#pragma once

namespace console {

// How the terminal edits and echoes a line, as the program found it: its
// editing keys (each a byte, or -1 where the terminal has it disabled) and
// its echo settings.
struct LineSettings {
  int erase = 0x7f;          // Backspace; Ctrl+H and 0x7F always erase too
  int kill = 0x15;           // Ctrl+U: the line up to the cursor
  int wordErase = 0x17;      // Ctrl+W: the word before the cursor
  int literalNext = 0x16;    // Ctrl+V: the next byte is text, whatever it is
  int reprint = 0x12;        // Ctrl+R: the line drawn again
  int endOfFile = 0x04;      // Ctrl+D: the end of input on an empty line
  bool echo = true;          // what is typed is shown
  bool echoControl = true;   // control characters are shown as ^X, not as themselves
  bool echoNewline = false;  // the line's end is shown even without echo
};

}  // namespace console
