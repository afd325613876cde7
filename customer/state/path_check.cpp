/*
 * Scans a directory or file name byte by byte and stops at the first one not allowed; only the
 * backslash rule depends on the kind of part.
 */
#include "customer/state/path_check.h"

#include <cstdint>

namespace {

bool ForbiddenEverywhere(uint8_t c) {
  // The unsigned type matters here: as negative signed chars, bytes above 127 would pass this
  // test.
  if (c <= 32) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

int FindBadPathChar(std::string_view text, PathPart part) {
  const bool name_mode = part == PathPart::kName;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    const int position = static_cast<int>(i) + 1;
    if (ForbiddenEverywhere(c)) return position;
    if (c == '\\') {
      if (name_mode) return position;
      if (i > 0 && text[i - 1] == '\\') return position;
    }
  }
  return 0;
}
