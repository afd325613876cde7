// The import's input read as a stream: decoding in pieces, rows and cards
// across the blocks of the input, a fault met on the way, a second
// reading of a pipe, and what is held of a line too long to keep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tool/contacts/csv.h"
#include "tool/contacts/import.h"
#include "tool/contacts/text_encoding.h"
#include "tool/contacts/text_input.h"
#include "tool/contacts/vcard.h"
#include "tool/testing/tool_testing.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

// The text decoded in pieces of the given size.
std::string DecodeInPieces(const std::string& bytes,
                           const std::string& encoding, size_t piece,
                           std::string& error) {
  // Start sees all the bytes, but the loop feeds only what follows the byte order mark it reports
  // in skip. After a fault the text decoded up to it is returned and the reason stands in error.
  TextDecoder decoder;
  size_t skip = 0;
  std::string text;
  if (!decoder.Start(bytes, encoding, skip, error)) return "";
  for (size_t at = skip; at < bytes.size(); at += piece) {
    if (!decoder.Feed(std::string_view(bytes).substr(at, piece), text, error)) {
      return text;
    }
  }
  // The result can be dropped: a character cut at the end leaves its reason in error, which the
  // test compares.
  decoder.Finish(error);
  return text;
}

TEST(TextDecoder, PiecesGiveTheTextAndTheFaultOfTheWhole) {
  struct Case {
    std::string bytes;
    const char* encoding;
  };
  const Case cases[] = {
      {std::string("\xFF\xFEz\0\xE9\0\x3D\xD8\x00\xDE", 10), ""},  // U+1F600
      {"\xFE\xFF\0a\0b", ""},
      {"\x80 \xE9 ok", "windows-1252"},
      {"ab\x81 cd", "windows-1252"},
      {std::string("\xFF\xFEz\0z", 5), ""},
      {"\xEF\xBB\xBFplain", ""},
  };
  for (const Case& c : cases) {
    std::string whole;
    std::string whole_error;
    const bool decoded = DecodeToUtf8(c.bytes, c.encoding, whole, whole_error);
    // In the first case, after its 2-byte mark, pieces of 1 split the UTF-16 units, pieces of 2
    // split the surrogate pair D83D DE00 between its halves, and pieces of 3 do both.
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}}) {
      std::string error;
      const std::string text =
          DecodeInPieces(c.bytes, c.encoding, piece, error);
      EXPECT_EQ(error, whole_error) << c.bytes << " in pieces of " << piece;
      // On a fault only the reason is compared. The byte \x81 after "ab" must be byte 3 for each
      // piece size, so places have to be counted over the whole input, not within a piece.
      if (decoded) {
        EXPECT_EQ(text, whole) << c.bytes << " in pieces of " << piece;
      }
    }
  }
}

// A CSV text of many blocks: the rows whole, whatever block they span.
std::string ManyRows(int rows, size_t comment) {
  // With a comment of 57, row 1 takes 68 bytes and row 4000 takes 74, so the ends of blocks fall
  // at changing places in the rows. The 4000 rows come to 293814 bytes with the header, more than
  // four blocks of 65536.
  std::string csv = "CustCode,LastName,Comments\r\n";
  for (int i = 1; i <= rows; ++i) {
    csv += "K" + std::to_string(i) + ",Name" + std::to_string(i) + "," +
           std::string(comment, 'c') + "\r\n";
  }
  return csv;
}

TEST_F(ToolTest, RowsAcrossTheBlocksOfTheInputAreReadWhole) {
  // Rows of odd lengths, and rows near the limit, over many blocks.
  for (const size_t comment : {size_t{57}, kMaxCsvRowBytes - 20}) {
    // In the wide round "K1,Name1," adds 9 bytes to a comment of kMaxCsvRowBytes - 20, so the row
    // stays 11 bytes under the limit before its line break.
    const int rows = comment > 1000 ? 5 : 4000;
    ImportCounts counts;
    bool whole = false;
    const std::string base = comment > 1000 ? "WIDE" : "MANY";
    const std::string messages =
        Import(ManyRows(rows, comment), counts, whole, base);
    EXPECT_TRUE(whole) << error_;
    EXPECT_EQ(counts.read, rows);
    EXPECT_EQ(counts.added, rows);
    EXPECT_EQ(counts.cut, rows);  // Comments holds 50
  }
}

TEST_F(ToolTest, AFaultOfTheEncodingStopsTheImportWhereItStands) {
  ImportOptions options;
  // Named, not guessed: under a guessed Windows-1252 the decoder hands an unfitting byte on and
  // the input is read further, so there would be no fault to stop at.
  options.encoding = "windows-1252";
  std::string csv = ManyRows(3000, 20);
  // The row starts at offset 71814, past the first 65536 bytes, so the fault is met only after a
  // good block has been decoded.
  const size_t bad = csv.find("K2001,");
  csv[bad + 3] = '\x81';  // not a character of Windows-1252
  DataBasePath db;
  std::string error;
  ASSERT_TRUE(ParseDataBasePath(DataBase(), db, error)) << error;
  std::ostringstream messages;
  ImportCounts counts;
  EXPECT_EQ(ImportIntoDataBase(db, csv, options, messages, counts, error_),
            ImportResult::kBadFile);
  EXPECT_EQ(error_, "byte " + std::to_string(bad + 4) + " is not CP1252");
  // The rows before the one it cuts are in; that one is not.
  EXPECT_EQ(counts.added, 2000);
  EXPECT_EQ(Export(ExportOrder::kCode).find("K2001,"), std::string::npos);
}

