// The US PC keyboard: which physical key (scan code) types a character.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace platform {

// The scan code of the key that types the character on a US keyboard, with
// or without Shift or Ctrl (Ctrl-A is the A key, 8 Backspace, 13 Enter,
// 27 Esc). Characters no single key types (above 127, NUL) give 0.
uint8_t ScanCodeOf(uint8_t ch);

// The key as typed: the character with its scan code; 127 (the DEL code
// many terminals send for Backspace) becomes Backspace, 8.
Key KeyOfChar(uint8_t ch);

// The key pressed together with Alt: Alt+1..9, 0 give F1..F10, Alt+letter
// and other keys give code 0 and the key's scan code (Alt+- and Alt+= have
// their own codes). A character no key types gives ch unchanged.
Key AltKeyOf(uint8_t ch);

}  // namespace platform
