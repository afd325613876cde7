// Fuzz target: arbitrary bytes as a file to import (CSV of any header, the
// contact exports, vCards, any encoding), checked by a dry run without a
// data base: decoding, the delimiter, the columns, the cards, the
// transliteration, the codes made and the rules, nothing written. The
// first byte picks the options.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "storage/engine.h"
#include "tool/contacts/import.h"
#include "tool/files/data_base.h"
#include "tool/testing/tool_testing.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartToolEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1,
                               size - 1);
  static const char* const kEncodings[] = {"", "windows-1252", "cp437",
                                           "utf-16le"};
  ImportOptions options;
  options.dry_run = true;
  options.codes =
      (pick & 1) != 0 ? CodeRule::kGenerate : CodeRule::kWhenNoColumn;
  options.update = (pick & 2) != 0;
  options.strict = (pick & 4) != 0;
  options.encoding = kEncodings[(pick >> 3) & 3];
  if ((pick & 0x20) != 0)
    options.preset = (pick & 0x40) != 0 ? "google" : "outlook";
  std::ostringstream messages;
  ImportCounts counts;
  std::string error;
  ImportFile(bytes, options, messages, counts, error);
  return 0;
}
