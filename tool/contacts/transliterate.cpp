/*
 * Replaces characters that code page 437 lacks by ones it has, and reduces accented code page 437
 * letters to plain ones. The two functions take different inputs: TransliterateForCp437 reads
 * UTF-8 and returns UTF-8, while BaseLettersOfCp437 works on bytes already in the code page. The
 * first walks the text character by character and looks up those without a place in the code page
 * in a sorted table. Characters without an entry there stay as they are, so its result can still
 * hold some that the code page lacks.
 */
#include "tool/contacts/transliterate.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace {

// One entry of the table. Characters that the code page has, such as U+00C7, need none, because
// the table is asked only about those it lacks.
struct Replacement {
  // The search key: entries must rise by this value, since ReplacementOf searches by halves. An
  // entry put in out of order could be missed, or hide others.
  char32_t from;
  // As much of the letter is kept as the code page allows. U+1EA5, a small a with circumflex and
  // acute, becomes the small a with circumflex, which the code page has; its capital U+1EA4
  // becomes a plain A, because the capital with circumflex is not there. The text may be longer
  // than one character, as in "EUR" for U+20AC.
  const char* to;  // UTF-8, every character one that code page 437 has
};

// Made from the Unicode decompositions of Latin-1, Latin Extended-A and B,
// Latin Extended Additional and the general punctuation, by the rules
// above; letters without a decomposition (ł, ø, đ, þ, œ) by hand. Sorted.
constexpr Replacement kReplacements[] = {
    {0x00A4, "$"},        {0x00A6, "|"},        {0x00A8, "\""},
    {0x00A9, "(C)"},      {0x00AE, "(R)"},      {0x00AF, "-"},
    {0x00B3, "3"},        {0x00B4, "'"},        {0x00B8, ","},
    {0x00B9, "1"},        {0x00BE, "3/4"},      {0x00C0, "A"},
    {0x00C1, "A"},        {0x00C2, "A"},        {0x00C3, "A"},
    {0x00C8, "E"},        {0x00CA, "E"},        {0x00CB, "E"},
    {0x00CC, "I"},        {0x00CD, "I"},        {0x00CE, "I"},
    {0x00CF, "I"},        {0x00D0, "D"},        {0x00D2, "O"},
    {0x00D3, "O"},        {0x00D4, "O"},        {0x00D5, "O"},
    {0x00D7, "x"},        {0x00D8, "O"},        {0x00D9, "U"},
    {0x00DA, "U"},        {0x00DB, "U"},        {0x00DD, "Y"},
    {0x00DE, "Th"},       {0x00E3, "a"},        {0x00F0, "d"},
    {0x00F5, "o"},        {0x00F8, "o"},        {0x00FD, "y"},
    {0x00FE, "th"},       {0x0100, "A"},        {0x0101, "a"},
    {0x0102, "A"},        {0x0103, "a"},        {0x0104, "A"},
    {0x0105, "a"},        {0x0106, "C"},        {0x0107, "c"},
    {0x0108, "C"},        {0x0109, "c"},        {0x010A, "C"},
    {0x010B, "c"},        {0x010C, "C"},        {0x010D, "c"},
    {0x010E, "D"},        {0x010F, "d"},        {0x0110, "D"},
    {0x0111, "d"},        {0x0112, "E"},        {0x0113, "e"},
    {0x0114, "E"},        {0x0115, "e"},        {0x0116, "E"},
    {0x0117, "e"},        {0x0118, "E"},        {0x0119, "e"},
    {0x011A, "E"},        {0x011B, "e"},        {0x011C, "G"},
    {0x011D, "g"},        {0x011E, "G"},        {0x011F, "g"},
    {0x0120, "G"},        {0x0121, "g"},        {0x0122, "G"},
    {0x0123, "g"},        {0x0124, "H"},        {0x0125, "h"},
    {0x0126, "H"},        {0x0127, "h"},        {0x0128, "I"},
    {0x0129, "i"},        {0x012A, "I"},        {0x012B, "i"},
    {0x012C, "I"},        {0x012D, "i"},        {0x012E, "I"},
    {0x012F, "i"},        {0x0130, "I"},        {0x0131, "i"},
    {0x0132, "IJ"},       {0x0133, "ij"},       {0x0134, "J"},
    {0x0135, "j"},        {0x0136, "K"},        {0x0137, "k"},
    {0x0138, "k"},        {0x0139, "L"},        {0x013A, "l"},
    {0x013B, "L"},        {0x013C, "l"},        {0x013D, "L"},
    {0x013E, "l"},        {0x013F, "L"},        {0x0140, "l"},
    {0x0141, "L"},        {0x0142, "l"},        {0x0143, "N"},
    {0x0144, "n"},        {0x0145, "N"},        {0x0146, "n"},
    {0x0147, "N"},        {0x0148, "n"},        {0x0149, "'n"},
    {0x014A, "N"},        {0x014B, "n"},        {0x014C, "O"},
    {0x014D, "o"},        {0x014E, "O"},        {0x014F, "o"},
    {0x0150, "\xc3\x96"}, {0x0151, "\xc3\xb6"}, {0x0152, "OE"},
    {0x0153, "oe"},       {0x0154, "R"},        {0x0155, "r"},
    {0x0156, "R"},        {0x0157, "r"},        {0x0158, "R"},
    {0x0159, "r"},        {0x015A, "S"},        {0x015B, "s"},
    {0x015C, "S"},        {0x015D, "s"},        {0x015E, "S"},
    {0x015F, "s"},        {0x0160, "S"},        {0x0161, "s"},
    {0x0162, "T"},        {0x0163, "t"},        {0x0164, "T"},
    {0x0165, "t"},        {0x0166, "T"},        {0x0167, "t"},
    {0x0168, "U"},        {0x0169, "u"},        {0x016A, "U"},
    {0x016B, "u"},        {0x016C, "U"},        {0x016D, "u"},
    {0x016E, "U"},        {0x016F, "u"},        {0x0170, "\xc3\x9c"},
    {0x0171, "\xc3\xbc"}, {0x0172, "U"},        {0x0173, "u"},
    {0x0174, "W"},        {0x0175, "w"},        {0x0176, "Y"},
    {0x0177, "y"},        {0x0178, "Y"},        {0x0179, "Z"},
    {0x017A, "z"},        {0x017B, "Z"},        {0x017C, "z"},
    {0x017D, "Z"},        {0x017E, "z"},        {0x017F, "s"},
    {0x0180, "b"},        {0x0181, "B"},        {0x0189, "D"},
    {0x018A, "D"},        {0x0197, "I"},        {0x019A, "l"},
    {0x01A0, "O"},        {0x01A1, "o"},        {0x01AF, "U"},
    {0x01B0, "u"},        {0x01B5, "Z"},        {0x01B6, "z"},
    {0x01C4, "DZ"},       {0x01C5, "Dz"},       {0x01C6, "dz"},
    {0x01C7, "LJ"},       {0x01C8, "Lj"},       {0x01C9, "lj"},
    {0x01CA, "NJ"},       {0x01CB, "Nj"},       {0x01CC, "nj"},
    {0x01CD, "A"},        {0x01CE, "a"},        {0x01CF, "I"},
    {0x01D0, "i"},        {0x01D1, "O"},        {0x01D2, "o"},
    {0x01D3, "U"},        {0x01D4, "u"},        {0x01D5, "\xc3\x9c"},
    {0x01D6, "\xc3\xbc"}, {0x01D7, "\xc3\x9c"}, {0x01D8, "\xc3\xbc"},
    {0x01D9, "\xc3\x9c"}, {0x01DA, "\xc3\xbc"}, {0x01DB, "\xc3\x9c"},
    {0x01DC, "\xc3\xbc"}, {0x01DE, "\xc3\x84"}, {0x01DF, "\xc3\xa4"},
    {0x01E0, "A"},        {0x01E1, "a"},        {0x01E2, "\xc3\x86"},
    {0x01E3, "\xc3\xa6"}, {0x01E6, "G"},        {0x01E7, "g"},
    {0x01E8, "K"},        {0x01E9, "k"},        {0x01EA, "O"},
    {0x01EB, "o"},        {0x01EC, "O"},        {0x01ED, "o"},
    {0x01F0, "j"},        {0x01F1, "DZ"},       {0x01F2, "Dz"},
    {0x01F3, "dz"},       {0x01F4, "G"},        {0x01F5, "g"},
    {0x01F8, "N"},        {0x01F9, "n"},        {0x01FA, "\xc3\x85"},
    {0x01FB, "\xc3\xa5"}, {0x01FC, "\xc3\x86"}, {0x01FD, "\xc3\xa6"},
    {0x0200, "A"},        {0x0201, "a"},        {0x0202, "A"},
    {0x0203, "a"},        {0x0204, "E"},        {0x0205, "e"},
    {0x0206, "E"},        {0x0207, "e"},        {0x0208, "I"},
    {0x0209, "i"},        {0x020A, "I"},        {0x020B, "i"},
    {0x020C, "O"},        {0x020D, "o"},        {0x020E, "O"},
    {0x020F, "o"},        {0x0210, "R"},        {0x0211, "r"},
    {0x0212, "R"},        {0x0213, "r"},        {0x0214, "U"},
    {0x0215, "u"},        {0x0216, "U"},        {0x0217, "u"},
    {0x0218, "S"},        {0x0219, "s"},        {0x021A, "T"},
    {0x021B, "t"},        {0x021E, "H"},        {0x021F, "h"},
    {0x0226, "A"},        {0x0227, "a"},        {0x0228, "E"},
    {0x0229, "e"},        {0x022A, "\xc3\x96"}, {0x022B, "\xc3\xb6"},
    {0x022C, "O"},        {0x022D, "o"},        {0x022E, "O"},
    {0x022F, "o"},        {0x0230, "O"},        {0x0231, "o"},
    {0x0232, "Y"},        {0x0233, "y"},        {0x0243, "B"},
    {0x0246, "E"},        {0x0247, "e"},        {0x1E00, "A"},
    {0x1E01, "a"},        {0x1E02, "B"},        {0x1E03, "b"},
    {0x1E04, "B"},        {0x1E05, "b"},        {0x1E06, "B"},
    {0x1E07, "b"},        {0x1E08, "\xc3\x87"}, {0x1E09, "\xc3\xa7"},
    {0x1E0A, "D"},        {0x1E0B, "d"},        {0x1E0C, "D"},
    {0x1E0D, "d"},        {0x1E0E, "D"},        {0x1E0F, "d"},
    {0x1E10, "D"},        {0x1E11, "d"},        {0x1E12, "D"},
    {0x1E13, "d"},        {0x1E14, "E"},        {0x1E15, "\xc3\xa8"},
    {0x1E16, "\xc3\x89"}, {0x1E17, "\xc3\xa9"}, {0x1E18, "E"},
    {0x1E19, "e"},        {0x1E1A, "E"},        {0x1E1B, "e"},
    {0x1E1C, "E"},        {0x1E1D, "e"},        {0x1E1E, "F"},
    {0x1E1F, "f"},        {0x1E20, "G"},        {0x1E21, "g"},
    {0x1E22, "H"},        {0x1E23, "h"},        {0x1E24, "H"},
    {0x1E25, "h"},        {0x1E26, "H"},        {0x1E27, "h"},
    {0x1E28, "H"},        {0x1E29, "h"},        {0x1E2A, "H"},
    {0x1E2B, "h"},        {0x1E2C, "I"},        {0x1E2D, "i"},
    {0x1E2E, "I"},        {0x1E2F, "\xc3\xaf"}, {0x1E30, "K"},
    {0x1E31, "k"},        {0x1E32, "K"},        {0x1E33, "k"},
    {0x1E34, "K"},        {0x1E35, "k"},        {0x1E36, "L"},
    {0x1E37, "l"},        {0x1E38, "L"},        {0x1E39, "l"},
    {0x1E3A, "L"},        {0x1E3B, "l"},        {0x1E3C, "L"},
    {0x1E3D, "l"},        {0x1E3E, "M"},        {0x1E3F, "m"},
    {0x1E40, "M"},        {0x1E41, "m"},        {0x1E42, "M"},
    {0x1E43, "m"},        {0x1E44, "N"},        {0x1E45, "n"},
    {0x1E46, "N"},        {0x1E47, "n"},        {0x1E48, "N"},
    {0x1E49, "n"},        {0x1E4A, "N"},        {0x1E4B, "n"},
    {0x1E4C, "O"},        {0x1E4D, "\xc3\xb3"}, {0x1E4E, "\xc3\x96"},
    {0x1E4F, "\xc3\xb6"}, {0x1E50, "O"},        {0x1E51, "\xc3\xb2"},
    {0x1E52, "O"},        {0x1E53, "\xc3\xb3"}, {0x1E54, "P"},
    {0x1E55, "p"},        {0x1E56, "P"},        {0x1E57, "p"},
    {0x1E58, "R"},        {0x1E59, "r"},        {0x1E5A, "R"},
    {0x1E5B, "r"},        {0x1E5C, "R"},        {0x1E5D, "r"},
    {0x1E5E, "R"},        {0x1E5F, "r"},        {0x1E60, "S"},
    {0x1E61, "s"},        {0x1E62, "S"},        {0x1E63, "s"},
    {0x1E64, "S"},        {0x1E65, "s"},        {0x1E66, "S"},
    {0x1E67, "s"},        {0x1E68, "S"},        {0x1E69, "s"},
    {0x1E6A, "T"},        {0x1E6B, "t"},        {0x1E6C, "T"},
    {0x1E6D, "t"},        {0x1E6E, "T"},        {0x1E6F, "t"},
    {0x1E70, "T"},        {0x1E71, "t"},        {0x1E72, "U"},
    {0x1E73, "u"},        {0x1E74, "U"},        {0x1E75, "u"},
    {0x1E76, "U"},        {0x1E77, "u"},        {0x1E78, "U"},
    {0x1E79, "\xc3\xba"}, {0x1E7A, "\xc3\x9c"}, {0x1E7B, "\xc3\xbc"},
    {0x1E7C, "V"},        {0x1E7D, "v"},        {0x1E7E, "V"},
    {0x1E7F, "v"},        {0x1E80, "W"},        {0x1E81, "w"},
    {0x1E82, "W"},        {0x1E83, "w"},        {0x1E84, "W"},
    {0x1E85, "w"},        {0x1E86, "W"},        {0x1E87, "w"},
    {0x1E88, "W"},        {0x1E89, "w"},        {0x1E8A, "X"},
    {0x1E8B, "x"},        {0x1E8C, "X"},        {0x1E8D, "x"},
    {0x1E8E, "Y"},        {0x1E8F, "y"},        {0x1E90, "Z"},
    {0x1E91, "z"},        {0x1E92, "Z"},        {0x1E93, "z"},
    {0x1E94, "Z"},        {0x1E95, "z"},        {0x1E96, "h"},
    {0x1E97, "t"},        {0x1E98, "w"},        {0x1E99, "y"},
    {0x1E9E, "SS"},       {0x1EA0, "A"},        {0x1EA1, "a"},
    {0x1EA2, "A"},        {0x1EA3, "a"},        {0x1EA4, "A"},
    {0x1EA5, "\xc3\xa2"}, {0x1EA6, "A"},        {0x1EA7, "\xc3\xa2"},
    {0x1EA8, "A"},        {0x1EA9, "\xc3\xa2"}, {0x1EAA, "A"},
    {0x1EAB, "\xc3\xa2"}, {0x1EAC, "A"},        {0x1EAD, "\xc3\xa2"},
    {0x1EAE, "A"},        {0x1EAF, "\xc3\xa1"}, {0x1EB0, "A"},
    {0x1EB1, "\xc3\xa0"}, {0x1EB2, "A"},        {0x1EB3, "a"},
    {0x1EB4, "A"},        {0x1EB5, "a"},        {0x1EB6, "A"},
    {0x1EB7, "a"},        {0x1EB8, "E"},        {0x1EB9, "e"},
    {0x1EBA, "E"},        {0x1EBB, "e"},        {0x1EBC, "E"},
    {0x1EBD, "e"},        {0x1EBE, "\xc3\x89"}, {0x1EBF, "\xc3\xaa"},
    {0x1EC0, "E"},        {0x1EC1, "\xc3\xaa"}, {0x1EC2, "E"},
    {0x1EC3, "\xc3\xaa"}, {0x1EC4, "E"},        {0x1EC5, "\xc3\xaa"},
    {0x1EC6, "E"},        {0x1EC7, "\xc3\xaa"}, {0x1EC8, "I"},
    {0x1EC9, "i"},        {0x1ECA, "I"},        {0x1ECB, "i"},
    {0x1ECC, "O"},        {0x1ECD, "o"},        {0x1ECE, "O"},
    {0x1ECF, "o"},        {0x1ED0, "O"},        {0x1ED1, "\xc3\xb4"},
    {0x1ED2, "O"},        {0x1ED3, "\xc3\xb4"}, {0x1ED4, "O"},
    {0x1ED5, "\xc3\xb4"}, {0x1ED6, "O"},        {0x1ED7, "\xc3\xb4"},
    {0x1ED8, "O"},        {0x1ED9, "\xc3\xb4"}, {0x1EDA, "O"},
    {0x1EDB, "\xc3\xb3"}, {0x1EDC, "O"},        {0x1EDD, "\xc3\xb2"},
    {0x1EDE, "O"},        {0x1EDF, "o"},        {0x1EE0, "O"},
    {0x1EE1, "o"},        {0x1EE2, "O"},        {0x1EE3, "o"},
    {0x1EE4, "U"},        {0x1EE5, "u"},        {0x1EE6, "U"},
    {0x1EE7, "u"},        {0x1EE8, "U"},        {0x1EE9, "\xc3\xba"},
    {0x1EEA, "U"},        {0x1EEB, "\xc3\xb9"}, {0x1EEC, "U"},
    {0x1EED, "u"},        {0x1EEE, "U"},        {0x1EEF, "u"},
    {0x1EF0, "U"},        {0x1EF1, "u"},        {0x1EF2, "Y"},
    {0x1EF3, "y"},        {0x1EF4, "Y"},        {0x1EF5, "y"},
    {0x1EF6, "Y"},        {0x1EF7, "y"},        {0x1EF8, "Y"},
    {0x1EF9, "y"},        {0x2002, " "},        {0x2003, " "},
    {0x2007, " "},        {0x2008, " "},        {0x2009, " "},
    {0x200A, " "},        {0x2010, "-"},        {0x2011, "-"},
    {0x2012, "-"},        {0x2013, "-"},        {0x2014, "-"},
    {0x2015, "-"},        {0x2018, "'"},        {0x2019, "'"},
    {0x201A, "'"},        {0x201B, "'"},        {0x201C, "\""},
    {0x201D, "\""},       {0x201E, "\""},       {0x201F, "\""},
    {0x2026, "..."},      {0x202F, " "},        {0x2032, "'"},
    {0x2033, "\""},       {0x2039, "<"},        {0x203A, ">"},
    {0x2044, "/"},        {0x20AC, "EUR"},      {0x2122, "TM"},
    {0x212B, "\xc3\x85"}, {0x2212, "-"},
};

