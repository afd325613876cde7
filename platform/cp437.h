// Code page 437, the PC character set, for display and for typed input.
// Files and printer output carry the bytes themselves; only the terminal
// sees these translations.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode character that shows the code: box lines, blocks, arrows,
// the card suits and faces of codes 1-31, the accented letters, Greek and
// mathematical signs above 127. Code 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t code);

// The code whose glyph is the Unicode character, or -1 if none is. ASCII
// maps to itself.
int UnicodeToCp437(char32_t ch);

// The nearest plain ASCII character, for terminals without UTF-8: box lines
// become + - | =, blocks #, accented letters their base letter.
char Cp437ToAscii(uint8_t code);

// Appends the UTF-8 form of the character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace platform
