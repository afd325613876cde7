// The duplicates finder: the edit and Soundex rules, then data bases made
// here with planted duplicates of each kind and the near misses that must
// stay apart, found through the read-only walk as the command finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/files/read_walk.h"
#include "tool/mailing/duplicates.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

TEST(DuplicateRules, OneEditApart) {
  const struct {
    const char* a;
    const char* b;
    bool apart;
  } cases[] = {
      {"MILLER", "MILER", true},     // deleted
      {"MILER", "MILLER", true},     // inserted
      {"SMITH", "SMYTH", true},      // changed
      {"JOHNSON", "JOHSNON", true},  // neighbours swapped
      {"AB", "BA", true},
      {"SMITH", "SMITHS", true},  // at the end
      {"SMITH", "XSMITH", true},  // at the start
      {"", "A", true},
      {"SMITH", "SMITH", false},  // equal: no edit
      {"SMITH", "SMIHTS", false},
      {"ABC", "CBA", false},      // a swap of letters not neighbours
      {"ABCD", "BADC", false},    // two swaps
      {"MILLER", "MILR", false},  // two deleted
      {"XAB", "ABX", false},      // share ABX minus one letter, two apart
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OneEditApart(c.a, c.b), c.apart) << c.a << " " << c.b;
    EXPECT_EQ(OneEditApart(c.b, c.a), c.apart) << c.b << " " << c.a;
  }
}

TEST(DuplicateRules, SoundexAndPhoneDigits) {
  const struct {
    const char* name;
    const char* code;
  } codes[] = {
      {"ROBERT", "R163"},   {"RUPERT", "R163"},  {"RUBIN", "R150"},
      {"ASHCRAFT", "A261"},                       // H does not part S and C
      {"TYMCZAK", "T522"},  {"PFISTER", "P236"},  // P and F one digit
      {"HONEYMAN", "H555"},                       // Y parts N and M
      {"LEE", "L000"},      {"O'HARA", "O600"},  {"", ""},
      {"123", ""},
  };
  for (const auto& c : codes) EXPECT_EQ(SoundexCode(c.name), c.code) << c.name;
  EXPECT_EQ(PhoneDigits("(503) 555-1234"), "5035551234");
  EXPECT_EQ(PhoneDigits("+1 503.555.12"), "150355512");
  EXPECT_EQ(PhoneDigits("555-123"), "");  // 6 digits: too few
  EXPECT_EQ(PhoneDigits("555-1234"), "5551234");
}

constexpr char kHeader[] =
    "CustCode,LastName,FirstName,Street,CityState,Zip,BusPhone,HomePhone\n";

class DuplicatesTest : public ToolTest {
 protected:
  // The groups of the customers of rows (under kHeader; the empty fields
  // at the end of a row may be left off) as lines "REASON: CODE CODE...",
  // likeliest first.
  std::string Groups(const std::string& rows, bool households,
                     const std::string& base) {
    std::string csv = kHeader;
    size_t added = 0;
    for (size_t at = 0; at < rows.size();) {
      const size_t end = rows.find('\n', at);
      std::string row = rows.substr(at, end - at);
      row.append(
          7 - static_cast<size_t>(std::count(row.begin(), row.end(), ',')),
          ',');
      csv += row + "\n";
      ++added;
      at = end + 1;
    }
    ImportCounts counts;
    bool whole = false;
    Import(csv, counts, whole, base);
    EXPECT_TRUE(whole) << error_;
    EXPECT_EQ(counts.added, static_cast<int64_t>(added)) << csv;
    DataBasePath db;
    std::string error;
    EXPECT_TRUE(ParseDataBasePath(DataBase(base), db, error)) << error;
    ReadOnlyDataBase read_only;
    EXPECT_EQ(OpenReadOnly(db, read_only), OpenOutcome::kOpened);
    std::vector<FoundGroup> groups;
    DuplicateOptions options;
    options.households = households;
    EXPECT_TRUE(FindDuplicates(read_only, options, groups, error)) << error;
    CloseReadOnly(read_only);
    std::string text;
    for (const FoundGroup& g : groups) {
      text += DuplicateReasonText(g.reason);
      text += ":";
      for (const CustomerRecord& c : g.customers) text += " " + c.CustCode;
      text += "\n";
    }
    return text;
  }
};