// Finds the entry by binary search and returns its text, or nullptr when there is none. The
// pointer is to a string literal, so it stays valid and is not to be freed.
const char* ReplacementOf(char32_t ch) {
  const auto* end = std::end(kReplacements);
  const auto* found = std::lower_bound(
      std::begin(kReplacements), end, ch,
      [](const Replacement& r, char32_t c) { return r.from < c; });
  // lower_bound gives the first entry not below ch, which need not be ch: U+00A5 lands on the
  // entry for U+00A6 and gives nullptr. Beyond the last entry, U+2212, it gives end, which must be
  // ruled out before found is read.
  return found != end && found->from == ch ? found->to : nullptr;
}

}  // namespace

// Builds a new text and notes how many characters were replaced, and which came first and where.
// For "Café – 5 €" the é stays, the dash becomes "-" and the euro sign "EUR": the text is "Café -
// 5 EUR", replaced is 2, first is U+2013 and first_at is 6.
Transliteration TransliterateForCp437(std::string_view utf8) {
  Transliteration result;
  // A first estimate, not a bound: U+00A9 takes 2 bytes in UTF-8 and its replacement "(C)" takes
  // 3, so the text can outgrow it.
  result.text.reserve(utf8.size());
  size_t i = 0;
  // Counts characters from 1, while i and start count bytes from 0. In the example above the dash
  // is character 6 but starts at byte offset 6 only because the é before it takes two bytes.
  size_t number = 0;
  while (i < utf8.size()) {
    ++number;
    const size_t start = i;
    char32_t ch = 0;
    if (!platform::DecodeUtf8(utf8, i, ch)) {
      // From the first malformed byte on, the rest is copied as it stands, that byte included, so
      // the fault stays visible to whoever decodes the text next. Nothing after it is replaced: a
      // euro sign, a stray \x81 and another euro sign give "EUR", the stray byte and the second
      // sign unchanged.
      result.text.append(utf8.substr(start));
      break;
    }
    // ASCII passes without a lookup, control characters such as tab included. For the rest, a code
    // below 0x20 counts as having no place in the code page, and only then is the table asked.
    const char* to = ch >= 0x80 && platform::UnicodeToCp437(ch) < 0x20
                         ? ReplacementOf(ch)
                         : nullptr;
    // Reached both for characters that need no replacement and for those the table does not know.
    // The bytes are copied from the input, not encoded again, and neither kind is counted.
    if (to == nullptr) {
      result.text.append(utf8.substr(start, i - start));
      continue;
    }
    // replaced is still 0 only at the first replacement, so later ones leave first and first_at
    // alone.
    if (result.replaced == 0) {
      result.first = ch;
      result.first_at = number;
    }
    ++result.replaced;
    // The replacement is not checked against the code page again, so an entry has to hold only
    // characters that are in it.
    result.text.append(to);
  }
  return result;
}

// Works byte for byte, so the result has the length of the input and each letter keeps its
// position. The input must already be in code page 437: in UTF-8 an é is the two bytes C3 A9,
// which would be taken for two separate characters.
std::string BaseLettersOfCp437(std::string_view cp437) {
  std::string base(cp437);
  for (char& c : base) {
    // Where char is signed, the byte 0x82 reads as -126 and would pass for ASCII in the test
    // below; the cast keeps it at 130.
    const auto code = static_cast<uint8_t>(c);
    if (code < 0x80) continue;
    const char plain = platform::Cp437ToAscii(code);
    // Only a plain letter is taken over. Whatever else Cp437ToAscii gives for a byte, such as a
    // sign or a digit, is dropped and the byte stays, so symbols are not turned into other
    // characters. The ranges are spelled out so that the locale has no say in what a letter is.
    if ((plain >= 'A' && plain <= 'Z') || (plain >= 'a' && plain <= 'z')) {
      c = plain;
    }
  }
  return base;
}
