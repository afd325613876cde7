// The bytes of an input file as UTF-8 text. A byte order mark says the
// encoding (UTF-8, UTF-16 LE or BE) and is dropped; otherwise the file is
// in the encoding named, UTF-8 when none is. Conversions go through the C
// library's iconv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The encodings that may be named: "utf-8", "windows-1252" (also "cp1252"),
// "latin-1" (also "iso-8859-1"), "cp437", "utf-16le", "utf-16be"; any case.
bool KnownEncoding(const std::string& name);

// Converts; encoding empty: by the byte order mark, else UTF-8 as it
// stands (a byte order mark wins over a named encoding). False with a
// one-line reason when the bytes are not of that encoding (the byte
// offset named).
bool DecodeToUtf8(std::string_view bytes, const std::string& encoding,
                  std::string& utf8, std::string& error);

// The same conversion for text that comes in pieces (a file read in
// blocks): Start with the input's first bytes, then Feed each piece, then
// Finish. Faults name the byte by its place in the whole input.
class TextDecoder {
 public:
  TextDecoder() = default;
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  ~TextDecoder();

  // Picks the encoding from first (at least its first 3 bytes, unless the
  // input is shorter: a byte order mark) or the name; skip receives the
  // length of the byte order mark, which the caller leaves out of Feed.
  // False when the C library cannot convert from it.
  bool Start(std::string_view first, const std::string& encoding, size_t& skip,
             std::string& error);
  // Appends the UTF-8 of the bytes; a character cut at their end waits for
  // the next piece. False with a one-line reason.
  bool Feed(std::string_view bytes, std::string& utf8, std::string& error);
  // False when the input ended inside a character.
  bool Finish(std::string& error);

 private:
  void* cd_ = nullptr;          // the iconv descriptor; null: UTF-8 as it is
  const char* from_ = nullptr;  // its encoding's name
  std::string held_;            // the start of a character cut at a piece end
  uint64_t offset_ = 0;         // input bytes before held_
};
