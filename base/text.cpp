/*
 * Stateless helpers that pad decimal numbers and upper-case a copy of a text.
 */
#include "base/text.h"

std::string IntToText(uint32_t value, int width, char fill) {
  std::string digits = std::to_string(value);
  // Compared as signed, so a zero or negative width adds no fill.
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), fill);
  }
  return digits;
}

uint32_t NotNegative(int32_t value) {
  return value < 0 ? 0 : static_cast<uint32_t>(value);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // The plain range test ignores the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}
