/*
 * Feeds CSV text through the import and checks the messages, the counts, the customers an export
 * gives back and the files on disk. The fixture's Import returns the messages as one string, fills
 * the counts and a flag by reference and leaves the reason for a stopped import in error_. Calls
 * that name no data base share one, so a second Import in a test adds to what the first stored. A
 * bad row costs a message and the import goes on; an unusable header, an open quote or an overlong
 * row ends it with the flag false. The Csv tests drive the reader alone.
 */
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "storage/file_check.h"
#include "storage/testing/engine_testing.h"
#include "tool/contacts/csv.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

TEST_F(ToolTest, ImportsTheFixtureWithItsCountsAndMessages) {
  ImportCounts counts;
  bool whole = false;
  const std::string messages =
      Import(Fixture("import_cases.csv"), counts, whole);
  EXPECT_TRUE(whole) << error_;
  // Row numbers count the header as row 1. Row 6 collides with row 5 although row 5 held a longer
  // code, so repeats are looked for after the cut to 15 characters.
  EXPECT_EQ(messages,
            "row 4: refused: CustCode A100 is given by row 2 already\n"
            "row 5: CustCode cut to 15 characters\n"
            "row 5: LastName cut to 15 characters\n"
            "row 6: refused: CustCode LONGCODE1234567 is given by row 5 "
            "already\n"
            "row 7: refused: Attn Y needs a Company and a LastName or "
            "FirstName\n"
            "row 8: refused: LastName holds the control character U+000D (a "
            "line break) at character 4\n"
            "row 10: refused: LastName holds \"中\" (U+4E2D) at character 1, "
            "which code page 437 lacks\n"
            "row 11: refused: CustCode is missing\n"
            "row 13: refused: CustCode }}}}}}}}}}}}}}} is kept for the "
            "backup's information record\n"
            "row 14: refused: LastName holds the control character U+0009 (a "
            "tab) at character 4\n"
            "row 15: refused: it has 2 fields where the header names 10\n"
            "row 16: refused: Attn must be Y or N\n");
  // Rows refused count as read too: 6 added + 10 refused = 16. Both cuts are of row 5, which is
  // still added, so a cut is no refusal.
  EXPECT_EQ(counts.read, 16);
  EXPECT_EQ(counts.added, 6);
  EXPECT_EQ(counts.refused, 10);
  EXPECT_EQ(counts.cut, 2);
}

TEST_F(ToolTest, ExportGivesBackWhatWasImported) {
  ImportCounts counts;
  bool whole = false;
  Import(Fixture("import_cases.csv"), counts, whole);
  const std::string header = kExportHeader;
  // The blanks that lead "  A106" are part of the code: they sort it before A100, and the quotes
  // keep them for readers that trim.
  EXPECT_EQ(Export(ExportOrder::kCode),
            header +
                "\"  A106\",,Lead,,,,,,,,,N\r\n"
                "A100,01/02/1990,Smith,John,\"Acme, Inc.\",12 Elm St,"
                "\"Springfield, IL\",62701,555-0100,,,N\r\n"
                "A101,,\"O\"\"Brien\",Pat,\"The \"\"Best\"\" Shop\",,,,,,,Y\r\n"
                "A104,,Café,Zoë,,,,,,,,N\r\n"
                "A110,,Last,,,,,,,,,N\r\n"
                "LONGCODE1234567,,Wrightson-Fairw,Ann,,,,,,,,N\r\n");
  // Name order: blanks-padded last names, then first names.
  const std::string by_name = Export(ExportOrder::kName);
  std::vector<std::string> codes;
  CsvReader reader = MakeCsvReader(by_name);
  std::vector<std::string> fields;
  // The header is read like any other row here, which is why the expected list begins with
  // CustCode.
  while (ReadCsvRow(reader, fields) == CsvResult::kRow) {
    codes.push_back(fields[0]);
  }
  EXPECT_EQ(codes,
            (std::vector<std::string>{"CustCode", "A104", "A110", "  A106",
                                      "A101", "A100", "LONGCODE1234567"}));
  // Importing the export into a new data base gives the same export.
  Import(by_name, counts, whole, "AGAIN");
  // The file imported was in name order and both exports are in code order, so the order of the
  // rows in a file must not show in the result.
  EXPECT_EQ(Export(ExportOrder::kCode, "AGAIN"), Export(ExportOrder::kCode));
}

