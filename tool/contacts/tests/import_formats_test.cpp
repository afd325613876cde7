// Import of the files people have: the contact exports of Google and
// Outlook, spreadsheets of other locales and encodings, vCards; codes
// made, customers updated, a dry run, transliteration; the exports back.
//
// The header rows of the fixtures in fixtures/contacts are the published
// column sets of those programs:
//   google.csv      Google Contacts, "Google CSV" export (current form):
//                   First Name, Middle Name, Last Name, ... Organization
//                   Name, ... Phone 1 - Label/Value, Address 1 - Label,
//                   Formatted, Street, City, PO Box, Region, Postal Code,
//                   Country, Extended Address
//   google_old.csv  Google Contacts, the older export (UTF-16 LE with a
//                   byte order mark): Name, Given Name, Additional Name,
//                   Family Name, ... Phone 1 - Type/Value, Address 1 -
//                   Type ..., Organization 1 - Type, Name, ...
//   outlook.csv     Outlook's contact export (Windows-1252), the column
//                   set Microsoft documents in "Create or edit .csv files
//                   to import into Outlook" (support.microsoft.com):
//                   Title, First Name, ... Business Street ... Web Page
// The other files carry the record's own field names in the encodings and
// separators of spreadsheets (semicolons and Windows-1252, tab-separated
// UTF-16 "Unicode text", UTF-16 BE, code page 437, Latin-1) and vCards of
// versions 2.1, 3.0 and 4.0.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tool/contacts/csv.h"
#include "tool/contacts/import.h"
#include "tool/contacts/ldif.h"
#include "tool/contacts/text_encoding.h"
#include "tool/contacts/transliterate.h"
#include "tool/contacts/vcard.h"
#include "tool/exports/export.h"
#include "tool/maintenance/check.h"
#include "tool/testing/tool_testing.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class ImportFormatsTest : public ToolTest {
 protected:
  // The customers of the data base in code order, field by field.
  Rows Customers(const std::string& base = "CASES") {
    Rows rows;
    const std::string csv = Export(ExportOrder::kCode, base);
    CsvReader reader = MakeCsvReader(csv);
    std::vector<std::string> fields;
    ReadCsvRow(reader, fields);  // the header
    while (ReadCsvRow(reader, fields) == CsvResult::kRow)
      rows.push_back(fields);
    return rows;
  }
};

ImportOptions Generating() {
  ImportOptions options;
  options.codes = CodeRule::kGenerate;
  return options;
}

