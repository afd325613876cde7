// The same contacts imported again: who is recognised (by code, or as the
// same person), what a second import and an update do, what the summary
// tells, the codes made without a code column, the encoding guessed from
// the start of the file, and the data base an import of nobody leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/contacts/customer_identity.h"
#include "tool/contacts/import.h"
#include "tool/contacts/text_encoding.h"
#include "tool/contacts/text_input.h"
#include "tool/testing/tool_testing.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

CustomerRecord Person(const char* code, const char* company, const char* zip,
                      const char* street) {
  CustomerRecord c;
  c.CustCode = code;
  c.LastName = "Smith";
  c.FirstName = "John";
  c.Company = company;
  c.Zip = zip;
  c.Street = street;
  return c;
}

TEST(CustomerIdentity, TextsAreComparedFolded) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"  acme   Inc. ", "ACME INC."},
      {"Caf\x82 Ol\x82", "CAFE OLE"},  // é in code page 437
      {"\xA5u\xA4"
       "ez",
       "NUNEZ"},                // Ñ, ñ
      {"M\x81ller", "MULLER"},  // ü
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldForMatching(c.text), c.folded) << c.text;
  }
}

// Customers of one name key; the company decides, the zip and then the
// street narrow several down, a narrowing to none is not made.
TEST(CustomerIdentity, CompanyThenZipThenStreetNarrowTheSameName) {
  const std::vector<KnownCustomer> same_name = {
      {1, Person("S1", "Acme Inc", "10001", "1 Elm St")},
      {2, Person("S2", "Acme Inc", "94105", "9 Oak Av")},
      {3, Person("S3", "", "10001", "")},
      {4, Person("S4", "ACME  INC", "94105", "12 Pine Rd")},
      {5, Person("S5", "Caf\x82 Ol\x82", "75001", "")},
  };
  const struct {
    CustomerRecord row;
    IdentityOutcome outcome;
    int32_t record_number;
    std::vector<std::string> codes;
  } cases[] = {
      {Person("", " acme inc ", "10001", ""), IdentityOutcome::kFound, 1, {}},
      {Person("", "Acme Inc", "94105", "9 OAK  AV"),
       IdentityOutcome::kFound,
       2,
       {}},
      {Person("", "Acme Inc", "94105", "3 Elm St"),
       IdentityOutcome::kSeveral,
       0,
       {"S2", "S4"}},
      {Person("", "Acme Inc", "60601", "12 Pine Rd"),
       IdentityOutcome::kFound,
       4,
       {}},
      {Person("", "Acme Inc", "60601", ""),
       IdentityOutcome::kSeveral,
       0,
       {"S1", "S2", "S4"}},
      // One of the company: that one, wherever it lives now.
      {Person("", "", "99999", "5 New Rd"), IdentityOutcome::kFound, 3, {}},
      {Person("", "CAFE OLE", "", ""), IdentityOutcome::kFound, 5, {}},
      {Person("", "Other", "10001", "1 Elm St"), IdentityOutcome::kNew, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.Company + "/" + c.row.Zip + "/" + c.row.Street);
    const IdentityMatch match = MatchSamePerson(c.row, same_name);
    EXPECT_EQ(match.outcome, c.outcome);
    EXPECT_EQ(match.record_number, c.record_number);
    EXPECT_EQ(match.codes, c.codes);
  }
  EXPECT_EQ(MatchSamePerson(Person("", "", "", ""), {}).outcome,
            IdentityOutcome::kNew);
}

