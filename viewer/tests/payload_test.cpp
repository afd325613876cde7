/*
 * Checks the binary form of a document in both directions: BuildPayload turns text into bytes and
 * ParsePayload turns bytes back into a Document. The layout is a header of three 16-bit words, the
 * raw text, then a table of line starts that closes with the end of the text. Table entries in the
 * bytes count from 3317, while those in a Document count from 0. The refusal tests for the parser
 * start from a well-formed payload and overwrite single words, which reaches states that building
 * from text would not give.
 */
#include "viewer/payload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {
namespace {

// EXPECT is used since ASSERT cannot return from a function with a result. A failed build is
// therefore recorded and the test goes on with whatever the payload holds.
std::vector<uint8_t> Build(std::string_view text) {
  std::vector<uint8_t> payload;
  std::string error;
  EXPECT_TRUE(BuildPayload(text, payload, error)) << error;
  return payload;
}

// Joins two bytes, low byte first: 0xF5 and 0x0C give 0x0CF5, or 3317. at() throws on a payload
// that is too short instead of reading past its end.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes.at(at) | (bytes.at(at + 1) << 8);
}

// The lines take 4, 2 and 5 bytes with their CR LF, so they start at 0, 4 and 6 and the text ends
// at 11. Adding 3317 gives the four table words.
TEST(PayloadTest, SmallDocumentBytes) {
  const std::string text = "AB\r\n\r\nC~~\r\n";
  const std::vector<uint8_t> p = Build(text);
  // Header, text, then four table words.
  ASSERT_EQ(p.size(), 6 + 11 + 8u);
  EXPECT_EQ(Word(p, 0), 11u);    // TextLength
  EXPECT_EQ(Word(p, 2), 4u);     // TableCount: three lines + 1
  EXPECT_EQ(Word(p, 4), 3328u);  // TableOffset = 3317 + L
  EXPECT_EQ(std::string(p.begin() + 6, p.begin() + 17), text);
  EXPECT_EQ(Word(p, 17), 3317u);
  EXPECT_EQ(Word(p, 19), 3321u);
  EXPECT_EQ(Word(p, 21), 3323u);
  EXPECT_EQ(Word(p, 23), 3328u);  // just past the last CR LF
  // Little-endian: 3317 is 0x0CF5.
  EXPECT_EQ(p[17], 0xF5);
  EXPECT_EQ(p[18], 0x0C);
}

// With no lines, the closing entry is the whole table: 6 header bytes plus one word make 8.
TEST(PayloadTest, EmptyDocumentHasOnlyTheFinalEntry) {
  const std::vector<uint8_t> p = Build("");
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(Word(p, 0), 0u);
  EXPECT_EQ(Word(p, 2), 1u);
  EXPECT_EQ(Word(p, 4), 3317u);
  EXPECT_EQ(Word(p, 6), 3317u);
}

TEST(PayloadTest, RoundTripThroughParse) {
  const std::string text = "one\r\ntwo \x0C\r\n\r\nfour~#1\r\n";
  const std::vector<uint8_t> p = Build(text);
  Document doc;
  ASSERT_TRUE(ParsePayload(p.data(), p.size(), doc));
  EXPECT_EQ(doc.text, text);
  EXPECT_EQ(doc.LineCount(), 4);
  // Four lines give five entries, the last being the text length: 5, 7, 2 and 9 bytes add up to 5,
  // 12, 14 and 23.
  EXPECT_EQ(doc.line_starts, (std::vector<uint32_t>{0, 5, 12, 14, 23}));
}