TEST_F(ImportFormatsTest, ContactExportsAndSpreadsheetsGiveTheirCustomers) {
  // The customers of the two UTF-16 files; ō to o, ễ to ê.
  const Rows kUnicodeRows = {{"U1", "", "Otsuka", "Kenji", "", "", "",
                              "100-0001", "03-1234-5678", "", "", "N"},
                             {"U2", "", "Nguyên", "Anh", "", "", "", "700000",
                              "028 3822 1234", "", "", "N"}};
  struct Case {
    const char* file;
    const char* encoding;
    int64_t transliterated;
    int64_t cut;
    Rows customers;  // CustCode, Date, LastName ... Attn
  };
  const Case cases[] = {
      {"google.csv",
       "",
       5,
       0,
       {{"HOPP001", "", "Hopper", "Grace", "US Navy", "", "", "", "", "", "",
         "N"},
        // Street lines joined; a mobile where no home number is.
        {"LOVE001", "", "Lovelace", "Ada", "Analytical Engines",
         "1 Main St, Suite 4", "London, LDN", "EC1A 1BB", "+1 555 0102",
         "+1 555 0101", "Met at the fair", "N"},
        // The first address block that is not empty; the first of a
        // phone's values; ł and ę to their base letters.
        {"WALE001", "", "Walesa", "Lukasz", "", "ul. Dluga 5",
         "Gdansk, Pomorskie", "80-827", "600 100 200", "22 333 44 55", "",
         "N"}}},
      {"google_old.csv",
       "",
       3,
       0,
       {{"ERDO001", "", "Erdös", "Zoltán", "Erdös Kft.", "Fö utca 12",
         "Budapest", "1011", "+36 1 555 0199", "", "Prefers mail", "N"},
        {"ONEI001", "", "O'Neill", "Brian", "", "4 Quay Rd, Flat 2",
         "Cork, Co. Cork", "", "087 123 4567", "01 234 5678", "", "N"}}},
      {"outlook.csv",
       "windows-1252",
       3,
       0,
       // Business address when any of it is set, else home, else other.
       {{"CONN001", "", "Connor", "Sarah", "", "309 Elm Street",
         "Los Angeles, CA", "90001", "(213) 555-0199", "(213) 555-0147", "",
         "N"},
        {"MULL001", "", "Müller", "René", "Müller & Söhne",
         "Hauptstraße 1, 2. Stock", "Köln, NRW", "50667", "0221 123456",
         "0171 2345678", "Pays in 30 days", "N"},
        {"ZAK001", "", "Zák", "Simon", "", "Ovocny trh 5", "Praha", "110 00",
         "+420 222 111 000", "", "", "N"}}},
      {"semicolon.csv",
       "windows-1252",
       5,
       0,
       // ABER001 is the file's own: the codes made go round it.
       {{"ABER001", "", "Abbott", "Al", "", "", "", "", "", "", "", "N"},
        {"ABER002", "", "Aberdeen", "Ann", "", "", "Leeds", "LS1 1AA", "", "",
         "", "N"},
        {"ABER003", "", "Aberdeen", "Bo", "", "", "Leeds", "LS1 1AB", "", "",
         "", "N"},
        {"M100", "", "Mañana", "José", "Café Olé", "", "Sevilla", "41001", "",
         "", "\"Best\" coffee - ever...", "N"},
        {"ORES001", "", "", "", "Oresund Trading", "", "Malmö", "211 20", "",
         "", "", "N"}}},
      {"unicode_text.txt", "", 2, 0, kUnicodeRows},
      {"utf16be.csv", "", 2, 0, kUnicodeRows},
      {"cp437.csv",
       "cp437",
       0,
       0,
       {{"D1", "", "Öztürk", "", "", "Straße 9 ½", "", "", "", "", "", "N"},
        {"D2", "", "Ñúñez", "", "", "Plaza ╬ 1", "", "", "", "", "", "N"}}},
      {"latin1.csv",
       "latin-1",
       3,
       0,
       {{"L1", "", "Gonçalves", "Joao", "", "", "Sao Paulo, SP", "", "", "", "",
         "N"},
        {"L2", "", "Ægir", "Thór", "", "", "Reykjavík", "", "", "", "", "N"}}},
      {"contacts.vcf",
       "",
       0,
       1,
       // The work address and number first; FN split when there is no N;
       // quoted-printable and its soft line break.
       {{"FRAN001", "", "François", "Jürgen", "", "", "", "",
         "+41 44 555 01 23", "", "Line one and its soft break", "N"},
        // Numbers too long without their blanks and punctuation.
        {"MENS001", "", "Mensah", "Kofi", "", "12 Ring Road", "Accra", "GA-123",
         "", "+233305550142", "", "N"},
        {"ROSS001", "", "Rossi", "Maria", "Rossi Legno S.r.l.",
         "Corso Francia 200, Scala B", "Torino, TO", "10143",
         "+39 011 555 0100", "+393331234567",
         "Prefers calls in the morning, never on Friday; tha", "N"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ImportOptions options = Generating();
    options.encoding = c.encoding;
    const std::string base = "F" + std::to_string(&c - cases);
    const std::string messages =
        ImportBytes(Fixture(std::string("contacts/") + c.file), options, base);
    EXPECT_EQ(result_, ImportResult::kDone) << error_;
    EXPECT_EQ(counts_.refused, 0) << messages;
    EXPECT_EQ(counts_.added, static_cast<int64_t>(c.customers.size()));
    EXPECT_EQ(counts_.transliterated, c.transliterated) << messages;
    EXPECT_EQ(counts_.cut, c.cut) << messages;
    EXPECT_EQ(Customers(base), c.customers);
  }
}

TEST_F(ImportFormatsTest, WithoutCodesTheRowsWithoutOneAreRefused) {
  ImportOptions options;
  options.encoding = "windows-1252";
  const std::string messages =
      ImportBytes(Fixture("contacts/semicolon.csv"), options);
  EXPECT_EQ(messages,
            "columns ignored: Email\n"
            "row 2: Comments: 4 characters replaced by the nearest of code "
            "page 437\n"
            "row 3: refused: CustCode is missing\n"
            "row 4: refused: CustCode is missing\n"
            "row 5: refused: CustCode is missing\n");
  EXPECT_EQ(counts_.added, 2);
  EXPECT_EQ(counts_.refused, 3);
}

TEST_F(ImportFormatsTest, GeneratedCodesAvoidTheDataBaseAndTheFile) {
  ImportOptions plain;
  ImportBytes("CustCode,LastName\r\nABER001,Abernethy\r\nABER003,Aberle\r\n",
              plain);
  // A later row's own code is avoided too; four letters of the company
  // when there is no last name; CUST when there is neither. A row of
  // empty fields (what spreadsheets leave below the data) is no customer.
  ImportBytes(
      "CustCode,LastName,Company,FirstName\r\n"
      ",Aberdeen,,\r\n"
      ",Ab,,\r\n"
      ",,\"Ünited Ärts\",\r\n"
      ",,,Ann\r\n"
      "ABER002,Later,,\r\n"
      ",,,\r\n"
      ", ,,\r\n",
      Generating());
  EXPECT_EQ(counts_.read, 5);
  EXPECT_EQ(counts_.codes_made, 4);
  EXPECT_EQ(counts_.added, 5);
  std::vector<std::string> codes;
  for (const auto& row : Customers()) codes.push_back(row[0]);
  EXPECT_EQ(codes,
            (std::vector<std::string>{"AB001", "ABER001", "ABER002", "ABER003",
                                      "ABER004", "CUST001", "UNIT001"}));
}

TEST_F(ImportFormatsTest, MapNamesTheColumnsOfAnyHeader) {
  ImportOptions options;
  std::string error;
  ASSERT_TRUE(
      ParseColumnPairs("CustCode=Kunde, LastName=Name", options.map, error));
  ASSERT_TRUE(ParseColumnPairs("Zip=PLZ", options.map, error));
  ImportBytes("Kunde\tName\tPLZ\tOrt\r\nk7\tBrandt\t10115\tBerlin\r\n",
              options);
  EXPECT_EQ(
      Customers(),
      (Rows{{"K7", "", "Brandt", "", "", "", "", "10115", "", "", "", "N"}}));
  const struct {
    const char* map;
    const char* error;
  } bad[] = {
      {"CustCode",
       "--map takes Field=Column pairs separated by commas, not "
       "\"CustCode\""},
      {"Email=Mail", "--map: \"Email\" is not a field of the record"},
      {"Zip=",
       "--map takes Field=Column pairs separated by commas, not "
       "\"Zip=\""},
  };
  for (const auto& b : bad) {
    ColumnPairs pairs;
    EXPECT_FALSE(ParseColumnPairs(b.map, pairs, error));
    EXPECT_EQ(error, b.error);
  }
  ImportOptions missing;
  ParseColumnPairs("CustCode=Nummer", missing.map, error);
  ImportBytes("Kunde,Name\r\n1,X\r\n", missing, "OTHER");
  EXPECT_EQ(result_, ImportResult::kBadFile);
  EXPECT_EQ(error_, "--map: the header has no column \"Nummer\"");
}

TEST_F(ImportFormatsTest, PresetAndDelimiterCanBeForced) {
  // No column only Google's export has: the preset is named, and the
  // semicolons inside the texts would out-vote the real delimiter.
  ImportOptions options = Generating();
  options.preset = "google";
  options.delimiter = '|';
  ImportBytes("First Name|Last Name|Notes\r\nA;B;C|Dee;x|a;b;c;d\r\n", options);
  EXPECT_EQ(Customers(), (Rows{{"DEEX001", "", "Dee;x", "A;B;C", "", "", "", "",
                                "", "", "a;b;c;d", "N"}}));
}

TEST_F(ImportFormatsTest, PresetWarningCountsTheColumnsItDoesNotRead) {
  // Of the 41 columns of the Google export 22 are read: the names, the
  // company, the notes, the two phones' label and value, and each address
  // block but its label and its country.
  const std::string google =
      ImportBytes(Fixture("contacts/google.csv"), Generating(), "GOOGLE");
  EXPECT_EQ(google.substr(0, google.find('\n')),
            "the header is the contacts export of google (--preset google); "
            "19 other columns ignored");
  // Outlook: 92 columns, 4 names and notes, 5 phones, 21 address parts.
  ImportOptions options = Generating();
  options.encoding = "windows-1252";
  const std::string outlook =
      ImportBytes(Fixture("contacts/outlook.csv"), options, "OUTLOOK");
  EXPECT_EQ(outlook.substr(0, outlook.find('\n')),
            "the header is the contacts export of outlook (--preset outlook); "
            "62 other columns ignored");
}

TEST_F(ImportFormatsTest, NotesOfSeveralLinesBecomeOneLineOfComments) {
  // Contact programs keep notes of several lines; the record holds one.
  // In the other fields a line break is still refused.
  ImportBytes(
      "CustCode,LastName,Comments\r\n"
      "N1,A,\"first\r\n\r\nsecond\tthird\n\"\r\n"
      "N2,\"B\nC\",x\r\n",
      ImportOptions{});
  EXPECT_EQ(counts_.added, 1);
  EXPECT_EQ(counts_.refused, 1);
  EXPECT_EQ(Customers(), (Rows{{"N1", "", "A", "", "", "", "", "", "", "",
                                "first second third", "N"}}));
  ImportBytes(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:D;E;;;\r\nNOTE:one\\ntwo\r\n"
      "X-RUVBASE-CODE:N3\r\nEND:VCARD\r\n",
      ImportOptions{});
  EXPECT_EQ(counts_.added, 1) << error_;
  EXPECT_EQ(Customers().back()[10], "one two");
}

TEST_F(ImportFormatsTest, UpdateReplacesAndKeepsWhatTheFileLacks) {
  ImportOptions plain;
  ImportBytes(
      "CustCode,LastName,Zip,Comments\r\nK1,Kowalski,30301,old\r\n"
      "K2,Nowak,10001,\r\n",
      plain);
  ImportOptions update;
  update.update = true;
  const std::string messages = ImportBytes(
      "CustCode,Zip,FirstName\r\nk1,99999,Jan\r\nK3,20002,New\r\n"
      "K3,20003,Newer\r\n",
      update);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(counts_.updated, 2);  // K1, and K3 by its second row
  EXPECT_EQ(counts_.added, 1);
  EXPECT_EQ(
      Customers(),
      (Rows{{"K1", "", "Kowalski", "Jan", "", "", "", "99999", "", "", "old",
             "N"},
            {"K2", "", "Nowak", "", "", "", "", "10001", "", "", "", "N"},
            {"K3", "", "", "Newer", "", "", "", "20003", "", "", "", "N"}}));
  // The keys moved with the records: the zip order and the check agree.
  const std::string by_zip = Export(ExportOrder::kZip);
  EXPECT_LT(by_zip.find("K2,"), by_zip.find("K3,"));
  EXPECT_LT(by_zip.find("K3,"), by_zip.find("K1,"));
  DataBasePath db;
  std::string error;
  ParseDataBasePath(DataBase(), db, error);
  std::ostringstream out;
  EXPECT_EQ(CheckDataBase(db, out).faults, 0) << out.str();
  // Without --update the first row of a code wins.
  ImportBytes("CustCode,LastName\r\nK9,First\r\nK9,Second\r\n",
              ImportOptions{});
  EXPECT_EQ(counts_.refused, 1);
  EXPECT_EQ(Customers().back()[2], "First");
}

// A code the data base has passes its row over before the rules of record
// entry judge it; with update the rules judge the stored customer merged,
// which the save finds whether or not the row alone would pass them.
TEST_F(ImportFormatsTest, ATakenCodeIsFoundBeforeTheRulesJudgeTheRow) {
  ImportBytes("CustCode,LastName\r\nT1,Stored\r\n", ImportOptions{});
  const std::string rows =
      "CustCode,Company,Attn\r\nT1,Co,Y\r\nT2,Co,Y\r\nt1,Other,N\r\n";
  const std::string rule =
      "row 3: refused: Attn Y needs a Company and a LastName or FirstName\n";
  struct Case {
    bool update;
    bool dry_run;
    std::string messages;
    int64_t updated;
    int64_t already_there;
  };
  const Case cases[] = {
      {false, false, rule, 0, 2},
      {false, true, rule, 0, 2},
      {true, true, rule, 2, 0},
      {true, false, rule, 2, 0},
  };
  for (const Case& c : cases) {
    ImportOptions options;
    options.update = c.update;
    options.dry_run = c.dry_run;
    EXPECT_EQ(ImportBytes(rows, options), c.messages) << c.update << c.dry_run;
    EXPECT_EQ(counts_.updated, c.updated) << c.update << c.dry_run;
    EXPECT_EQ(counts_.already_there, c.already_there) << c.update << c.dry_run;
    EXPECT_EQ(counts_.added, 0) << c.update << c.dry_run;
  }
  EXPECT_EQ(
      Customers(),
      (Rows{{"T1", "", "Stored", "", "Other", "", "", "", "", "", "", "N"}}));
}

TEST_F(ImportFormatsTest, DryRunChangesNoByteAndMakesNoFile) {
  ImportBytes("CustCode,LastName\r\nK1,Kowalski\r\n", ImportOptions{});
  std::vector<std::string> before;
  for (const char* ext : {".DAT", ".IXC", ".IXN", ".IXZ"}) {
    before.push_back(
        platform::testing::ReadHostFile(dir_ / ("CASES" + std::string(ext))));
  }
  ImportOptions dry = Generating();
  dry.dry_run = true;
  dry.update = true;
  const std::string messages = ImportBytes(
      "CustCode,LastName,Attn\r\nK1,Kowalski,Y\r\n,Neu,\r\nK2,Zwei,\r\n", dry);
  // The update is checked against the stored customer (Attn Y needs a
  // company), the rest would go in.
  EXPECT_EQ(messages,
            "row 2: refused: Attn Y needs a Company and a LastName or "
            "FirstName\n");
  EXPECT_EQ(counts_.added, 2);
  EXPECT_EQ(counts_.codes_made, 1);
  size_t i = 0;
  for (const char* ext : {".DAT", ".IXC", ".IXN", ".IXZ"}) {
    EXPECT_EQ(
        platform::testing::ReadHostFile(dir_ / ("CASES" + std::string(ext))),
        before[i++])
        << ext;
  }
  ImportBytes("CustCode,LastName\r\nA1,Ay\r\nA1,Ay\r\n", dry, "NEW");
  EXPECT_EQ(result_, ImportResult::kDone) << error_;
  EXPECT_EQ(counts_.updated, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "NEW.DAT"));
}

TEST_F(ImportFormatsTest, TransliterationIsCountedOrRefusedWhenStrict) {
  const std::string csv =
      "CustCode,LastName,FirstName\r\nP1,Łękawa,Bolesław\r\nP2,Plain,Ann\r\n"
      "P3,中村,\r\n";
  ImportBytes(csv, ImportOptions{});
  EXPECT_EQ(counts_.transliterated, 3);
  EXPECT_EQ(counts_.refused, 1);  // 中 has no nearer form
  EXPECT_EQ(Customers()[0][2], "Lekawa");
  ImportOptions strict;
  strict.strict = true;
  const std::string messages = ImportBytes(csv, strict, "STRICT");
  EXPECT_EQ(messages,
            "row 2: refused: LastName holds \"Ł\" (U+0141) at character 1, "
            "which code page 437 lacks (--strict)\n"
            "row 4: refused: LastName holds \"中\" (U+4E2D) at character 1, "
            "which code page 437 lacks\n");
  EXPECT_EQ(counts_.added, 1);
  EXPECT_EQ(counts_.transliterated, 0);
}

TEST(Transliteration, EveryReplacementIsInCodePage437) {
  size_t replaced = 0;
  for (char32_t ch = 0xA0; ch < 0x2200; ++ch) {
    std::string utf8;
    platform::AppendUtf8(utf8, ch);
    const Transliteration t = TransliterateForCp437(utf8);
    if (t.replaced == 0) continue;
    ++replaced;
    EXPECT_EQ(platform::Utf8ToCp437(t.text).fault, platform::Utf8Fault::kNone)
        << std::hex << static_cast<unsigned>(ch);
  }
  EXPECT_GT(replaced, 400u);
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"ł", "l"}, {"ő", "ö"},          {"Ű", "Ü"},
               {"ấ", "â"}, {"Œuvre", "OEuvre"}, {"„x“", "\"x\""},
               {"é", "é"}, {"\xFF", "\xFF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TransliterateForCp437(c.in).text, c.out) << c.in;
  }
}

TEST(TextEncoding, ByteOrderMarksAndNamedEncodings) {
  std::string utf8;
  std::string error;
  EXPECT_TRUE(DecodeToUtf8("\xEF\xBB\xBFok", "", utf8, error));
  EXPECT_EQ(utf8, "ok");
  EXPECT_TRUE(
      DecodeToUtf8(std::string("\xFF\xFEz\0\xE9\0", 6), "", utf8, error));
  EXPECT_EQ(utf8, "zé");
  EXPECT_TRUE(DecodeToUtf8("\x80 \xE9", "windows-1252", utf8, error));
  EXPECT_EQ(utf8, "€ é");
  EXPECT_TRUE(DecodeToUtf8("\x80", "cp437", utf8, error));
  EXPECT_EQ(utf8, "Ç");
  EXPECT_FALSE(DecodeToUtf8("ab\x81", "windows-1252", utf8, error));
  EXPECT_EQ(error, "byte 3 is not CP1252");
  EXPECT_FALSE(DecodeToUtf8(std::string("\xFF\xFEz\0z", 5), "", utf8, error));
  EXPECT_EQ(error, "byte 5 ends the file inside a character");
  EXPECT_TRUE(KnownEncoding("Latin-1"));
  EXPECT_FALSE(KnownEncoding("ebcdic"));
}

TEST(Csv, TheDelimiterIsSniffedFromTheHeader) {
  const struct {
    const char* text;
    char delimiter;
  } cases[] = {{"a,b;c,d\r\n", ','},
               {"a;b;c,d\r\n1,2,3,4,5\r\n", ';'},
               {"a\tb\tc\n", '\t'},
               {"\"x;y;z\",b\n", ','},
               {"single\n", ','}};
  for (const auto& c : cases) EXPECT_EQ(SniffDelimiter(c.text), c.delimiter);
}

TEST_F(ImportFormatsTest, OurOwnVcardsAndLdifComeBackWhole) {
  // Texts that need escapes, blanks at the ends, a city without a region,
  // and lines long enough to be folded inside a UTF-8 character.
  const std::string csv =
      "CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,"
      "BusPhone,HomePhone,Comments,Attn\r\n"
      "\"  A1\",01/02/1990,O'Brien,Pat,\"A;B, C\\D\",\"1;2,3\\4\","
      "\"Springfield, IL\",62701,555-0100,555-0101,"
      "ééééééééééééééééééééééééééééééééééééééééééééééééé,Y\r\n"
      "B2,,,,,,\"A, B, C\",,,,,N\r\n"
      "C3,,\"Trail \",,,,\"Town, \",,,,\" lead\",N\r\n"
      "D4,free text,,,,,\"Only,City\",,,,,N\r\n"
      "\":E5\",,<Lee,,,,,,,,\"x, y=z\",N\r\n";
  ImportBytes(csv, ImportOptions{});
  ASSERT_EQ(counts_.added, 5) << error_;
  DataBasePath db;
  std::string error;
  ParseDataBasePath(DataBase(), db, error);
  ReadOnlyDataBase base;
  ASSERT_EQ(OpenReadOnly(db, base), OpenOutcome::kOpened);
  std::vector<CustomerRecord> customers;
  bool damaged = false;
  ASSERT_TRUE(
      ReadCustomers(base, ExportOrder::kCode, customers, damaged, error));
  CloseReadOnly(base);
  struct Format {
    const char* name;
    std::string text;
    const char* line_end;
    size_t longest;  // a line's bytes
    const char* folded;
  };
  const Format formats[] = {
      {"vCard", ExportText(OutputFormat::kVcard, customers), "\r\n", 75,
       "\r\n "},
      {"LDIF", ExportText(OutputFormat::kLdif, customers), "\n", 76, "\n "},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const std::string end = f.line_end;
    for (size_t at = 0; at < f.text.size();) {
      const size_t line_end = f.text.find(end, at);
      EXPECT_LE(line_end - at, f.longest);
      at = line_end + end.size();
    }
    EXPECT_NE(f.text.find(f.folded), std::string::npos);  // something folded
    const std::string back = std::string("BACK") + f.name[0];
    ImportBytes(f.text, ImportOptions{}, back);
    EXPECT_EQ(counts_.added, 5) << error_;
    EXPECT_EQ(Export(ExportOrder::kCode, back), Export(ExportOrder::kCode));
  }
  // Values with a blank at an end, or that begin as no plain value may, are
  // base64 for other readers of LDIF.
  EXPECT_EQ(formats[1].text.find(" \n"), std::string::npos);
  EXPECT_NE(formats[1].text.find("\nsn:: VHJhaWwg\n"), std::string::npos);
  EXPECT_NE(formats[1].text.find("\nruvbaseCustCode:: OkU1\n"),
            std::string::npos);
}

TEST(Vcard, AnEncodingNamedByTheCard) {
  std::vector<VcardEntry> cards;
  std::string error;
  ASSERT_TRUE(ReadVcards(
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg\r\n"
      "END:VCARD\r\n",
      cards, error));
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(*cards[0].texts[kFieldLastName], "Müller");
  EXPECT_EQ(*cards[0].texts[kFieldFirstName], "Jörg");
  // An empty N: the names from FN.
  ASSERT_TRUE(
      ReadVcards("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Ann Lee Smith\r\n"
                 "END:VCARD\r\n",
                 cards, error));
  EXPECT_EQ(*cards[0].texts[kFieldFirstName], "Ann Lee");
  EXPECT_EQ(*cards[0].texts[kFieldLastName], "Smith");
  EXPECT_FALSE(ReadVcards("BEGIN:VCARD\r\nFN:x\r\n", cards, error));
  EXPECT_EQ(error, "the card of line 1 has no END:VCARD");
}

TEST(Json, FieldsAreEscapedStrings) {
  CustomerRecord c;
  c.CustCode = "J1";
  c.LastName = "Say \"hi\" \\ \x82";  // é in code page 437
  c.Attn = "N";
  const std::string json = ExportText(OutputFormat::kJson, {c});
  EXPECT_NE(json.find("\"LastName\": \"Say \\\"hi\\\" \\\\ é\""),
            std::string::npos)
      << json;
  EXPECT_EQ(json.rfind("[\n  {\"CustCode\": \"J1\", \"Date\": \"\", ", 0), 0u);
  EXPECT_EQ(ExportText(OutputFormat::kJson, {}), "[]\n");
}

}  // namespace
}  // namespace tool_test