TEST_F(ToolTest, ImportAddsToAnExistingDataBase) {
  ImportCounts first;
  bool whole = false;
  Import("CustCode,LastName\r\nB1,One\r\n", first, whole);
  ImportCounts second;
  // The columns come in another order and the lines end in a bare \n. The code b1 finds the stored
  // B1 whatever its case; the row is passed over without a message, counts as already_there rather
  // than refused, and leaves the name One as it was.
  const std::string messages =
      Import("LastName,CustCode\nTwo,B2\nAgain,b1\n", second, whole);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(second.added, 1);
  EXPECT_EQ(second.already_there, 1);
  EXPECT_EQ(Export(ExportOrder::kCode),
            std::string(kExportHeader) +
                "B1,,One,,,,,,,,,N\r\nB2,,Two,,,,,,,,,N\r\n");
}

TEST_F(ToolTest, ImportRefusesAHeaderItCannotUse) {
  struct Case {
    const char* csv;
    const char* error;
  };
  // The errors are of two kinds: a header that gives no usable columns, and quotes that break the
  // file further down. The names custcode and CustCode are one column, since case does not count.
  // In the fourth case the header is row 1 and A1 row 2, so the open quote is reported at row 3.
  const Case cases[] = {
      {"", "the file is empty (a header row is needed)"},
      {"Kunde;Telefon\r\n",
       "no column of the header is a field of the record (the fields are "
       "CustCode, Date, LastName, FirstName, Company, Street, CityState, "
       "Zip, BusPhone, HomePhone, Comments, Attn; --map Field=Column names "
       "others)"},
      {"CustCode,custcode\r\n", "the header names the column custcode twice"},
      {"CustCode\r\nA1\r\n\"A2\r\n",
       "row 3: a quoted field is not closed, "
       "or text follows its quote"},
      {"CustCode\r\n\"A1\"x\r\n",
       "row 2: a quoted field is not closed, "
       "or text follows its quote"},
  };
  for (const Case& c : cases) {
    ImportCounts counts;
    // Starts as true so that the check below proves that Import itself set it to false; error_ is
    // emptied for the same reason, or the text of the case before could stand in for a missing
    // one.
    bool whole = true;
    error_.clear();
    Import(c.csv, counts, whole, "HEADER");
    EXPECT_FALSE(whole) << c.csv;
    EXPECT_EQ(error_, c.error) << c.csv;
  }
}

TEST(Csv, ReadsQuotedFieldsAndLineEnds) {
  // The byte order mark is a literal of its own because a hex escape takes in all hex digits that
  // follow: \xBF directly before the a would be read as one longer escape. The mark must not end
  // up in the first field, and the comma before the line end must give an empty third field.
  CsvReader reader = MakeCsvReader(
      "\xEF\xBB\xBF"
      "a,\"b,\"\"c\"\"\",\r\n\"x\ny\",z\nlast");
  std::vector<std::string> fields;
  ASSERT_EQ(ReadCsvRow(reader, fields), CsvResult::kRow);
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b,\"c\"", ""}));
  ASSERT_EQ(ReadCsvRow(reader, fields), CsvResult::kRow);
  EXPECT_EQ(fields, (std::vector<std::string>{"x\ny", "z"}));
  ASSERT_EQ(ReadCsvRow(reader, fields), CsvResult::kRow);
  EXPECT_EQ(fields, (std::vector<std::string>{"last"}));
  // Counts rows, not lines: the text has four lines, but the break inside the quotes belongs to
  // row 2. The last row counts without a line end.
  EXPECT_EQ(reader.row, 3);
  EXPECT_EQ(ReadCsvRow(reader, fields), CsvResult::kEnd);
}

TEST(Csv, RefusesARowPastTheLimitBeforeHoldingIt) {
  const size_t limit = kMaxCsvRowBytes;
  // The line end counts towards the limit: limit - 2 letters and the two bytes of \r\n make a row
  // of exactly the limit, which still passes. The next case, limit letters and \n, is one byte
  // over.
  const std::string fits = std::string(limit - 2, 'a') + "\r\n";
  struct Case {
    const char* what;
    std::string second_row;
    CsvResult result;
  };
  const Case cases[] = {
      {"a row of the limit", fits, CsvResult::kRow},
      {"one field past it", std::string(limit, 'a') + "\n",
       CsvResult::kRowTooLong},
      {"20 million commas", std::string(20'000'000, ','),
       CsvResult::kRowTooLong},
      {"a quoted field past it", "\"" + std::string(limit, 'q') + "\"\n",
       CsvResult::kRowTooLong},
      {"an unclosed quote past it", "\"" + std::string(limit, 'q'),
       CsvResult::kRowTooLong},
      {"an unclosed quote within it", "\"short", CsvResult::kBadQuote},
  };
  for (const Case& c : cases) {
    // The header puts the row under test at row 2. The closing x is a third row after the cases
    // that end their line; after an unclosed quote it becomes part of the quoted text, so the
    // short one runs to the end of the file and is kBadQuote, while the long one meets the limit
    // first.
    const std::string text = "h\r\n" + c.second_row + "x\r\n";
    CsvReader reader = MakeCsvReader(text);
    std::vector<std::string> fields;
    ASSERT_EQ(ReadCsvRow(reader, fields), CsvResult::kRow);
    EXPECT_EQ(ReadCsvRow(reader, fields), c.result) << c.what;
    // The row that fails is counted as well, so a message can name it.
    EXPECT_EQ(reader.row, 2) << c.what;
    // Refused after at most a limit's worth of one-byte fields.
    EXPECT_LE(fields.size(), limit) << c.what;
  }
}

