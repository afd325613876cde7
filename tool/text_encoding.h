// The bytes of an input file as UTF-8 text. A byte order mark says the
// encoding (UTF-8, UTF-16 LE or BE) and is dropped; otherwise the file is
// in the encoding named, UTF-8 when none is. Conversions go through the C
// library's iconv.
#pragma once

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
