#pragma once

// Keys by name, as terminals send them, for the tests to type: xterm's
// (and every terminal that follows ECMA-48 and the VT220), then the forms
// of the application cursor mode, the VT220's and rxvt's where they differ.

#include <string>

namespace keys {

inline const std::string enter = "\r";
inline const std::string lineFeed = "\n";
inline const std::string backspace = "\x7f";  // DEL, as most terminals send it
inline const std::string escape = "\x1b";

inline const std::string up = "\x1b[A";
inline const std::string down = "\x1b[B";
inline const std::string right = "\x1b[C";
inline const std::string left = "\x1b[D";
inline const std::string home = "\x1b[H";
inline const std::string end = "\x1b[F";
inline const std::string insert = "\x1b[2~";
inline const std::string del = "\x1b[3~";
inline const std::string pageUp = "\x1b[5~";
inline const std::string pageDown = "\x1b[6~";
inline const std::string f1 = "\x1bOP";
inline const std::string f5 = "\x1b[15~";
inline const std::string f8 = "\x1b[19~";
inline const std::string shiftLeft = "\x1b[1;2D";
inline const std::string shiftTab = "\x1b[Z";
inline const std::string ctrlLeft = "\x1b[1;5D";
inline const std::string ctrlRight = "\x1b[1;5C";
inline const std::string ctrlHome = "\x1b[1;5H";
inline const std::string ctrlEnd = "\x1b[1;5F";

// Ctrl with `letter` (or @ [ \ ] ^ _): its code less 0x40, as a terminal
// sends it; ctrl('u') is 0x15.
inline std::string ctrl(char letter) {
  std::string key(1, static_cast<char>(static_cast<unsigned char>(letter) & 0x1fU));
  return key;  // braces would make it two characters
}

// Alt with `key`: an Escape before it, as terminals send it.
inline std::string alt(const std::string& key) { return escape + key; }
inline std::string alt(char letter) { return escape + letter; }

// The cursor keys in the application mode, which SS3 begins.
namespace application {
inline const std::string up = "\x1bOA";
inline const std::string down = "\x1bOB";
inline const std::string right = "\x1bOC";
inline const std::string left = "\x1bOD";
inline const std::string home = "\x1bOH";
inline const std::string end = "\x1bOF";
}  // namespace application

// The VT220's Home and End.
namespace vt220 {
inline const std::string home = "\x1b[1~";
inline const std::string end = "\x1b[4~";
}  // namespace vt220

// rxvt's: Home and End, and Ctrl with a key in SS3 or with "^".
namespace rxvt {
inline const std::string home = "\x1b[7~";
inline const std::string end = "\x1b[8~";
inline const std::string insert = "\x1b[2^";
inline const std::string ctrlLeft = "\x1bOd";
inline const std::string ctrlRight = "\x1bOc";
inline const std::string ctrlHome = "\x1b[7^";
inline const std::string ctrlEnd = "\x1b[8^";
}  // namespace rxvt

}  // namespace keys
