/*
 * Drives the find panels from the typed key to the record shown. FindRecord takes the order as a
 * letter, reads a code, name or zip on the entry panel and opens the display panel on the exact
 * match, else on the next key, else on the last one. Esc on the display panel returns to an
 * emptied entry panel and a second Esc leaves, so a search normally needs two. Results are read
 * from the screen and from the globals CurRecNo, CustRec, MenuKey and ReturnToMain.
 */
#include "customer/panels/find_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customer/tests/browse_fixture.h"
#include "customer/tests/customer_fixture.h"

namespace customer_test {
namespace {

const std::string kDisplay = " FIND Display Panel ";

class FindRecordTest : public BrowseFixture {};

struct FindCase {
  char order;
  std::vector<Key> keys;  // typed on the entry panel
  int32_t record;         // shown on the display panel
  std::string message;
};

// Typed letters match in either case. On the code panel Enter, Tab and F10 each start the search,
// while on the name panel Enter and Tab go from the last name to the first. Zip "10001a" sorts
// just after 10001, so record 2 is next; "99999" lies past every key, so the last entry, record 4,
// is shown as the previous one.
TEST_F(FindRecordTest, ShowsTheExactTheNextOrTheLastRecord) {
  const std::string code_next = "Customer Code Not Found..Next Displayed";
  const std::string name_next = "Customer Name Not Found..Next Displayed";
  const std::string zip_next = "Zip Code Not Found..Next Displayed";
  const std::vector<FindCase> cases = {
      {'C', Keys(Text("abc-200"), F10()), 2, ""},
      {'C', Keys(Text("GHI-400"), Enter()), 4, ""},
      // The first letters of a code are no code of their own.
      {'C', Keys(Text("ABC"), Tab()), 1, code_next},
      {'C', Keys(Text("ZZZ"), F10()), 5,
       "Customer Code Not Found..Prev Displayed"},
      // Last name only: exact for the record without a first name.
      {'N', Keys(Text("smith"), F10()), 2, ""},
      {'N', Keys(Text("Jones"), F10()), 3, name_next},
      // A shared name: the lower record number.
      {'N', Keys(Text("SMITH"), Tab(), Text("john"), F10()), 1, ""},
      {'N', Keys(Text("Smith"), Enter(), Text("Jo"), F10()), 1, name_next},
      // Past every key: the last entry, the higher of the equal ones.
      {'N', Keys(Text("zz"), F10()), 4,
       "Customer Name Not Found..Prev Displayed"},
      {'Z', Keys(Text("10001"), F10()), 1, ""},
      {'Z', Keys(Text("2"), F10()), 2, zip_next},
      {'Z', Keys(Text("10001a"), F10()), 2, zip_next},
      {'Z', Keys(Text("99999"), F10()), 4,
       "Zip Code Not Found..Prev Displayed"},
  };
  StoreFive();
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.order) + " record " +
                 std::to_string(c.record));
    // Reset for each case, as an inexact find beeps once and an exact one not at all.
    t::ResetBeepCount();
    // Capturing by reference is enough here: the checks run inside the FindRecord call of the same
    // pass, while c still exists.
    Script(c.keys, {{[&] {
                       EXPECT_TRUE(RowHas(4, kDisplay));
                       EXPECT_EQ(CurRecNo, c.record);
                       EXPECT_EQ(CustRec.CustCode,
                                 ReadRecord(c.record).CustCode);
                       EXPECT_EQ(Message(), c.message);
                       EXPECT_EQ(t::BeepCount(), c.message.empty() ? 0 : 1);
                     },
                     {Esc()}},
                    // The entry panel again, emptied for the next search.
                    {[] {
                       EXPECT_FALSE(RowHas(4, kDisplay));
                       EXPECT_TRUE(RowHas(4, "Entry Panel"));
                       EXPECT_EQ(Message(), "");
                     },
                     {Esc()}}});
    // A value other than blank, so the check below proves that FindRecord itself blanks the key.
    MenuKey = 'x';
    FindRecord(c.order);
    EXPECT_TRUE(AllStagesRan());
    EXPECT_EQ(MenuKey, ' ');
    EXPECT_FALSE(ReturnToMain);
  }
}