TEST_F(ToolTest, ImportStopsAtARowPastTheLimit) {
  ImportCounts counts;
  bool whole = true;
  Import("CustCode,LastName\r\nK1,One\r\n" + std::string(100'000, ',') +
             "\r\nK2,Two\r\n",
         counts, whole);
  EXPECT_FALSE(whole);
  EXPECT_EQ(error_,
            "row 3: longer than 65536 bytes; nothing after it was read");
  // K1 was added before the long row was met and stays; K2 stands after it and is never reached,
  // so a stopped import can leave part of its file in the data base.
  EXPECT_EQ(counts.added, 1);
}

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  std::string line;
  for (const char* f :
       {"plain", "a,b", "say \"hi\"", " lead", "trail ", "two\r\nlines", ""}) {
    // AppendCsvField adds to the end of the line and writes no separator, so the caller does.
    // Testing for an empty line works because the first field is not empty; the empty last field
    // shows as the bare | at the end.
    if (!line.empty()) line += '|';
    AppendCsvField(line, f);
  }
  EXPECT_EQ(line,
            "plain|\"a,b\"|\"say \"\"hi\"\"\"|\" lead\"|\"trail \"|"
            "\"two\r\nlines\"|");
}

TEST(DataBasePathCheck, RefusesNamesRuvbaseCannotOpen) {
  platform::testing::TempDir dir;
  struct Case {
    std::string name;
    const char* error;  // nullptr: accepted
  };
  // The name is all that stands before the final .DAT, so A.B.DAT fails for the dot at character
  // 2, counted from 1. RUV-SAMP has the full 8 characters, NINECHARS 9. None of these files is
  // created: the check looks at the name and, as the last case below shows, at the directory.
  const Case cases[] = {
      {"RUV-SAMP.DAT", nullptr},
      {"lower.dat", nullptr},
      {"NINECHARS.DAT", "the data base name must have 1 to 8 characters"},
      {"A+B.DAT", "character 2 may not stand in a data base name"},
      {"A B.DAT", "character 2 may not stand in a data base name"},
      {"AB .DAT", "character 3 may not stand in a data base name"},
      {"A.B.DAT", "character 2 may not stand in a data base name"},
      {".DAT", "the data base name must have 1 to 8 characters"},
      {"CUST.TXT", "not the path of a .DAT file"},
  };
  for (const Case& c : cases) {
    DataBasePath db;
    std::string error;
    const std::string path = dir / c.name;
    const bool ok = ParseDataBasePath(path, db, error);
    if (c.error == nullptr) {
      EXPECT_TRUE(ok) << c.name << ": " << error;
      EXPECT_EQ(db.directory, dir.path());
    } else {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_EQ(error, path + ": " + c.error);
    }
  }
  DataBasePath db;
  std::string error;
  EXPECT_FALSE(ParseDataBasePath(dir / "missing/A.DAT", db, error));
  EXPECT_EQ(error, dir / "missing/A.DAT" + ": no such directory");
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

// Past the first 64 KB, which are UTF-8 (so the file is read as UTF-8).
TEST_F(ToolTest, ImportRefusesBytesThatAreNotUtf8) {
  ImportCounts counts;
  bool whole = false;
  // Two padded rows bring the bad bytes past 80,000 bytes, while each row stays under the 65536
  // bytes a row may have; one row with all the padding would stop the import. Pad is no field of
  // the record, so its text is ignored.
  const std::string pad(40000, 'x');
  const std::string messages =
      Import("CustCode,LastName,Pad\r\nP1,One," + pad + "\r\nP2,Two," + pad +
                 "\r\n"
                 "C1,Ab\xFF,\r\n"              // no UTF-8 lead byte
                 "C2,\xC3,\r\n"                // cut short
                 "C3,\xC0\xAF,\r\n"            // overlong
                 "C4,\xED\xA0\x80,\r\n"        // a surrogate
                 "C5,\xC3\xA9t\xC3\xA9,\r\n",  // été
             counts, whole);
  const std::string hint = " (--encoding names the file's encoding)\n";
  // The place is counted in characters: after A and b the bad byte is character 3, and the three
  // bytes of the surrogate are reported once, at character 1. C5 is valid and goes in with P1 and
  // P2, which makes the 3 added.
  EXPECT_EQ(messages,
            "columns ignored: Pad\n"
            "row 4: refused: LastName is not UTF-8 at character 3" +
                hint + "row 5: refused: LastName is not UTF-8 at character 1" +
                hint + "row 6: refused: LastName is not UTF-8 at character 1" +
                hint + "row 7: refused: LastName is not UTF-8 at character 1" +
                hint);
  EXPECT_EQ(counts.added, 3);
  EXPECT_EQ(Export(ExportOrder::kCode),
            std::string(kExportHeader) +
                "C5,,\xC3\xA9t\xC3\xA9,,,,,,,,,N\r\n"
                "P1,,One,,,,,,,,,N\r\nP2,,Two,,,,,,,,,N\r\n");
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

// An import into an empty data base builds its indexes from the sorted
// keys; one into a data base that holds a customer adds them one by one.
// Both give the same data file, the same refusals and the same exports in
// every order, and their index files pass the check.
TEST_F(ToolTest, ImportIntoAnEmptyDataBaseMatchesOneByOne) {
  std::string rows;
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    // Codes repeat now and then (in any case), names and zips often; some
    // rows that repeat a code break a rule too (the code refuses first).
    const int code = (i * 7919) % 3700;
    // 7919 and 3700 share no factor, so the first 3700 values of i give 3700 different codes and
    // the last 300 repeat them. For example i = 3702 gives 1038 as i = 2 did and, being divisible
    // by 3, also carries the invalid Attn X; its message must still be about the code.
    const bool again = !seen.insert(code).second;
    rows += (i % 2 == 0 ? "k" : "K") + std::to_string(code) + ",Name" +
            std::to_string(i % 97) + ",First" + std::to_string(i % 5) + "," +
            std::to_string(10000 + i % 211) +
            (again && i % 3 == 0 ? ",X" : ",N") + "\r\n";
  }
  const std::string header = "CustCode,LastName,FirstName,Zip,Attn\r\n";
  ImportCounts counts;
  bool whole = false;
  const std::string first_row = "FIRST0,First,Row,00000,N\r\n";
  const std::string bulk_messages =
      Import(header + first_row + rows, counts, whole, "BULK");
  // 3700 different codes and FIRST0.
  EXPECT_EQ(counts.added, 3701);
  // The first customer alone, then the whole file again into the data base
  // that holds it: the same rows, the first of them there already.
  ImportCounts first;
  Import(header + first_row, first, whole, "SINGLE");
  ImportCounts single;
  // The same text as for BULK, first row included, keeps the row numbers in the messages equal.
  // FIRST0 is passed over without a message, so the two strings can match exactly.
  const std::string single_messages =
      Import(header + first_row + rows, single, whole, "SINGLE");
  EXPECT_EQ(single.added, 3700);
  EXPECT_EQ(single.already_there, 1);
  EXPECT_EQ(single_messages, bulk_messages);
  EXPECT_NE(bulk_messages.find("is given by row"), std::string::npos);
  // The same bytes but for the stamps of the seals.
  EXPECT_EQ(
      WithoutSealForTest(platform::testing::ReadHostFile(DataBase("BULK"))),
      WithoutSealForTest(platform::testing::ReadHostFile(DataBase("SINGLE"))));
  for (const ExportOrder order :
       {ExportOrder::kCode, ExportOrder::kName, ExportOrder::kZip}) {
    EXPECT_EQ(Export(order, "BULK"), Export(order, "SINGLE"));
  }
  // Only the code index forbids duplicates. The others must hold many: the rows have at most 97 *
  // 5 = 485 pairs of names and 211 zips for 3700 customers.
  const struct {
    const char* extension;
    uint8_t key_length;
    bool duplicates;
  } indexes[] = {{".IXC", 15, false}, {".IXN", 25, true}, {".IXZ", 10, true}};
  for (const auto& index : indexes) {
    const IndexFileScan scan =
        ScanIndexFile(std::string("BULK") + index.extension, index.key_length,
                      index.duplicates);
    EXPECT_TRUE(scan.Readable);
    // The macro evaluates what is streamed only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(scan.Faults.empty()) << scan.Faults.front();
    // Customers that share a name or a zip still have an entry each, so the count is the same in
    // the three indexes.
    EXPECT_EQ(scan.Entries.size(), 3701u);
  }
}

}  // namespace
}  // namespace tool_test
