// The contact files of the programs people use, where they differ from
// each other: line ends, invisible characters, separators at the ends of
// rows, folded and broken lines, cards of nobody.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tool/contacts/column_map.h"
#include "tool/contacts/csv.h"
#include "tool/contacts/import.h"
#include "tool/contacts/ldif.h"
#include "tool/testing/tool_testing.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Feeds contact files as bytes through the importer and checks the customers that come out. Run
// hands the bytes to the fixture's ImportBytes, which leaves result_, error_ and counts_ for the
// checks that follow, so these must be read before the next Run. Customers then exports the same
// data base and parses that CSV back into rows, so an expected table covers reading, mapping and
// storing together. Tests that loop over good files give each case its own base name, because
// customers left by one case would change the codes and counts of the next. The two ColumnMap
// tests need no data base and call the header and name functions directly.
class ContactClientsTest : public ToolTest {
 protected:
  // Imports the bytes (codes made) into a data base of its own; the
  // messages.
  std::string Run(const std::string& bytes, const std::string& base,
                  ImportOptions options = Generating()) {
    // The base name comes last here but second in Run.
    return ImportBytes(bytes, options, base);
  }

  // The customers of the data base in code order, field by field (none
  // when the import made no data base).
  Rows Customers(const std::string& base) {
    Rows rows;
    if (!std::filesystem::exists(DataBase(base))) return rows;
    const std::string csv = Export(ExportOrder::kCode, base);
    CsvReader reader = MakeCsvReader(csv);
    std::vector<std::string> fields;
    ReadCsvRow(reader, fields);  // the header
    // Any result but kRow ends the loop, so an export that stops being readable shows up as
    // missing customers in the caller's comparison.
    while (ReadCsvRow(reader, fields) == CsvResult::kRow) {
      rows.push_back(fields);
    }
    return rows;
  }

  // Static because Run's default argument calls it, and a default argument cannot use a non-static
  // member.
  static ImportOptions Generating() {
    ImportOptions options;
    // The codes made are predictable, such as HOPP001 for Hopper, KIM001 for Kim and ACME001 for a
    // firm without a person, so the expected rows can spell them out.
    options.codes = CodeRule::kGenerate;
    return options;
  }
};

// The text with each LF replaced by the line end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  // Line feeds inside quoted fields and folded lines are replaced too, which is what lets one text
  // test all line ends. A CR already in the text would be kept, so the texts passed in use LF
  // alone.
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += end;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The same two customers are written once as vCard and once as CSV, and all eight combinations
// with the line ends must give the same rows.
TEST_F(ContactClientsTest, EveryLineEndGivesTheSameCustomers) {
  // A folded line, a quoted-printable soft break, and a quoted CSV field
  // over two lines.
  const std::string vcard =
      "BEGIN:VCARD\nVERSION:3.0\nN:Lovelace;Ada;;;\nORG:Analytical \n"
      " Engines\nNOTE;ENCODING=QUOTED-PRINTABLE:Met at=\n the fair\n"
      "END:VCARD\n\nBEGIN:VCARD\nVERSION:2.1\nN:Hopper;Grace\n"
      "TEL;WORK:555 0100\nEND:VCARD\n";
  // The line break inside the quotes has to come out as a blank: "Met at", LF, "the fair" is
  // expected as "Met at the fair", the same text the vCard gives through its soft break.
  const std::string csv =
      "LastName,FirstName,Company,Comments,BusPhone\n"
      "Lovelace,Ada,Analytical Engines,\"Met at\nthe fair\",\n"
      "Hopper,Grace,,,555 0100\n";
  // The rows have the twelve export columns and stand in code order, so HOPP001 comes first
  // although Hopper is second in both texts.
  const Rows expected = {
      {"HOPP001", "", "Hopper", "Grace", "", "", "", "", "555 0100", "", "",
       "N"},
      {"LOVE001", "", "Lovelace", "Ada", "Analytical Engines", "", "", "", "",
       "", "Met at the fair", "N"}};
  int n = 0;
  for (const char* end : {"\r\n", "\n", "\r", "\r\r\n"}) {
    // Pointers rather than copies, so that the trace below can tell the two texts apart by
    // address.
    for (const std::string* text : {&vcard, &csv}) {
      SCOPED_TRACE(::testing::Message()
                   << (text == &vcard ? "vCard" : "CSV") << " line end "
                   << ::testing::PrintToString(std::string(end)));
      const std::string base = "E" + std::to_string(n++);
      const std::string messages = Run(WithLineEnds(*text, end), base);
      EXPECT_EQ(result_, ImportResult::kDone) << error_;
      // With CR CR LF the extra CR must not count as a row or card of its own.
      EXPECT_EQ(counts_.read, 2) << messages;
      EXPECT_EQ(Customers(base), expected) << messages;
    }
  }
}