class ImportAgainTest : public ToolTest {
 protected:
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(e.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string Replaced(std::string text, const std::string& from,
                     const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The monthly refresh: the same export again adds nobody and changes no
// byte of the customers; the export with one text changed, with update,
// changes that text and keeps every code.
TEST_F(ImportAgainTest,
       TheSameExportAgainAddsNobodyAndUpdateChangesWhatChanged) {
  const struct {
    const char* file;
    int64_t customers;
    const char* text;       // as the file has it
    const char* changed;    // the same, changed
    const char* text_utf8;  // as the export has it
    const char* changed_utf8;
    const char* guessed;
  } cases[] = {
      {"google.csv", 3, "Met at the fair", "Met at the show", "Met at the fair",
       "Met at the show", nullptr},
      {"outlook.csv", 3,
       "Hauptstra\xDF"
       "e 1",
       "Hauptstra\xDF"
       "e 9",
       "Hauptstraße 1", "Hauptstraße 9", "Windows-1252"},
      {"contacts.vcf", 3, "Corso Francia 200", "Corso Francia 202",
       "Corso Francia 200", "Corso Francia 202", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string base = std::string("R") + c.file[0];
    const std::string file = Fixture(std::string("contacts/") + c.file);
    ImportBytes(file, ImportOptions{}, base);
    EXPECT_EQ(result_, ImportResult::kDone) << error_;
    EXPECT_EQ(counts_.added, c.customers);
    EXPECT_EQ(counts_.codes_made, c.customers);
    EXPECT_EQ(counts_.guessed_encoding == nullptr, c.guessed == nullptr);
    const std::string first = Export(ExportOrder::kCode, base);
    const std::vector<uint8_t> before(first.begin(), first.end());

    ImportBytes(file, ImportOptions{}, base);
    EXPECT_EQ(counts_.added, 0);
    EXPECT_EQ(counts_.already_there, c.customers);
    EXPECT_EQ(counts_.refused, 0);
    EXPECT_EQ(Export(ExportOrder::kCode, base), first);

    ImportOptions update;
    update.update = true;
    const std::string messages =
        ImportBytes(Replaced(file, c.text, c.changed), update, base);
    EXPECT_EQ(counts_.added, 0) << messages;
    EXPECT_EQ(counts_.updated, c.customers) << messages;
    EXPECT_EQ(counts_.codes_made, 0);
    EXPECT_EQ(Export(ExportOrder::kCode, base),
              Replaced(first, c.text_utf8, c.changed_utf8));
  }
}

// A code the data base has is its customer, whatever else the row says;
// without a code the same person is found, and a row that could be several
// is refused with their codes.
TEST_F(ImportAgainTest, CodesAndPersonsAreRecognisedAndAmbiguityRefused) {
  ImportBytes(
      "CustCode,LastName,FirstName,Company,Zip,Street\r\n"
      "A1,Smith,John,Acme,10001,1 Elm St\r\n"
      "A2,Smith,John,Acme,94105,9 Oak Av\r\n"
      "A3,Brown,Ann,,,\r\n",
      ImportOptions{});
  ASSERT_EQ(counts_.added, 3);
  ImportOptions update;
  update.update = true;
  const std::string messages = ImportBytes(
      "CustCode,LastName,FirstName,Company,Zip,Street\r\n"
      "a3,Browne,Ann,,,\r\n"                  // by its code: renamed
      ",Smith,John,ACME,94105,\r\n"           // the zip says which
      ",Smith,John,Acme,60601,5 Main St\r\n"  // either of two
      ",brown,ann,,,\r\n"  // the key is not folded: new, without a code
      ",Smith,John,Acme,10001,2 Elm St\r\n",
      update);
  EXPECT_EQ(messages,
            "row 4: refused: it is the same person as the customers A1, A2 "
            "(a CustCode column says which)\n"
            "row 5: refused: CustCode is missing\n");
  EXPECT_EQ(counts_.updated, 3);
  EXPECT_EQ(counts_.added, 0);
  EXPECT_EQ(counts_.codes_made, 0);  // the file has a code column
  EXPECT_EQ(Export(ExportOrder::kCode),
            std::string(kExportHeader) +
                "A1,,Smith,John,Acme,2 Elm St,,10001,,,,N\r\n"
                "A2,,Smith,John,ACME,,,94105,,,,N\r\n"
                "A3,,Browne,Ann,,,,,,,,N\r\n");
}

// A row is matched against the customers the data base held when the
// import began: two of one name in a file are two customers, found again
// (each by its zip) the next time, in a dry run too.
TEST_F(ImportAgainTest, TheRowsOfOneFileAreNotMatchedWithEachOther) {
  const std::string csv =
      "LastName,FirstName,Zip\r\nSmith,Jo,1\r\nSmith,Jo,2\r\n";
  for (const bool empty_base : {true, false}) {
    SCOPED_TRACE(empty_base ? "into an empty data base" : "into one");
    const std::string base = empty_base ? "EMPTY" : "HELD";
    if (!empty_base) ImportBytes("LastName\r\nZed\r\n", ImportOptions{}, base);
    ImportBytes(csv, ImportOptions{}, base);
    EXPECT_EQ(counts_.added, 2);
    ImportOptions dry;
    dry.dry_run = true;
    ImportBytes(csv, dry, base);
    EXPECT_EQ(counts_.already_there, 2);
    EXPECT_EQ(counts_.added, 0);
    ImportBytes(csv + "Smith,Jo,3\r\n", ImportOptions{}, base);
    EXPECT_EQ(counts_.already_there, 2);
    EXPECT_EQ(counts_.refused, 1);  // the third could be either
  }
}

TEST_F(ImportAgainTest, PhonesEmptyRowsAndWhatWasNotKeptAreCounted) {
  const std::string messages = ImportBytes(
      "LastName,Company,BusPhone,HomePhone,Comments\r\n"
      "Dupont,,,+33 1 23 45 67 89,ok\xE2\x80\x8B\r\n"
      "Long,,,+33 (0)1 23 45 67 89 00 11,\r\n"
      ",,555-0100,555-0101,a note\r\n"
      ",Acme,,(555) 010-0199,\r\n",
      ImportOptions{});
  EXPECT_EQ(messages,
            "row 2: HomePhone: blanks and punctuation taken out to fit 15 "
            "characters\n"
            "row 3: refused: HomePhone does not fit in 15 characters, even "
            "without its blanks and punctuation\n");
  EXPECT_EQ(ImportSummary(counts_, ImportOptions{}),
            "read 4, added 2, updated 0, already there 0, empty 1, refused 1, "
            "cut 0, transliterated 0, codes made 2\n"
            "not kept: format characters 1\n");
  EXPECT_EQ(Export(ExportOrder::kCode),
            std::string(kExportHeader) +
                "ACME001,,,,Acme,,,,,(555) 010-0199,,N\r\n"
                "DUPO001,,Dupont,,,,,,,+33123456789,ok,N\r\n");
}

TEST_F(ImportAgainTest, TheSummaryNamesWhatTheExportsGaveThatIsNotKept) {
  const struct {
    const char* file;
    std::string summary;
  } cases[] = {
      {"google.csv",
       "read 3, added 3, updated 0, already there 0, empty 0, refused 0, "
       "cut 0, transliterated 5, codes made 3\n"
       "not kept: country 2, e-mail 1, phone 1\n"},
      {"outlook.csv",
       "read 3, added 3, updated 0, already there 0, empty 0, refused 0, "
       "cut 0, transliterated 3, codes made 3\n"
       "not kept: country 1, e-mail 1\n"
       "read as Windows-1252 (--encoding chooses)\n"},
      {"contacts.vcf",
       "read 3, added 3, updated 0, already there 0, empty 0, refused 0, "
       "cut 1, transliterated 0, codes made 3\n"
       "not kept: country 2\n"},
  };
  ImportOptions dry;
  dry.dry_run = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ImportBytes(Fixture(std::string("contacts/") + c.file), ImportOptions{},
                std::string("S") + c.file[0]);
    EXPECT_EQ(ImportSummary(counts_, ImportOptions{}), c.summary);
    EXPECT_EQ(ImportSummary(counts_, dry),
              "dry run, nothing changed: " + c.summary);
  }
}

// Codes are made when the file has no code column; --codes refuse keeps
// the refusal, and a file with a code column refuses a row without one
// unless codes are made for every row.
TEST_F(ImportAgainTest, CodesAreMadeWithoutACodeColumn) {
  const struct {
    const char* csv;
    CodeRule rule;
    int64_t added;
    int64_t codes_made;
    const char* messages;
  } cases[] = {
      {"LastName\r\nAbel\r\n", CodeRule::kWhenNoColumn, 1, 1, ""},
      {"LastName\r\nAbel\r\n", CodeRule::kGenerate, 1, 1, ""},
      {"LastName\r\nAbel\r\n", CodeRule::kRefuse, 0, 0,
       "row 2: refused: CustCode is missing\n"},
      {"CustCode,LastName\r\n,Abel\r\nB1,Bo\r\n", CodeRule::kWhenNoColumn, 1, 0,
       "row 2: refused: CustCode is missing\n"},
      {"CustCode,LastName\r\n,Abel\r\nB1,Bo\r\n", CodeRule::kGenerate, 2, 1,
       ""},
      {"BEGIN:VCARD\r\nN:Abel;;;;\r\nEND:VCARD\r\n", CodeRule::kWhenNoColumn, 1,
       1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    ImportOptions options;
    options.codes = c.rule;
    const std::string base = "C" + std::to_string(&c - cases);
    EXPECT_EQ(ImportBytes(c.csv, options, base), c.messages);
    EXPECT_EQ(counts_.added, c.added);
    EXPECT_EQ(counts_.codes_made, c.codes_made);
  }
}

// The codes made go round those of the rows after them, but not round the
// code of a row refused for its number of fields, nor one a quoted field
// only seems to give.
TEST_F(ImportAgainTest, CodesMadeGoRoundTheCodesOfTheRowsTaken) {
  ImportOptions options;
  options.codes = CodeRule::kGenerate;
  const std::string messages = ImportBytes(
      "CustCode,LastName,Company\r\n"
      ",Abel,\"1,ABEL001\"\r\n"
      ",Abel,\r\n"
      "ABEL001,Abel,1,2\r\n"
      "abel002,Abel,\r\n",
      options, "ROUND");
  EXPECT_EQ(messages,
            "row 4: refused: it has 4 fields where the header names 3\n");
  EXPECT_EQ(counts_.added, 3);
  EXPECT_EQ(Export(ExportOrder::kCode, "ROUND"),
            std::string(kExportHeader) +
                "ABEL001,,Abel,,\"1,ABEL001\",,,,,,,N\r\n"
                "ABEL002,,Abel,,,,,,,,,N\r\n"
                "ABEL003,,Abel,,,,,,,,,N\r\n");
}

TEST_F(ImportAgainTest, AnImportOfNobodyLeavesNoNewDataBase) {
  const struct {
    const char* csv;
    ImportResult result;
  } nobody[] = {
      {"CustCode,LastName,Attn\r\n,Abel,\r\nA1,Bo,X\r\n", ImportResult::kDone},
      {"Kunde;Telefon\r\nA;1\r\n", ImportResult::kBadFile},
      {"LastName\r\n\"Abel\r\n", ImportResult::kBadFile},
      {"LastName\r\n", ImportResult::kDone},
  };
  for (const auto& c : nobody) {
    SCOPED_TRACE(c.csv);
    ImportBytes(c.csv, ImportOptions{}, "NEW");
    EXPECT_EQ(result_, c.result) << error_;
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
  // One that exists stays, whatever the import adds.
  ImportBytes("CustCode,LastName\r\nA1,Abel\r\n", ImportOptions{}, "OLD");
  for (const auto& c : nobody) {
    SCOPED_TRACE(c.csv);
    ImportBytes(c.csv, ImportOptions{}, "OLD");
    EXPECT_EQ(Files(), (std::vector<std::string>{"OLD.DAT", "OLD.IXC",
                                                 "OLD.IXN", "OLD.IXZ"}));
  }
  EXPECT_EQ(Export(ExportOrder::kCode, "OLD"),
            std::string(kExportHeader) + "A1,,Abel,,,,,,,,,N\r\n");
}

// A file whose bytes from `at` are é, in Windows-1252 (E9) or in UTF-8
// (C3 A9): rows of padding before it (in a column no field reads), then
// that row, then one with a byte Windows-1252 has no character for.
std::string FileWithEAcuteAt(size_t at, const std::string& e_acute) {
  std::string text = "CustCode,LastName,Pad\r\n";
  const std::string tail = "B1,Caf" + e_acute + ",\r\nB2,X\x81Y,\r\n";
  int row = 0;
  while (at - text.size() > 30100) {
    text += "P" + std::to_string(row++) + ",Pad," + std::string(30000, 'x') +
            "\r\n";
  }
  // The last padding row ends where B1's é falls at the byte wanted.
  const size_t fill = at - text.size() - std::string("Q,Pad,\r\nB1,Caf").size();
  text += "Q,Pad," + std::string(fill, 'y') + "\r\n";
  text += tail;
  EXPECT_EQ(text.substr(at, e_acute.size()), e_acute);
  return text;
}

// Fed through a pipe by a thread of its own (more than a pipe holds).
ImportResult ImportFromPipe(const DataBasePath& db, const std::string& bytes,
                            std::ostream& messages, ImportCounts& counts,
                            std::string& error) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::thread writer([&bytes, fd = ends[1]] {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  });
  TextInput input;
  EXPECT_TRUE(
      input.Open("/proc/self/fd/" + std::to_string(ends[0]), "", error));
  const ImportResult result =
      ImportIntoDataBase(db, input, ImportOptions{}, messages, counts, error);
  writer.join();
  close(ends[0]);
  return result;
}

// Not UTF-8 in the first 64 KB: Windows-1252, the byte it lacks refusing
// its row only; a byte past them that is not UTF-8 refuses its row only;
// a UTF-8 character that the 64 KB cut is UTF-8.
TEST_F(ImportAgainTest, WindowsCodePageIsGuessedFromTheFirst64KB) {
  const std::string cp1252 = "\xE9";
  const std::string utf8 = "\xC3\xA9";
  const struct {
    size_t at;
    const std::string& e_acute;
    bool pipe;
    bool guessed;
  } cases[] = {
      {100, cp1252, false, true},
      {kGuessWindowBytes - 1, cp1252, false, true},
      {kGuessWindowBytes - 1, cp1252, true, true},
      {kGuessWindowBytes, cp1252, false, false},
      {kGuessWindowBytes, cp1252, true, false},
      {kGuessWindowBytes - 1, utf8, false, false},
      {kGuessWindowBytes - 1, utf8, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + (c.pipe ? " pipe" : " file"));
    const std::string base = "W" + std::to_string(&c - cases);
    DataBasePath db;
    ASSERT_TRUE(ParseDataBasePath(DataBase(base), db, error_)) << error_;
    std::ostringstream messages;
    counts_ = ImportCounts{};
    const std::string bytes = FileWithEAcuteAt(c.at, c.e_acute);
    const bool b1_taken = c.guessed || c.e_acute == utf8;
    const ImportResult result =
        c.pipe ? ImportFromPipe(db, bytes, messages, counts_, error_)
               : ImportIntoDataBase(db, bytes, ImportOptions{}, messages,
                                    counts_, error_);
    EXPECT_EQ(result, ImportResult::kDone) << error_;
    const std::string text = messages.str();
    EXPECT_EQ(counts_.guessed_encoding != nullptr, c.guessed);
    EXPECT_EQ(counts_.refused, b1_taken ? 1 : 2) << text;
    // The header is row 1: B2 is the last row, B1 the one before it.
    const std::string hint = " (--encoding names the file's encoding)\n";
    const std::string b2 = "row " + std::to_string(counts_.read + 1) +
                           ": refused: LastName is not UTF-8 at character 2" +
                           hint;
    const std::string b1 = "row " + std::to_string(counts_.read) +
                           ": refused: LastName is not UTF-8 at character 4" +
                           hint;
    EXPECT_EQ(text.substr(text.find("row ")), b1_taken ? b2 : b1 + b2);
    const std::string exported = Export(ExportOrder::kCode, base);
    EXPECT_EQ(exported.find("B1,,Café,") != std::string::npos, b1_taken);
  }
}

}  // namespace
}  // namespace tool_test
