// Letters code page 437 lacks, brought to the nearest it has: a double
// acute to the diaeresis where the letter with it exists (ő to ö, ű to ü),
// else a mark it has (ấ to â), else the base letter (ł to l, ą to a), and
// typographic signs to their plain forms (curly quotes, dashes, the
// ellipsis, €).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Transliteration {
  std::string text;     // UTF-8, each replaced character in its new form
  size_t replaced = 0;  // characters replaced
  char32_t first = 0;   // the first character replaced
  size_t first_at = 0;  // its character number, 1-based
};

// Replaces each character of the UTF-8 text that code page 437 lacks and
// that has a nearer form. Other characters, and bytes that are not UTF-8,
// stay as they are (the conversion to code page 437 refuses them).
Transliteration TransliterateForCp437(std::string_view utf8);

// The code page 437 text with each letter that has a mark (é, Ä, ñ) as
// its base letter; other bytes as they are.
std::string BaseLettersOfCp437(std::string_view cp437);