TEST_F(ContactClientsTest, AVcardFileWithoutACardIsRefused) {
  ImportOptions options = Generating();
  options.kind = InputKind::kVcard;  // named .vcf
  // An empty file, a property outside any card, and a BEGIN of something else. The kind is set in
  // the options, so even the empty text is judged as vCard and gets the vCard message.
  for (const char* text : {"", "FN:Ada Lovelace\r\n", "BEGIN:VCALENDAR\r\n"}) {
    SCOPED_TRACE(text);
    Run(text, "NONE", options);
    EXPECT_EQ(result_, ImportResult::kBadFile);
    EXPECT_EQ(error_, "no card (BEGIN:VCARD ... END:VCARD) in the file");
    EXPECT_FALSE(std::filesystem::exists(DataBase("NONE")));
  }
  // By its content alone: a file that begins as vCards and holds none.
  Run("begin:vcard\r\n", "NONE");
  EXPECT_EQ(result_, ImportResult::kBadFile);
  // Blank lines come first and VCARD is only the start of the word. Just the result is checked
  // here, not the message.
  Run("\r\n\r\nBEGIN:VCARD-ISH\r\n", "NONE");
  EXPECT_EQ(result_, ImportResult::kBadFile);
}

TEST_F(ContactClientsTest, ForgivingWhereTheClientsDiffer) {
  struct Case {
    const char* what;
    std::string text;
    Rows customers;
    int64_t empty;
    int64_t format_characters;
  };
  const std::string header = "LastName,Company,BusPhone,Zip\r\n";
  // The first case holds seven format characters: two around the phone, two around the zip, one
  // after Kim and two around Acme. In the second, Kim's row has five fields for four columns and
  // passes because the fifth is empty. Of two ORG lines the first is kept. A phone or an e-mail
  // alone makes nobody, so such cards and rows count as empty, not as refused.
  const Case cases[] = {
      {"the direction marks around a phone, an isolate and a BOM inside",
       header + "Lee,,\u202A+1 555 0100\u202C,\u2066"
                "94043\u2069\r\n"
                "Kim\uFEFF,\u200EAcme\u200F,,\r\n",
       {{"KIM001", "", "Kim", "", "Acme", "", "", "", "", "", "", "N"},
        {"LEE001", "", "Lee", "", "", "", "", "94043", "+1 555 0100", "", "",
         "N"}},
       0,
       7},
      {"one empty field more than the header at a row's end",
       header + "Lee,,555,\r\nKim,,,,\r\n",
       {{"KIM001", "", "Kim", "", "", "", "", "", "", "", "", "N"},
        {"LEE001", "", "Lee", "", "", "", "", "", "555", "", "", "N"}},
       0,
       0},
      {"blanks around fields, and around quotes; inside quotes they stay",
       header + "  Lee , \"Acme \" ,\t555 ,\r\n",
       {{"LEE001", "", "Lee", "", "Acme ", "", "", "", "555", "", "", "N"}},
       0,
       0},
      {"a card of two ORG lines, and a 2.1 fold before a blank",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nORG:Acme\r\n"
       "ORG:Acme Sales\r\nADR;WORK:;;1 Main St;Mountain View;CA;\r\n"
       "  94043\r\nEND:VCARD\r\n",
       {{"LEE001", "", "Lee", "Ann", "Acme", "1 Main St", "Mountain View, CA",
         "94043", "", "", "", "N"}},
       0,
       0},
      {"a LABEL parameter of raw lines before the address",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\n"
       "ADR;WORK;LABEL=\"1 Main St\r\nMountain View, CA 94043\r\nUSA\":;;"
       "1 Main St;Mountain View;CA;94043;USA\r\nTEL;WORK:555 0100\r\n"
       "END:VCARD\r\n",
       {{"LEE001", "", "Lee", "Ann", "", "1 Main St", "Mountain View, CA",
         "94043", "555 0100", "", "", "N"}},
       0,
       0},
      {"cards and rows with nobody in them",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:a@example.com\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nPHOTO;ENCODING=b:AAAA\r\n"
       "TEL:555\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nEND:VCARD\r\n",
       {{"LEE001", "", "Lee", "Ann", "", "", "", "", "", "", "", "N"}},
       2,
       0},
      {"a CSV row of a phone and blanks only",
       header + "  ,, 555 ,\r\nLee,,,\r\n",
       {{"LEE001", "", "Lee", "", "", "", "", "", "", "", "", "N"}},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index, taken from its address; c must stay a reference into the array for this to
    // work. The separate bases let case after case expect LEE001.
    const std::string base = "C" + std::to_string(&c - cases);
    const std::string messages = Run(c.text, base);
    EXPECT_EQ(result_, ImportResult::kDone) << error_;
    EXPECT_EQ(counts_.refused, 0) << messages;
    EXPECT_EQ(counts_.empty, c.empty);
    EXPECT_EQ(counts_.not_kept[kNotKeptFormat], c.format_characters);
    EXPECT_EQ(Customers(base), c.customers) << messages;
  }
}

TEST_F(ContactClientsTest, EachClientsFileGivesItsCustomers) {
  // The files and the formats they follow are named in
  // fixtures/contacts/README.
  struct Case {
    const char* file;
    Rows customers;  // CustCode, Date, LastName ... Attn
    int64_t empty;
    // Compared as a whole, so a count that should be zero is checked as well. For example {1, 0,
    // 0, 0, 4} is one country and four format characters.
    NotKeptCounts not_kept;  // country, e-mail, middle name, phone, format
  };
  const Case cases[] = {
      {"iphone.vcf",
       // CR CR LF; the first ORG; the folded zip; a mobile where no home
       // number is.
       {{"APPL001", "", "Appleseed", "Johnny", "Orchard Supply",
         "1 Infinite Loop", "Cupertino, CA", "95014", "+1 (408) 555-0123",
         "+14085550111", "", "N"}},
       1,
       {1, 1, 1, 0, 0}},
      {"android.vcf",
       // CR alone; the direction marks around the numbers dropped.
       {{"LI001", "", "Li", "Wang", "Example Trading", "", "", "", "", "", "",
         "N"},
        {"MULL001", "", "Müller", "Jörg", "", "Hauptstr. 1", "Köln", "50667",
         "+49 221 123456", "+49 171 2345678", "", "N"}},
       1,
       {1, 0, 0, 0, 4}},
      {"vcard21_label.vcf",
       {{"SHAR001", "", "Sharma", "Priya", "Sharma Textiles", "12 MG Road",
         "Bengaluru, KA", "560001", "080 2555 0100", "", "Ships on Mondays",
         "N"}},
       0,
       {0, 0, 0, 0, 0}},
      {"thunderbird.csv",
       // The work address before the home one; "Last, First" from the
       // display name; a row of an e-mail only is empty.
       {{"ACME001", "", "", "", "Acme Widgets", "", "Springfield", "",
         "555 0142", "", "", "N"},
        {"HOPP001", "", "Hopper", "Grace", "US Navy", "1 Navy Way, Building 2",
         "Washington, DC", "20350", "+1 703 555 0100", "+1 703 555 0199",
         "Met in 1952", "N"},
        {"LOVE001", "", "Lovelace", "Ada", "", "12 St James Square", "London",
         "SW1Y 4JH", "+44 7700 900123", "", "", "N"}},
       1,
       {2, 3, 0, 0, 0}},
      {"outlook_name.csv",
       // Names split both ways; addresses of one field, their country
       // line left out, the postal code before or after the city.
       {{"KOWA001", "", "Kowalski", "Lena", "", "ul. Prosta 1", "Warszawa",
         "00-950", "", "", "", "N"},
        {"OKAF001", "", "Okafor", "Chidi", "Okafor Imports",
         "Suite 5, Marina House, 22 Marina Road", "Lagos, LA", "101001",
         "+234 1 555 0100", "", "Prefers e-mail", "N"},
        {"ONEI001", "", "O'Neill", "Brian", "", "4 Quay Road, Flat 2",
         "Cork, CO", "12345", "", "021 555 0101", "", "N"}},
       0,
       {1, 1, 0, 0, 0}},
      {"addressbook.ldif",
       // Folded lines, base64 names and values, the name from the DN; the
       // group entry is nobody, the photo's URL not read.
       {{"HOPP001", "", "Hopper", "Grace", "US Navy", "1 Navy Way",
         "Washington, DC", "20350", "+1 703 555 0100", "+1 703 555 0199",
         "Met in 1952, at the Eckert-Mauchly company", "N"},
        {"LOVE001", "", "Lovelace", "Ada", "", "", "", "", "", "", "", "N"},
        {"MULL001", "", "Müller", "Jörg", "", "Hauptstraße 1", "Köln", "50667",
         "", "0221 123456", "Two lines of a note", "N"}},
       1,
       {1, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string base = "K" + std::to_string(&c - cases);
    const std::string messages =
        Run(Fixture(std::string("contacts/") + c.file), base);
    EXPECT_EQ(result_, ImportResult::kDone) << error_;
    EXPECT_EQ(counts_.refused, 0) << messages;
    EXPECT_EQ(counts_.empty, c.empty);
    EXPECT_EQ(counts_.not_kept, c.not_kept);
    EXPECT_EQ(Customers(base), c.customers) << messages;
  }
}

// A bad entry is refused by itself: the import still ends with kDone and the good entry before it
// is added.
TEST_F(ContactClientsTest, LdifEntriesThatCannotBeTakenAreRefused) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // of the entry refused
  };
  const std::string ok = "dn: cn=Ann Lee\ncn: Ann Lee\n\n";
  // The long value alone is kMaxLdifLineBytes long, and "description: " adds 13 bytes. The message
  // has the limit in digits, so a change of the constant needs a change here.
  const Case cases[] = {
      {"a value that is not base64", "dn: cn=x\nsn:: ***\n",
       "line 5: refused: sn is not base64\n"},
      {"a change record",
       "dn: cn=x\nchangetype: modify\nreplace: sn\nsn: Lee\n-\n",
       "line 5: refused: a change record (changetype: modify), not an address "
       "book entry\n"},
      {"a line that is no attribute", "dn: cn=x\nsn Lee\n",
       "line 5: refused: line 6 is no attribute (NAME: value)\n"},
      {"a kept value too long",
       "dn: cn=x\ndescription: " + std::string(kMaxLdifLineBytes, 'a') + "\n",
       "line 5: refused: description is longer than 65536 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base = "R" + std::to_string(&c - cases);
    const std::string messages = Run("version: 1\n" + ok + c.text, base);
    EXPECT_EQ(result_, ImportResult::kDone) << error_;
    EXPECT_EQ(messages, c.message);
    EXPECT_EQ(counts_.added, 1);
    EXPECT_EQ(counts_.refused, 1);
  }
  // A photo of any length that is not kept goes past.
  Run(ok + "dn: cn=Bo Kim\njpegPhoto:: " +
          std::string(3 * kMaxLdifLineBytes, 'A') + "\n sn: no\ncn: Bo Kim\n",
      "PHOTO");
  // Ann Lee and Bo Kim. The line " sn: no" begins with a blank, so it continues the photo's value
  // and is no attribute.
  EXPECT_EQ(counts_.added, 2) << error_;
  EXPECT_EQ(counts_.refused, 0);
}

TEST_F(ContactClientsTest, AnLdifFileWithoutAnEntryIsRefused) {
  ImportOptions options = Generating();
  options.kind = InputKind::kLdif;  // named .ldif
  // A version line and a comment are not entries, so the second text is refused just like the
  // empty one.
  for (const char* text : {"", "version: 1\n\n# nothing\n"}) {
    SCOPED_TRACE(text);
    Run(text, "NONE", options);
    EXPECT_EQ(result_, ImportResult::kBadFile);
    EXPECT_EQ(error_, "no entry (dn: ...) in the file");
  }
  // By its content: comments before the first entry.
  Run("# exported\n#  by hand\n\nDN: cn=Ann Lee\ncn: Ann Lee\n", "BYTEXT");
  // The kind is not given here, and DN in capitals must still be recognised.
  EXPECT_EQ(counts_.added, 1) << error_;
}

TEST(ColumnMap, ThunderbirdIsKnownBeforeOutlookAndNameAloneIsOutlooks) {
  struct Case {
    std::vector<std::string> header;
    Preset preset;
  };
  // "Name" alone decides nothing: with "Business Address" it is Outlook's, with "Given Name" and
  // "Family Name" Google's, and with "Zip" no preset fits.
  const Case cases[] = {
      // Thunderbird's header shares "Home Phone" and the names with
      // Outlook's.
      {{"First Name", "Last Name", "Display Name", "Primary Email",
        "Home Phone", "Home ZipCode"},
       Preset::kThunderbird},
      {{"First Name", "Last Name", "Home Phone", "Business Street"},
       Preset::kOutlook},
      {{"Name", "Business Address"}, Preset::kOutlook},
      {{"Name", "Given Name", "Family Name"}, Preset::kGoogle},
      {{"Name", "Zip"}, Preset::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.header));
    ColumnMap map;
    std::string error;
    // Only the preset is looked at; whether the header makes a usable map is not checked here.
    MakeColumnMap(c.header, "", {}, map, error);
    EXPECT_EQ(map.preset, c.preset);
  }
}

TEST(ColumnMap, FullNamesAreSplitAsPeopleWriteThem) {
  struct Case {
    const char* full;
    const char* company;
    const char* last;
    const char* first;
  };
  // A comma puts the last name first; without one the last word is the last name and the rest the
  // first name, so "Ann Lee Smith" gives Smith and "Ann Lee". A single word is a last name. A full
  // name equal to the company gives no person at all.
  const Case cases[] = {
      {"Ada Lovelace", "", "Lovelace", "Ada"},
      {"Ann Lee Smith", "", "Smith", "Ann Lee"},
      {"Lovelace, Ada", "", "Lovelace", "Ada"},
      {" de la Cruz ,  Juan ", "", "de la Cruz", "Juan"},
      {"Cher", "", "Cher", ""},
      {"Acme Widgets", "Acme Widgets", "", ""},  // a firm's card
      {"  ", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    // New strings for each case, so that no name from the case before can pass for a result.
    std::string last;
    std::string first;
    NamesFromFullName(c.full, c.company, last, first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(first, c.first);
  }
}

// The limit of the leniency for surplus fields: "Lee,1,," has two too many and is refused though
// both are empty, "Kim,2,x" has one too many but with text in it, and "Ok,3," has one empty one
// and is taken. The header is row 1, so Lee is row 2.
TEST_F(ContactClientsTest, TwoFieldsMoreThanTheHeaderStillRefuseTheRow) {
  const std::string messages =
      Run("LastName,Zip\r\nLee,1,,\r\nKim,2,x\r\nOk,3,\r\n", "TWO");
  EXPECT_EQ(messages,
            "row 2: refused: it has 4 fields where the header names 2\n"
            "row 3: refused: it has 3 fields where the header names 2\n");
  EXPECT_EQ(counts_.added, 1);
}

}  // namespace
}  // namespace tool_test
