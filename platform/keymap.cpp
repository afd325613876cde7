/*
 * Turns a character code into the key of a US keyboard that types it. ScanCodeOf settles the
 * special control codes by cases and searches the row table for the rest. KeyOfChar pairs its
 * result with the character; AltKeyOf gives code 0 with a scan code, or falls back on KeyOfChar.
 */
#include "platform/keymap.h"

#include <cstring>

namespace platform {
namespace {

// Each row: the keys of one scan code in order, unshifted then shifted.
struct KeyRow {
  uint8_t scan;
  const char* chars;
};

constexpr KeyRow kRows[] = {
    {0x02, "1!"}, {0x03, "2@"},  {0x04, "3#"}, {0x05, "4$"}, {0x06, "5%"},
    {0x07, "6^"}, {0x08, "7&"},  {0x09, "8*"}, {0x0A, "9("}, {0x0B, "0)"},
    {0x0C, "-_"}, {0x0D, "=+"},  {0x10, "qQ"}, {0x11, "wW"}, {0x12, "eE"},
    {0x13, "rR"}, {0x14, "tT"},  {0x15, "yY"}, {0x16, "uU"}, {0x17, "iI"},
    {0x18, "oO"}, {0x19, "pP"},  {0x1A, "[{"}, {0x1B, "]}"}, {0x1E, "aA"},
    {0x1F, "sS"}, {0x20, "dD"},  {0x21, "fF"}, {0x22, "gG"}, {0x23, "hH"},
    {0x24, "jJ"}, {0x25, "kK"},  {0x26, "lL"}, {0x27, ";:"}, {0x28, "'\""},
    {0x29, "`~"}, {0x2B, "\\|"}, {0x2C, "zZ"}, {0x2D, "xX"}, {0x2E, "cC"},
    {0x2F, "vV"}, {0x30, "bB"},  {0x31, "nN"}, {0x32, "mM"}, {0x33, ",<"},
    {0x34, ".>"}, {0x35, "/?"},  {0x39, " "},
};

uint8_t PrintableScan(uint8_t ch) {
  for (const KeyRow& row : kRows) {
    // strchr also matches the ending NUL, so 0 would find the first row; ScanCodeOf returns before
    // that.
    if (std::strchr(row.chars, ch) != nullptr) return row.scan;
  }
  return 0;
}

}  // namespace

uint8_t ScanCodeOf(uint8_t ch) {
  switch (ch) {
    case 0:
      return 0;
    case 8:
    case 127:
      return scan::kBackspace;
    case 9:
      return scan::kTab;
    case 10:
    case 13:
      return scan::kEnter;
    case 27:
      return scan::kEsc;
    case 28:
      return 0x2B;  // Ctrl-Backslash
    case 29:
      return 0x1B;  // Ctrl-]
    // The letter rule below would turn 30 into '~', which is on another key.
    case 30:
      return 0x07;  // Ctrl-^ (the 6 key)
    case 31:
      return 0x0C;  // Ctrl-_ (the minus key)
    default:
      break;
  }
  // Ctrl-A is 1 and becomes 'a', scan code 0x1E.
  if (ch < 32) return PrintableScan(static_cast<uint8_t>(ch + 'a' - 1));
  if (ch < 127) return PrintableScan(ch);
  return 0;
}

Key KeyOfChar(uint8_t ch) {
  if (ch == 127) ch = 8;
  return Key{ch, ScanCodeOf(ch)};
}

Key AltKeyOf(uint8_t ch) {
  if (ch >= '1' && ch <= '9') {
    return Key{0, static_cast<uint8_t>(scan::kF1 + (ch - '1'))};
  }
  if (ch == '0') return Key{0, scan::kF10};
  if (ch == '-') return Key{0, 0x82};
  if (ch == '=') return Key{0, 0x83};
  const uint8_t s = ScanCodeOf(ch);
  // Enter, Tab and the like have a scan code but stay plain keys under Alt.
  if (s == 0 || ch < 32 || ch >= 127) return KeyOfChar(ch);
  return Key{0, s};
}

}  // namespace platform