TEST_F(DuplicatesTest, PlantedDuplicatesAndNearMisses) {
  const struct {
    const char* what;
    const char* rows;
    bool households;
    const char* groups;
  } cases[] = {
      {"same name and zip, in other case and blanks",
       "A1,Smith,John,1 Elm St.,,10001\nA2,SMITH,\"  john \",9 Oak "
       "Rd.,,10001\n",
       false, "same name and zip: A2 A1\n"},
      {"same name with accents folded",
       "A3,M\xc3\xbcller,Hans,1 Elm St.,,10001\nA4,Muller,Hans,2 Ash "
       "St.,,10001\n",
       false, "same name and zip: A4 A3\n"},
      {"same name without a first name",
       "A5,Smith,,1 Elm,,10001\nA6,Smith,,2 Ash,,10001\n", false,
       "same name and zip: A5 A6\n"},
      {"same name in another zip and street",
       "B1,Smith,John,1 Elm St.,,10001\nB2,Smith,John,2 Oak Rd.,,20002\n",
       false, ""},
      {"same name, no zip",
       "B3,Smith,John,1 Elm St.,,\nB4,Smith,John,2 Oak Rd.,,\n", false, ""},
      {"phone in either field of either",
       "C1,Able,Ann,1 A St.,,11111,(503) 555-1234,\n"
       "C2,Zed,Bob,2 B St.,,22222,,503.555.1234\n",
       false, "same phone: C1 C2\n"},
      {"phones of 6 digits",
       "C3,Able,Ann,1 A St.,,11111,555-123,\nC4,Zed,Bob,2 B "
       "St.,,22222,555-123,\n",
       false, ""},
      {"one letter deleted, an initial, same street",
       "D1,Miller,Peter,1 Main St.,,02101\nD2,Miler,P.,1 MAIN ST.,,02999\n",
       false, "similar name: D2 D1\n"},
      {"neighbours swapped, same zip",
       "D3,Johnson,Mary,1 A St.,,55555\nD4,Jonhson,Mary,2 B St.,,55555\n",
       false, "similar name: D3 D4\n"},
      {"first letter changed (Soundex differs), same zip",
       "D5,Kelly,Ann,1 A St.,,55555\nD6,Jelly,Ann,2 B St.,,55555\n", false,
       "similar name: D6 D5\n"},
      {"first letter changed, same street",
       "D9,Kelly,Ann,1 A St.,,11111\nDA,Jelly,Ann,1 A St.,,22222\n", false,
       "similar name: DA D9\n"},
      {"first letter changed, no zips, other streets",
       "DB,Kelly,Ann,1 A St.,,\nDC,Jelly,Ann,2 B St.,,\n", false, ""},
      {"one Soundex code, same street",
       "D7,Robert,Tom,8 Lake St.,,01010\nD8,Rupert,Tom,8 Lake St.,,01011\n",
       false, "similar name: D7 D8\n"},
      {"one letter apart in another street and zip",
       "E1,Baker,Ann,3 Hill St.,,01001\nE2,Bakker,Ann,4 Dale St.,,01002\n",
       false, ""},
      {"similar last names, other first names",
       "E3,Smith,Jane,1 A St.,,55555\nE4,Smyth,John,1 A St.,,55555\n", false,
       ""},
      {"similar last names, no first names",
       "E5,Smith,,1 A St.,,55555\nE6,Smyth,,2 B St.,,55555\n", false, ""},
      {"two edits apart, same street",
       "E7,Miller,Ann,1 A St.,,11111\nE8,Mills,Ann,1 A St.,,22222\n", false,
       ""},
      {"empty fields everywhere", "F1,,,,,,,\nF2,,,,,,,\n", true, ""},
      {"households only when asked",
       "H1,Adams,Ann,5 Oak St.,,30003\nH2,Brown,Bob,5 OAK ST.,,30003\n", false,
       ""},
      {"households: same street and zip",
       "H3,Adams,Ann,5 Oak St.,,30003\nH4,Brown,Bob,5 OAK ST.,,30003\n"
       "H5,Clark,Cy,5 Oak St.,,30004\n",
       true, "same address: H3 H4\n"},
      {"an initial joins two first names",
       "J1,Smith,John,1 A St.,,55555\nJ2,Smith,J,2 B St.,,55555\n"
       "J3,Smith,Jane,3 C St.,,55555\n",
       false, "similar name: J2 J3 J1\n"},
  };
  // Within a group the customers come in name order (the name key as
  // stored: " JOHN" before "JOHN", U before the code page's \x81).
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(Groups(c.rows, c.households, "CASE" + std::to_string(++n)),
              c.groups)
        << c.what;
  }
}

// The strongest reason first, then the larger group; a group adding no one
// to a stronger one is left out, one adding someone is given.
TEST_F(DuplicatesTest, LikeliestFirst) {
  EXPECT_EQ(Groups("S1,Smith,John,1 Elm St.,,10001\n"
                   "S2,Smith,John,2 Ash St.,,10001\n"
                   "S3,Smyth,John,3 Oak Rd.,,10001\n"
                   "R1,Roe,Ann,4 Elm St.,,20002\n"
                   "R2,Row,Ann,5 Elm St.,,20002\n"
                   "T1,Tate,Al,6 Elm St.,,30003\n"
                   "T2,Tait,Al,7 Elm St.,,30003\n"
                   "T3,Tayt,Al,8 Elm St.,,30003\n"
                   "P1,Pike,Al,9 Elm St.,,40004,555-0001\n"
                   "P2,Pope,Bo,1 Ash St.,,50005,555-0001\n",
                   false, "RANK"),
            "same name and zip: S1 S2\n"
            "same phone: P1 P2\n"
            "similar name: S1 S2 S3\n"
            "similar name: T2 T1 T3\n"
            "similar name: R1 R2\n");
}

TEST(DuplicateRanking, CustomersDeletedSinceAreLeftOut) {
  const std::vector<DuplicateGroup> groups = {
      {DuplicateReason::kSamePhone, {1, 2}},
      {DuplicateReason::kSameNameAndZip, {3, 4, 5}},
  };
  const std::vector<FoundGroup> ranked =
      RankGroups(groups, [](int32_t number, CustomerRecord& c) {
        c = CustomerRecord{};
        c.CustCode = "N" + std::to_string(number);
        c.LastName = number == 5 ? "Adams" : "Young";
        return number != 2 && number != 4;
      });
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_EQ(ranked[0].reason, DuplicateReason::kSameNameAndZip);
  ASSERT_EQ(ranked[0].customers.size(), 2u);
  EXPECT_EQ(ranked[0].customers[0].CustCode, "N5");  // Adams before Young
  EXPECT_EQ(ranked[0].customers[1].CustCode, "N3");
}

}  // namespace
}  // namespace tool_test
