// Code page 437, the PC character set, for display and for typed input.
// Files and printer output carry the bytes themselves; only the terminal
// sees these translations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Decodes the UTF-8 character at text[i] (i < text.size()) into ch and
// advances i past it; false, i unchanged, for a malformed, overlong or
// surrogate sequence.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& ch);

// Text of code page 437 bytes as UTF-8, each byte by its glyph; the same
// appended to out.
std::string Cp437ToUtf8(std::string_view text);
void AppendCp437AsUtf8(std::string& out, std::string_view text);

// UTF-8 text to code page 437. A control character (C0, DEL, C1) is
// refused, and so is a character whose code would be one of the codes
// 1 to 31: the fields of a record never hold control bytes.
enum class Utf8Fault {
  kNone,
  kNotUtf8,       // a byte sequence that is not UTF-8
  kControl,       // a control character
  kNoEquivalent,  // a character code page 437 does not have
};
struct Utf8Conversion {
  std::string text;  // the code page 437 bytes (up to the fault)
  Utf8Fault fault = Utf8Fault::kNone;
  char32_t character = 0;  // the refused character
  size_t position = 0;     // its character number, 1-based
};
Utf8Conversion Utf8ToCp437(std::string_view utf8);

}  // namespace platform
