#pragma once

namespace console {

class Charset;

// How the terminal edits and echoes a line, as the program found it: its
// editing keys (each a byte, or -1 where the terminal has it disabled), its
// echo settings, and how it shows characters.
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
  // The terminal that shows what is typed takes escape sequences (not
  // TERM=dumb): it moves the cursor and erases by them.
  bool takesEscapes = false;
  // The terminal that shows what is typed answers a cursor position report
  // on the input, so that it can be asked what columns it gave a cluster.
  bool answersPositions = false;
  // The terminal's character set where it is not UTF-8 (charset.h); the
  // platform keeps it for as long as the settings are in use.
  const Charset* charset = nullptr;
};

}  // namespace console