TEST_F(FindRecordTest, PaintsTheEntryPanelOfEachOrder) {
  StoreFive();
  struct PanelCase {
    char order;
    std::string heading;
    std::vector<std::pair<int, std::string>> texts;  // column, text on row 10
  };
  const std::vector<PanelCase> cases = {
      {'C',
       " FIND by Customer Code Entry Panel ",
       {{23, "Customer Code "}, {37, PromptArrow}}},
      {'Z',
       " FIND by Zip Code Entry Panel ",
       {{27, "Zip Code "}, {36, PromptArrow}}},
      {'N',
       " FIND by Customer Name Entry Panel ",
       {{6, "Last Name  "},
        {17, PromptArrow},
        {46, "First Name  "},
        {58, PromptArrow}}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.order);
    Script({},
           {{[&] {
               EXPECT_TRUE(RowHas(4, c.heading));
               for (const auto& [column, text] : c.texts) {
                 EXPECT_EQ(At(column, 10, static_cast<int>(text.size())), text);
               }
               EXPECT_TRUE(
                   RowHas(21, "\"F9\"-RETURN   \"F10\"-ENTER   \"Esc\"-LEAVE"));
               const CursorPos cursor = Cursor();
               EXPECT_EQ(cursor.row, 10);
               // The input starts five columns after the start of the arrow: 17 + 5 = 22 for the
               // last name, 37 + 5 = 42 for the code and 36 + 5 = 41 for the zip.
               EXPECT_EQ(cursor.column, c.order == 'N'   ? 22
                                        : c.order == 'C' ? 42
                                                         : 41);
             },
             {Esc()}}});
    FindRecord(c.order);
    EXPECT_TRUE(AllStagesRan());
  }
}

// Nothing at all was typed here; typed blanks are treated differently, as the next test shows.
TEST_F(FindRecordTest, BlankCodeIsRefused) {
  StoreFive();
  Script(Keys(F10()), {{[] {
                          EXPECT_EQ(Message(),
                                    "A Blank Customer Code is Not Valid");
                          EXPECT_FALSE(RowHas(4, kDisplay));
                        },
                        {Esc()}}});
  FindRecord('C');
  EXPECT_TRUE(AllStagesRan());
}

// Two typed blanks are a key that sorts before every stored code, so the first record, 1, comes up
// as the next one.
TEST_F(FindRecordTest, CodeOfBlanksIsSearchedLikeAnyOther) {
  StoreFive();
  Script(Keys(Text("  "), F10()),
         {{[] {
             EXPECT_TRUE(RowHas(4, kDisplay));
             EXPECT_EQ(CurRecNo, 1);
             EXPECT_EQ(Message(), "Customer Code Not Found..Next Displayed");
           },
           {Esc(), Esc()}}});
  FindRecord('C');
  EXPECT_TRUE(AllStagesRan());
}

TEST_F(FindRecordTest, F9ReturnsToTheMainMenuFromEitherPanel) {
  StoreFive();
  Script(Keys(Ext(scan::kF9)));
  FindRecord('Z');
  EXPECT_TRUE(ReturnToMain);

  // Lowered again, or the second half would pass on the value left by the first.
  ReturnToMain = false;
  // There is no Esc in this script: a single F9 on the display panel has to close the entry panel
  // as well.
  Script(Keys(Text("30003"), F10()),
         {{[] { EXPECT_EQ(CurRecNo, 3); }, {F9()}}});
  FindRecord('Z');
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(ReturnToMain);
}

// No records are stored first. The panel still opens and takes a code, and the empty data base is
// reported only when the search starts.
TEST_F(FindRecordTest, NoRecordsIsReportedOnTheEntryPanel) {
  Script(Keys(Text("A"), F10()),
         {{[] {
             EXPECT_EQ(Message(), "Current Data Base Has No Records");
             EXPECT_FALSE(RowHas(4, kDisplay));
           },
           {Esc()}}});
  FindRecord('C');
  EXPECT_TRUE(AllStagesRan());
}

}  // namespace
}  // namespace customer_test