TEST_F(ToolTest, CodesAreMadeFromAPipeReadTwice) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // ABEL001 stands in the second row, after a row that needs a code made. Only a first reading of
  // the whole file can tell that it is taken.
  const std::string csv =
      "LastName,CustCode\r\nAbel,\r\nAbel,ABEL001\r\nAbel,\r\n";
  ASSERT_EQ(write(ends[1], csv.data(), csv.size()),
            static_cast<ssize_t>(csv.size()));
  // Without this the reader would wait for more bytes and never see the end of the pipe.
  close(ends[1]);
  TextInput input;
  ASSERT_TRUE(
      input.Open("/proc/self/fd/" + std::to_string(ends[0]), "", error_))
      << error_;
  DataBasePath db;
  ASSERT_TRUE(ParseDataBasePath(DataBase(), db, error_)) << error_;
  ImportOptions options;
  options.codes = CodeRule::kGenerate;
  std::ostringstream messages;
  ImportCounts counts;
  EXPECT_EQ(ImportIntoDataBase(db, input, options, messages, counts, error_),
            ImportResult::kDone)
      << error_;
  close(ends[0]);
  EXPECT_EQ(counts.added, 3);
  // The code the file gives itself is not made for the first row.
  EXPECT_EQ(Export(ExportOrder::kCode), std::string(kExportHeader) +
                                            "ABEL001,,Abel,,,,,,,,,N\r\n"
                                            "ABEL002,,Abel,,,,,,,,,N\r\n"
                                            "ABEL003,,Abel,,,,,,,,,N\r\n");
}

TEST(Vcard, APropertyNotKeptGoesPastAndOneKeptTooLongRefusesItsCard) {
  const std::string photo(3 * kMaxVcardLineBytes, 'Q');
  std::string folded;
  // Each folded line carries 20 characters, so the value unfolds to 100000, over the limit of
  // 65536 although no single line is long.
  for (int i = 0; i < 5000; ++i) folded += " QUJDQUJDQUJDQUJDQUJD\r\n";
  const std::string text =
      "BEGIN:VCARD\r\nN:Lee;Ann;;;\r\nPHOTO;ENCODING=b:" + photo +
      "\r\nORG:Acme\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nN:Kim;Bo;;;\r\nPHOTO;ENCODING=b:\r\n" +
      folded +
      "TEL;TYPE=work:555\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nN:Long;Note;;;\r\nNOTE:" +
      std::string(kMaxVcardLineBytes, 'n') + "\r\nEND:VCARD\r\n";
  std::vector<VcardEntry> cards;
  std::string error;
  ASSERT_TRUE(ReadVcards(text, cards, error)) << error;
  ASSERT_EQ(cards.size(), 3U);
  EXPECT_EQ(cards[0].fault, "");
  EXPECT_EQ(*cards[0].texts[kFieldCompany], "Acme");
  EXPECT_EQ(cards[1].fault, "");
  EXPECT_EQ(*cards[1].texts[kFieldBusPhone], "555");
  EXPECT_EQ(cards[1].line, 6);
  EXPECT_EQ(cards[2].fault, "NOTE is longer than 65536 bytes");
  EXPECT_EQ(cards[2].line, 5011);
}

TEST(Vcard, ACardCutByAFaultOfTheInputIsNotTaken) {
  TextInput input;
  const std::string text =
      "BEGIN:VCARD\nN:One;;;;\nEND:VCARD\nBEGIN:VCARD\nN:Tw\x81o;;;;\n"
      "END:VCARD\n";
  OpenBytes(input, text, "windows-1252");
  VcardReader reader(input);
  VcardEntry card;
  std::string error;
  // The text before a fault stays readable, so the first card comes out whole even though the bad
  // byte lies in the same block.
  ASSERT_EQ(reader.Next(card, error), VcardResult::kCard);
  EXPECT_EQ(*card.texts[kFieldLastName], "One");
  EXPECT_EQ(reader.Next(card, error), VcardResult::kBroken);
  EXPECT_EQ(error,
            "byte " + std::to_string(text.find('\x81') + 1) + " is not CP1252");
}

TEST(TextInput, SmallFilesAreReadWholeWithinTheirLimit) {
  platform::testing::TempDir dir;
  platform::testing::WriteHostFile(dir / "sheet.txt", "twelve bytes");
  std::string text;
  std::string error;
  // The limit itself is allowed: 12 bytes pass a limit of 12 and fail one of 11.
  EXPECT_TRUE(ReadInputFile(dir / "sheet.txt", 12, text, error));
  EXPECT_EQ(text, "twelve bytes");
  EXPECT_FALSE(ReadInputFile(dir / "sheet.txt", 11, text, error));
  EXPECT_EQ(error, dir / "sheet.txt: longer than 11 bytes");
  EXPECT_FALSE(ReadInputFile(dir.path(), 100, text, error));
  EXPECT_EQ(error, dir.path() + ": a directory, not a file");
}

}  // namespace
}  // namespace tool_test