TEST(PayloadTest, LinesWithoutCrLfAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Only the beginning of each message is compared. A CR as the very last byte counts as a lone
  // CR, not as text that ends too early.
  const Case cases[] = {
      {"one\r\ntwo\n", "line 2 does not end in CR LF (a lone LF"},
      {"one\rtwo\r\n", "line 1 does not end in CR LF (a lone CR"},
      {"one\r\ntwo", "line 2 does not end in CR LF (the text ends"},
      {"one\r\n\r", "line 2 does not end in CR LF (a lone CR"},
      {"\n", "line 1 does not end in CR LF (a lone LF"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> payload;
    std::string error;
    EXPECT_FALSE(BuildPayload(c.text, payload, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PayloadTest, DocumentMustFitTheImage) {
  // One line of L bytes: 3317 + L + 2 x 2 may reach kImageLimit, no more.
  const size_t fits = kImageLimit - kTextBase - 4;
  // The CR LF added next brings the line to exactly `fits` bytes.
  std::string text(fits - 2, 'x');
  text += "\r\n";
  std::vector<uint8_t> payload;
  std::string error;
  EXPECT_TRUE(BuildPayload(text, payload, error)) << error;
  // The longer text still ends in CR LF, so its size is the only reason left to refuse it.
  text.insert(0, "x");
  EXPECT_FALSE(BuildPayload(text, payload, error));
  EXPECT_NE(error.find("does not fit the 64 KB image"), std::string::npos)
      << error;
}

TEST(PayloadTest, DamagedPayloadsAreRefusedWithoutHarm) {
  const std::vector<uint8_t> good = Build("ab\r\ncd\r\n");
  // L = 8, N = 3, table at payload offset 14.
  struct Change {
    // Payload offset of the word's low byte.
    size_t at;
    uint32_t word;
  };
  struct Case {
    const char* what;
    size_t cut;  // the length to cut the payload to, or 0
    std::vector<Change> changes;
  };
  // The untouched payload has 20 bytes and the entries 3317, 3321 and 3325. Where TextLength
  // becomes 200, TableOffset is set to 3517 (3317 + 200) to agree with it, so that the length
  // itself is what must be caught.
  const Case cases[] = {
      {"too short for the header", 5, {}},
      {"cut inside the table", 19, {}},
      {"TextLength past the end", 0, {{0, 200}, {4, 3517}}},
      {"TableCount past the end", 0, {{2, 40}}},
      {"TableCount zero", 0, {{2, 0}}},
      {"TableOffset not 3317 + L", 0, {{4, 3326}}},
      {"first entry not 3317", 0, {{14, 3318}}},
      {"entry past the text", 0, {{16, 3330}}},
      {"entries going backwards", 0, {{16, 3316}}},
      {"last entry not 3317 + L", 0, {{18, 3324}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.cut != 0) bad.resize(c.cut);
    for (const Change& change : c.changes) {
      bad[change.at] = static_cast<uint8_t>(change.word & 0xFF);
      bad[change.at + 1] = static_cast<uint8_t>(change.word >> 8);
    }
    Document doc;
    // Filled beforehand, so the checks below prove that a refusal empties the document.
    doc.text = "left over";
    EXPECT_FALSE(ParsePayload(bad.data(), bad.size(), doc)) << c.what;
    EXPECT_EQ(doc.LineCount(), 0) << c.what;
    EXPECT_TRUE(doc.text.empty()) << c.what;
  }
  Document doc;
  EXPECT_FALSE(ParsePayload(nullptr, 0, doc));
  // Sound in itself, but reaching into the stack reserve: one line of
  // 62000 bytes, 3317 + 62000 + 2 x 2 > kImageLimit.
  std::vector<uint8_t> big(6 + 62000 + 4, 'x');
  const uint32_t end = kTextBase + 62000;
  // Pairs of payload offset and word. The end, 3317 + 62000 = 65317, still fits 16 bits, so no
  // word wraps and the header and table agree with each other.
  const std::pair<size_t, uint32_t> words[] = {
      {0, 62000}, {2, 2}, {4, end}, {6 + 62000, kTextBase}, {6 + 62002, end}};
  for (const auto& [at, word] : words) {
    big[at] = static_cast<uint8_t>(word & 0xFF);
    big[at + 1] = static_cast<uint8_t>(word >> 8);
  }
  EXPECT_FALSE(ParsePayload(big.data(), big.size(), doc));
  // The unchanged payload is accepted, so the refusals above come from the changes made to it. It
  // also shows that a Document can be used again after a refusal.
  EXPECT_TRUE(ParsePayload(good.data(), good.size(), doc));
}

}  // namespace
}  // namespace viewer
