/*
 * Turns fuzz input into terminal keys and settings for the line editor's model. The key table
 * pairs each key's name and the bytes a terminal sends with the Action it should have, plus a
 * varies flag for clusters whose width terminals disagree on. withTerminalKeys lets the terminal's
 * own one-byte editing characters, as LineSettings gives them, replace a table entry's action, so
 * the same byte can mean different things under different settings. settingsFor builds those
 * settings from a single byte, and runTexts supplies the pieces that a run types over and over.
 * Entries are picked by their place in the table, so the order of keys and of switch cases is part
 * of what stored inputs mean.
 */
#include "editor_keys.h"

#include <iterator>

namespace editor_keys {

using editor_model::Action;

// Characters of every width (one to four bytes, wide, marks, a tab), bytes
// that begin no character, and the editing keys in the forms terminals
// send them; then keys that do nothing.
const Key keys[] = {
    {"0", "0", Action::text},
    {"1", "1", Action::text},
    {"2", "2", Action::text},
    {"3", "3", Action::text},
    {"4", "4", Action::text},
    {"5", "5", Action::text},
    {"6", "6", Action::text},
    {"7", "7", Action::text},
    {"8", "8", Action::text},
    {"9", "9", Action::text},
    {"a", "a", Action::text},
    {"b", "b", Action::text},
    {"e", "e", Action::text},
    {"x", "x", Action::text},
    {"Z", "Z", Action::text},
    {"_", "_", Action::text},
    {"space", " ", Action::text},
    {".", ".", Action::text},
    {"-", "-", Action::text},
    {"tab", "\t", Action::text},
    {"e-acute", "\xc3\xa9", Action::text},
    {"euro", "\xe2\x82\xac", Action::text},
    {"sun (wide)", "\xe6\x97\xa5", Action::text},
    {"fullwidth A", "\xef\xbc\xa1", Action::text},
    {"rocket (4 bytes, wide)", "\xf0\x9f\x9a\x80", Action::text},
    {"double-struck A (4 bytes)", "\xf0\x9d\x94\xb8", Action::text},
    {"check mark (wide)", "\xe2\x9c\x85", Action::text},
    {"combining acute", "\xcc\x81", Action::text},
    {"combining diaeresis", "\xcc\x88", Action::text},
    {"lone 0x80", "\x80", Action::text},
    {"lone 0x97", "\x97", Action::text},
    {"lone 0xBF", "\xbf", Action::text},
    {"byte 0xFF", "\xff", Action::text},
    {"Backspace", "\x7f", Action::eraseBefore},
    {"Ctrl+H", "\x08", Action::eraseBefore},
    {"Delete", "\x1b[3~", Action::deleteAtCursor},
    {"Left", "\x1b[D", Action::left},
    {"Left (SS3)", "\x1bOD", Action::left},
    {"Ctrl+B", "\x02", Action::left},
    {"Right", "\x1b[C", Action::right},
    {"Right (SS3)", "\x1bOC", Action::right},
    {"Ctrl+F", "\x06", Action::right},
    {"Home", "\x1b[H", Action::home},
    {"Home (SS3)", "\x1bOH", Action::home},
    {"Home (VT220)", "\x1b[1~", Action::home},
    {"Home (rxvt)", "\x1b[7~", Action::home},
    {"Ctrl+A", "\x01", Action::home},
    {"End", "\x1b[F", Action::end},
    {"End (SS3)", "\x1bOF", Action::end},
    {"End (VT220)", "\x1b[4~", Action::end},
    {"End (rxvt)", "\x1b[8~", Action::end},
    {"Ctrl+E", "\x05", Action::end},
    {"Ctrl+Left", "\x1b[1;5D", Action::wordLeft},
    {"Ctrl+Left (rxvt)", "\x1bOd", Action::wordLeft},
    {"Ctrl+Right", "\x1b[1;5C", Action::wordRight},
    {"Ctrl+Right (rxvt)", "\x1bOc", Action::wordRight},
    {"Alt+B",
     "\x1b"
     "b",
     Action::alphanumericLeft},
    {"Alt+F",
     "\x1b"
     "f",
     Action::alphanumericRight},
    {"Ctrl+Home", "\x1b[1;5H", Action::eraseToStart},
    {"Ctrl+Home (rxvt)", "\x1b[7^", Action::eraseToStart},
    {"Ctrl+End", "\x1b[1;5F", Action::eraseToEnd},
    {"Ctrl+End (rxvt)", "\x1b[8^", Action::eraseToEnd},
    {"Ctrl+U", "\x15", Action::none},
    {"Ctrl+K", "\x0b", Action::killToEnd},
    {"Ctrl+W", "\x17", Action::none},
    {"Ctrl+Y", "\x19", Action::yank},
    {"Ins", "\x1b[2~", Action::overwrite},
    {"Ins (rxvt)", "\x1b[2^", Action::overwrite},
    {"Up", "\x1b[A", Action::up},
    {"Up (SS3)", "\x1bOA", Action::up},
    {"Ctrl+P", "\x10", Action::up},
    {"Down", "\x1b[B", Action::down},
    {"Down (SS3)", "\x1bOB", Action::down},
    {"Ctrl+N", "\x0e", Action::down},
    {"PgUp", "\x1b[5~", Action::oldest},
    {"PgDn", "\x1b[6~", Action::newest},
    {"F8", "\x1b[19~", Action::search},
    {"Ctrl+L", "\x0c", Action::showAgain},
    {"Ctrl+R", "\x12", Action::none},
    {"Enter", "\r", Action::endLine},
    {"Line feed", "\n", Action::endLine},
    {"Ctrl+D", "\x04", Action::none},
    {"Alt+Left (rxvt)", "\x1b\x1b[D", Action::left},
    {"F5", "\x1b[15~", Action::none},
    {"F1", "\x1bOP", Action::none},
    {"Shift+Left", "\x1b[1;2D", Action::none},
    {"Alt+x", "\x1bx", Action::none},
    {"Alt+e-acute", "\x1b\xc3\xa9", Action::none},
    {"Ctrl+G", "\x07", Action::none},
    {"NUL", std::string_view("\0", 1), Action::none},
    {"Ctrl+_", "\x1f", Action::none},
    {"woman", "\xf0\x9f\x91\xa9", Action::text},
    {"girl", "\xf0\x9f\x91\xa7", Action::text},
    {"thumbs up", "\xf0\x9f\x91\x8d", Action::text},
    {"ZWJ", "\xe2\x80\x8d", Action::text, true},
    {"medium skin tone", "\xf0\x9f\x8f\xbd", Action::text, true},
    {"emoji selector", "\xef\xb8\x8f", Action::text, true},
    {"keycap", "\xe2\x83\xa3", Action::text, true},
    {"regional I", "\xf0\x9f\x87\xae", Action::text, true},
    {"regional T", "\xf0\x9f\x87\xb9", Action::text, true},
    {"family (ZWJ sequence)",
     "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", Action::text,
     true},
    {"thumbs up, dark skin", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbf", Action::text, true},
    {"flag of Italy", "\xf0\x9f\x87\xae\xf0\x9f\x87\xb9", Action::text, true},
    {"keycap 1", "1\xef\xb8\x8f\xe2\x83\xa3", Action::text, true},
    {"e and two marks", "e\xcc\x81\xcc\x88", Action::text},
};
// Computed here, where the array's bound is known; the header declares keys[] without one, so
// std::size could not be used on it there.
const std::size_t keyCount = std::size(keys);

Action withTerminalKeys(std::string_view bytes, const console::LineSettings& settings,
                        Action otherwise) {
  // Escape sequences and multi-byte characters can never be one of the terminal's own editing
  // characters, so they keep the table's action.
  if (bytes.size() != 1) return otherwise;
  // The cast keeps 0x80 to 0xFF from going negative where char is signed, so c lies in 0 to 255.
  const int c = static_cast<unsigned char>(bytes[0]);
  // CR and LF end the line before any setting is checked, so no setting can give them another
  // meaning.
  if (c == '\r' || c == '\n') return Action::endLine;
  // Checked before erase, kill, word erase and reprint, so a byte that the settings give two jobs
  // takes the earliest one here.
  if (c == settings.endOfFile) return Action::endOfFile;
  // DEL and BS erase whatever the terminal's erase character is, which matches the table's
  // Backspace and Ctrl+H entries.
  if (c == 0x7f || c == 0x08 || c == settings.erase) return Action::eraseBefore;
  // Under settingsFor's case 6, kill is 0x0B, so the table's Ctrl+K turns from killToEnd into
  // killToStart.
  if (c == settings.kill) return Action::killToStart;
  if (c == settings.wordErase) return Action::killWord;
  if (c == settings.reprint) return Action::reprint;
  return otherwise;
}

// One text of each byte length from one to four, with blanks among them. Because put refuses a
// text whole once it would pass longestLine, the length decides where a run stops: a four-byte
// text fits 1023 times into 4095 bytes (4092), and the 1024th copy is refused with a bell.
const std::string_view runTexts[] = {
    "7", "e", " ", "\t", "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x9a\x80",
};
const std::size_t runTextCount = std::size(runTexts);

// Only byte % 12 matters. Residues 0 to 3 and 11 leave the defaults, which is 4·22 + 21 = 109 of
// the 256 byte values, more than any single variant gets (21 or 22 each).
console::LineSettings settingsFor(std::uint8_t byte) {
  console::LineSettings settings;
  // A terminal that moves by escape sequences and answers where its
  // cursor is, as most do.
  settings.takesEscapes = true;
  settings.answersPositions = true;
  // Each case changes only the fields it names on top of the defaults set above, so the variants
  // never combine.
  switch (byte % 12) {
    case 4:
      settings.echoControl = false;
      break;
    case 5:
      settings.kill = -1;
      settings.wordErase = -1;
      break;
    case 6:
      settings.kill = 0x0b;  // Ctrl+K: the terminal's own job comes first
      break;
    case 7:
      // Case 8 differs from this case only by echoNewline.
      settings.echo = false;
      break;
    case 8:
      settings.echo = false;
      settings.echoNewline = true;  // the line's end shown all the same
      break;
    case 9:  // a dumb terminal: printable text, blanks and CR alone
      settings.takesEscapes = false;
      settings.answersPositions = false;
      break;
    // Unlike case 9, escape sequences still work here; only the answers giving the cursor's
    // position are missing.
    case 10:
      settings.answersPositions = false;
      break;
    default:
      break;
  }
  return settings;
}

}  // namespace editor_keys
