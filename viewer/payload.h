// The document payload that each viewer program carries.
//
// The viewer lives in one 64 KB address space. The payload begins at image
// offset 3311 (kPayloadBase) and holds, as little-endian 16-bit words:
//
//   offset 0      TextLength   L, the number of text bytes
//   offset 2      TableCount   N, the number of lines + 1
//   offset 4      TableOffset  image offset of the line table, 3317 + L
//   offset 6      the text, L bytes of lines that each end in CR LF; the
//                 first text byte is image offset 3317 (kTextBase)
//   offset 6 + L  LineTable    N words: the image offset of the first byte of
//                 each line, then 3317 + L (just past the last CR LF)
//
// The stack sits at the top of the address space, so the payload must end
// kStackReserve bytes below 64 KB: 3317 + L + 2N <= kImageLimit.
//
// This module has no other dependency: the build tool that makes the
// payloads and the viewer that reads them both use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

constexpr uint32_t kPayloadBase = 3311;
constexpr uint32_t kTextBase = kPayloadBase + 6;
constexpr uint32_t kImageSize = 65536;
constexpr uint32_t kStackReserve = 2048;
constexpr uint32_t kImageLimit = kImageSize - kStackReserve;

// Builds the payload of a document text. On success returns true and fills
// payload; otherwise returns false and error says why (with the 1-based line
// number where a line does not end in CR LF, or the sizes when the document
// does not fit the image).
bool BuildPayload(std::string_view text, std::vector<uint8_t>& payload,
                  std::string& error);

// A payload read back: the text, and the start of every line within it
// (line_starts has one entry per line plus a final entry equal to
// text.size()). Line i is text[line_starts[i] .. line_starts[i + 1]).
struct Document {
  std::string_view text;
  std::vector<uint32_t> line_starts = {0};

  // Number of lines (N - 1).
  int LineCount() const { return static_cast<int>(line_starts.size()) - 1; }
};

// Reads a payload through its own fields. Returns false, leaving doc an
// empty document, when the bytes are not a sound payload: too short, a
// TextLength or TableCount that runs past the end, a TableOffset other than
// 3317 + L, table entries that leave the text or go backwards, an image that
// overruns kImageLimit. doc.text points into payload.
bool ParsePayload(const uint8_t* payload, size_t size, Document& doc);

}  // namespace viewer
