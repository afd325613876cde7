/*
 * Turns input bytes into UTF-8, either at once or piece by piece. Start settles the encoding and
 * opens an iconv descriptor unless the bytes are to pass as they stand, Feed converts, and Finish
 * reports a character left incomplete. Between calls the decoder keeps the bytes of a cut
 * character and the count of input bytes before them, so a fault is named by its place in the
 * whole input.
 */
#include "tool/contacts/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/cp437.h"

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

// The name is lowered and then matched whole, so "UTF-8" finds "utf-8". An empty or unknown name
// gives nullptr.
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

}  // namespace

bool KnownEncoding(const std::string& name) {
  return FindEncoding(name) != nullptr;
}

bool StartIsUtf8(std::string_view bytes) {
  // The window bounds only where a character starts. Decoding sees all of bytes, so a character
  // starting at offset 65535 can still take its 3 further bytes.
  const size_t window = std::min(bytes.size(), kGuessWindowBytes);
  size_t i = 0;
  while (i < window) {
    char32_t ch = 0;
    if (!platform::DecodeUtf8(bytes, i, ch)) return false;
  }
  return true;
}

bool DecodeToUtf8(std::string_view bytes, const std::string& encoding,
                  std::string& utf8, std::string& error) {
  TextDecoder decoder;
  size_t skip = 0;
  utf8.clear();
  return decoder.Start(bytes, encoding, skip, error) &&
         decoder.Feed(bytes.substr(skip), utf8, error) && decoder.Finish(error);
}

TextDecoder::~TextDecoder() {
  if (cd_ != nullptr) iconv_close(static_cast<iconv_t>(cd_));
}

bool TextDecoder::Start(std::string_view first, const std::string& encoding,
                        size_t& skip, std::string& error) {
  skip = 0;
  const char* from = nullptr;
  // The marks are tested before the name, which is why a mark wins. This one leaves from null, so
  // the rest passes through without iconv.
  if (first.substr(0, 3) == "\xEF\xBB\xBF") {
    skip = 3;
  } else if (first.substr(0, 2) == "\xFF\xFE") {
    skip = 2;
    from = "UTF-16LE";
  } else if (first.substr(0, 2) == "\xFE\xFF") {
    skip = 2;
    from = "UTF-16BE";
  } else if (const NamedEncoding* named =
                 encoding.empty() ? nullptr : FindEncoding(encoding)) {
    from = named->iconv_name;
  } else if (encoding.empty() && !StartIsUtf8(first)) {
    from = "CP1252";
    guessed_ = "Windows-1252";
  }
  offset_ = skip;
  held_.clear();
  if (from == nullptr) return true;
  iconv_t cd = iconv_open("UTF-8", from);
  // iconv_open reports failure as -1, not null. cd_ is set only after this test, so the destructor
  // never closes a failed descriptor.
  if (reinterpret_cast<intptr_t>(cd) == -1) {
    error = std::string("the C library cannot convert from ") + from;
    return false;
  }
  cd_ = cd;
  from_ = from;
  return true;
}

bool TextDecoder::Feed(std::string_view bytes, std::string& utf8,
                       std::string& error) {
  if (cd_ == nullptr) {
    utf8.append(bytes);
    offset_ += bytes.size();
    return true;
  }
  std::string input = held_;
  input.append(bytes);
  held_.clear();
  char* in = input.data();
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    const size_t done =
        iconv(static_cast<iconv_t>(cd_), &in, &in_left, &out, &out_left);
    utf8.append(buffer, static_cast<size_t>(out - buffer));
    // Either all input is used up, which ends the loop, or the buffer is full and the next round
    // goes on from in.
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // offset_ is the place of the first byte of input, held bytes included. With offset_ 4, 3
    // bytes of input and 1 left, at is 6 and a fault there is reported as byte 7.
    const uint64_t at = offset_ + (input.size() - in_left);
    if (errno == EINVAL) {
      // A character that the next piece completes.
      held_.assign(in, in_left);
      offset_ = at;
      return true;
    }
    if (guessed_ != nullptr && errno == EILSEQ) {
      // Handed on as it is: the text it stands in is refused.
      utf8.push_back(*in);
      ++in;
      --in_left;
      continue;
    }
    error = "byte " + std::to_string(at + 1) + " is not " + from_;
    return false;
  }
  offset_ += input.size();
  return true;
}

bool TextDecoder::Finish(std::string& error) {
  if (held_.empty()) return true;
  error = "byte " + std::to_string(offset_ + 1) +
          " ends the file inside a character";
  return false;
}
