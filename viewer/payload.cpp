/*
 * Turns a CR LF text into a payload and reads one back. BuildPayload checks line ends and total
 * size before it writes a byte; ParsePayload checks sizes before it reads the table, and fills the
 * document only when every entry holds. Table entries are image offsets inside the payload, but
 * offsets from the start of the text in Document, so kTextBase is added on one side and taken off
 * on the other.
 */
#include "viewer/payload.h"

namespace viewer {

namespace {

// Low byte first: 3317 is written as F5 0C. Bits above 16 are dropped, so BuildPayload tests the
// size limit before calling this.
void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

uint32_t GetWord(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8);
}

}  // namespace

bool BuildPayload(std::string_view text, std::vector<uint8_t>& payload,
                  std::string& error) {
  // A failed build therefore leaves the payload empty.
  payload.clear();
  // Every line ends in CR LF; a CR or LF anywhere else is a fault.
  std::vector<uint32_t> starts;
  size_t line_start = 0;
  size_t line_number = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      starts.push_back(static_cast<uint32_t>(line_start));
      // Steps over the LF, which would otherwise be reported as a lone one.
      ++i;
      line_start = i + 1;
      ++line_number;
    } else if (c == '\r' || c == '\n') {
      error = "line " + std::to_string(line_number) +
              " does not end in CR LF (a lone " + (c == '\r' ? "CR" : "LF") +
              " at byte " + std::to_string(i) + ")";
      return false;
    }
  }
  // Empty text passes, as both sides are 0, and gives a table with only the end entry.
  if (line_start != text.size()) {
    error = "line " + std::to_string(line_number) +
            " does not end in CR LF (the text ends without one)";
    return false;
  }
  const uint64_t length = text.size();
  const uint64_t count = starts.size() + 1;
  // For "ab" and CR LF, length is 4 and count 2, so end is 3317 + 4 + 4 = 3325.
  const uint64_t end = kTextBase + length + 2 * count;
  if (end > kImageLimit) {
    error = "the document does not fit the 64 KB image: 3317 + " +
            std::to_string(length) + " text bytes + 2 x " +
            std::to_string(count) + " table bytes = " + std::to_string(end) +
            ", more than " + std::to_string(kImageLimit) + " (65536 less " +
            std::to_string(kStackReserve) + " bytes of stack)";
    return false;
  }
  payload.reserve(6 + length + 2 * count);
  PutWord(payload, static_cast<uint32_t>(length));
  PutWord(payload, static_cast<uint32_t>(count));
  PutWord(payload, static_cast<uint32_t>(kTextBase + length));
  payload.insert(payload.end(), text.begin(), text.end());
  for (const uint32_t start : starts) PutWord(payload, kTextBase + start);
  PutWord(payload, static_cast<uint32_t>(kTextBase + length));
  return true;
}

bool ParsePayload(const uint8_t* payload, size_t size, Document& doc) {
  // Reset first, so that each early return leaves an empty document.
  doc = Document{};
  if (payload == nullptr || size < 6) return false;
  const uint32_t length = GetWord(payload);
  const uint32_t count = GetWord(payload + 2);
  const uint32_t table_offset = GetWord(payload + 4);
  if (count < 1 || table_offset != kTextBase + length) return false;
  const uint64_t table_at = 6 + static_cast<uint64_t>(length);
  // Computed in 64 bits so the sum cannot wrap. Bytes after the table are accepted.
  if (table_at + 2ULL * count > size) return false;
  if (kTextBase + length + 2ULL * count > kImageLimit) return false;
  std::vector<uint32_t> starts;
  starts.reserve(count);
  uint32_t previous = kTextBase;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = GetWord(payload + table_at + 2 * i);
    // Entries may repeat but not decrease, so no line gets a negative length.
    if (entry < previous || entry > kTextBase + length) return false;
    if (i == 0 && entry != kTextBase) return false;
    starts.push_back(entry - kTextBase);
    previous = entry;
  }
  if (starts.back() != length) return false;
  // A view, not a copy: the payload must outlive doc.
  doc.text =
      std::string_view(reinterpret_cast<const char*>(payload + 6), length);
  doc.line_starts = std::move(starts);
  return true;
}

}  // namespace viewer
