/*
 * Turns the bytes of a file into UTF-8. A byte order mark at the start decides the encoding and
 * overrides the name given; without one, the name is looked up in a table and Convert runs the
 * text through iconv. Bytes taken as UTF-8 are passed on unchecked, so faults in them are left for
 * later stages to find.
 */
#include "tool/text_encoding.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

namespace {

struct NamedEncoding {
  const char* name;
  const char* iconv_name;  // nullptr: UTF-8, taken as it stands
};

constexpr NamedEncoding kEncodings[] = {
    {"utf-8", nullptr},           {"utf8", nullptr},
    {"windows-1252", "CP1252"},   {"cp1252", "CP1252"},
    {"latin-1", "ISO-8859-1"},    {"latin1", "ISO-8859-1"},
    {"iso-8859-1", "ISO-8859-1"}, {"cp437", "CP437"},
    {"utf-16le", "UTF-16LE"},     {"utf-16be", "UTF-16BE"},
};

// Ignores case by lowering the given name, so the names in the table must be in lower case. The
// result points into that table and stays valid.
const NamedEncoding* FindEncoding(const std::string& name) {
  std::string lower;
  for (const char c : name) {
    lower.push_back(
        static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const NamedEncoding& e : kEncodings) {
    if (lower == e.name) return &e;
  }
  return nullptr;
}

// Converts; a fault is named by its byte in the file, which begins skip
// bytes before the text (its byte order mark).
bool Convert(std::string_view bytes, size_t skip, const char* from,
             std::string& utf8, std::string& error) {
  iconv_t cd = iconv_open("UTF-8", from);
  // iconv_open signals failure with -1 cast to its handle type, not with a null pointer.
  if (reinterpret_cast<intptr_t>(cd) == -1) {
    error = std::string("the C library cannot convert from ") + from;
    return false;
  }
  utf8.clear();
  // iconv wants a pointer to non-const input and moves it along, hence a copy of the view.
  std::string input(bytes);
  char* in = input.data();
  size_t in_left = input.size();
  char buffer[4096];
  bool converted = true;
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    const size_t done = iconv(cd, &in, &in_left, &out, &out_left);
    utf8.append(buffer, static_cast<size_t>(out - buffer));
    // E2BIG just means that the buffer is full: its content has been appended, and the next round
    // goes on from where in now points.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // Bytes count from 1 in the whole file. With a mark of 2 bytes, 10 bytes of text and 6 not
      // yet consumed: 2 + 10 - 6 + 1 = byte 7.
      error = "byte " + std::to_string(skip + input.size() - in_left + 1) +
              (errno == EINVAL ? " ends the file inside a character"
                               : " is not " + std::string(from));
      converted = false;
      break;
    }
  }
  iconv_close(cd);
  return converted;
}

}  // namespace

bool KnownEncoding(const std::string& name) {
  return FindEncoding(name) != nullptr;
}

bool DecodeToUtf8(std::string_view bytes, const std::string& encoding,
                  std::string& utf8, std::string& error) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    utf8 = bytes.substr(3);
    return true;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    return Convert(bytes.substr(2), 2, "UTF-16LE", utf8, error);
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    return Convert(bytes.substr(2), 2, "UTF-16BE", utf8, error);
  }
  const NamedEncoding* named =
      encoding.empty() ? nullptr : FindEncoding(encoding);
  // An unknown name ends up here too and is treated as UTF-8, so a caller that wants it refused
  // must ask KnownEncoding first.
  if (named == nullptr || named->iconv_name == nullptr) {
    utf8 = bytes;
    return true;
  }
  return Convert(bytes, 0, named->iconv_name, utf8, error);
}
