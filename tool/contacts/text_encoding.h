// The bytes of an input file as UTF-8 text. A byte order mark says the
// encoding (UTF-8, UTF-16 LE or BE) and is dropped; otherwise the file is
// in the encoding named; when none is, UTF-8, unless its first
// kGuessWindowBytes are not UTF-8: then Windows-1252, what spreadsheets on
// Windows write. Conversions go through the C library's iconv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The encodings that may be named: "utf-8", "windows-1252" (also "cp1252"),
// "latin-1" (also "iso-8859-1"), "cp437", "utf-16le", "utf-16be"; any case.
bool KnownEncoding(const std::string& name);

// How much of the start of an input without a byte order mark or a named
// encoding tells UTF-8 from Windows-1252.
constexpr size_t kGuessWindowBytes = 65536;

// Whether every character that starts in the first kGuessWindowBytes of
// bytes is UTF-8; bytes holds the input's start and the 3 bytes past the
// window where the input has them (a character the window cuts).
bool StartIsUtf8(std::string_view bytes);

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

  // Picks the encoding from first (a byte order mark; with no encoding
  // named, the first kGuessWindowBytes and 3 more, unless the input is
  // shorter) or the name; skip receives the length of the byte order mark,
  // which the caller leaves out of Feed. False when the C library cannot
  // convert from it.
  bool Start(std::string_view first, const std::string& encoding, size_t& skip,
             std::string& error);
  // Appends the UTF-8 of the bytes; a character cut at their end waits for
  // the next piece. False with a one-line reason.
  bool Feed(std::string_view bytes, std::string& utf8, std::string& error);
  // False when the input ended inside a character.
  bool Finish(std::string& error);

  // The encoding Start chose because the start was not UTF-8 (a byte of
  // it that does not fit is handed on as it is, so that the text that
  // holds it is refused, not the input), or nullptr.
  const char* Guessed() const { return guessed_; }

 private:
  void* cd_ = nullptr;          // the iconv descriptor; null: UTF-8 as it is
  const char* from_ = nullptr;  // its encoding's name
  std::string held_;            // the start of a character cut at a piece end
  uint64_t offset_ = 0;         // input bytes before held_
  const char* guessed_ = nullptr;
};
