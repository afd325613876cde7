/*
 * Drives the customer entry panel with scripted keys and compares the screen, the stored records
 * and the code, name and zip indexes with what a save should leave. A script is a first run of
 * keys followed by stages, each a check made once the earlier keys are used up and then the keys
 * that go on from there. AllStagesRan guards against a panel that returned before its checks were
 * reached. The globals CustRec, CurRecNo and EditRecNo carry the customer into and out of the
 * panel, so edit tests set them before calling RecordEntry.
 */
#include "customer/panels/record_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "screen/services/screen.h"

namespace customer_test {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

// The blank in front is part of the text on the screen; the comparisons with Message() are exact.
const std::string kWritten = " Record Successfully Written";

// The place of each field (column, row), in field order.
const CursorPos kPlaces[] = {{20, 6},  {62, 6},  {20, 8},  {62, 8},
                             {20, 10}, {20, 11}, {20, 12}, {62, 12},
                             {20, 14}, {62, 14}, {20, 16}, {20, 18}};

// Builds a customer that passes the save checks as it stands, with ATTN "N" and a company filled
// in. An edit test can therefore change one field and know that a refusal comes from that field.
CustomerRecord Customer(const std::string& code, const std::string& last,
                        const std::string& first, const std::string& zip) {
  CustomerRecord r;
  r.CustCode = code;
  r.Date = "01/02/1990";
  r.LastName = last;
  r.FirstName = first;
  r.Company = "Acme";
  r.Zip = zip;
  r.Comments = "old comment";
  r.Attn = "N";
  r.Spare = "N";
  return r;
}

// From field 1, n tabs lead to field n + 1: Tabs(7) reaches field 8, the zip code.
std::vector<Key> Tabs(int n) {
  return std::vector<Key>(static_cast<size_t>(n), Tab());
}

// Lays out a name key: the last name filled with blanks to 15 characters, then the first name.
// "SMITH" gets 10 blanks before "JOHN". The last name must not exceed 15 characters, because the
// subtraction is unsigned and would wrap to a huge count. Callers pass capitals, as the index
// holds them.
std::string Pad(const std::string& last, const std::string& first) {
  return last + std::string(15 - last.size(), ' ') + first;
}

class RecordEntryTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("BANKCUST");
  }

  // Three customers on file: records 1 to 3.
  void StoreThree() {
    StoreRecord(Customer("ABC", "Smith", "John", "10001"));
    StoreRecord(Customer("DEF", "Jones", "Mary", "20002"));
    StoreRecord(Customer("GHI", "Brown", "Al", "30003"));
  }

  // Loads record n into CustRec as the display panel would.
  void Load(int32_t n) {
    // An edit needs both steps: CustRec supplies the values shown and CurRecNo says which record
    // the save rewrites.
    GetCustRec(CustomerFile, n);
    CurRecNo = n;
  }
};

TEST_F(RecordEntryTest, AddsSeveralCustomers) {
  // Two tabs follow the code because field 2, the date, is already filled in by the panel. The
  // code is typed in small letters to show that it is stored in capitals, while the names keep the
  // case they were typed in.
  Script(Keys(Text("abc-1"), Tab(), Tab(), Text("Smith"), Tab(), Text("John"),
              Tab(), Text("Acme Inc"), Tab(), Text("1 Main St"), Tab(),
              Text("Springfield, IL"), Tab(), Text("62701"), Tab(),
              Text("555-0100"), Tab(), Text("555-0199"), Tab(),
              Text("good customer"), Tab(), F10()),
         {{[] {
             EXPECT_EQ(Message(), kWritten);
             EXPECT_EQ(CurRecNo, 1);
             EXPECT_TRUE(RowHas(25, "Records :       1"));
             // A fresh panel: only the date and ATTN are filled.
             EXPECT_EQ(At(20, 6, 15), std::string(15, ' '));
             EXPECT_EQ(At(62, 6, 10), "03/05/1990");
             EXPECT_EQ(At(20, 8, 5), "     ");
             EXPECT_EQ(At(20, 18, 1), "N");
             EXPECT_EQ(Cursor().row, 6);
             EXPECT_EQ(Cursor().column, 20);
           },
           Keys(Text("B2"), Tab(), Tab(), Text("Smith"), Tab(), Text("Ann"),
                F10())},
          {[] { EXPECT_EQ(CurRecNo, 2); },
           Keys(Text("C3"), Tab(), Tab(), Text("Adams"), F10())},
          {[] { EXPECT_EQ(Message(), kWritten); },
           // A half-typed record is not saved by Esc.
           Keys(Text("D4"), Esc())}});
  RecordEntry(EntryMode::kAdd);
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(LiveRecs(CustomerFile), 3);

  CustomerRecord first;
  first.Status = 0;
  first.CustCode = "ABC-1";
  first.Date = "03/05/1990";
  first.LastName = "Smith";
  first.FirstName = "John";
  first.Company = "Acme Inc";
  first.Street = "1 Main St";
  first.CityState = "Springfield, IL";
  first.Zip = "62701";
  first.BusPhone = "555-0100";
  first.HomePhone = "555-0199";
  first.Comments = "good customer";
  first.Attn = "N";
  first.Spare = "N";
  EXPECT_EQ(ReadRecord(1), first);

  // "D4" is missing here because Esc left the panel before a save.
  EXPECT_EQ(Entries(CodeIndex),
            (EntryList{{"ABC-1", 1}, {"B2", 2}, {"C3", 3}}));
  // Name keys are in capitals and sort by last name, then first name, so Ann's record 2 comes
  // before John's record 1.
  EXPECT_EQ(Entries(NameIndex), (EntryList{{Pad("ADAMS", ""), 3},
                                           {Pad("SMITH", "ANN"), 2},
                                           {Pad("SMITH", "JOHN"), 1}}));
  // Records 2 and 3 were saved without a zip code. Each still has an entry under the empty key, so
  // this index accepts equal keys, listed here by record number.
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"", 2}, {"", 3}, {"62701", 1}}));
  // Esc returns with what the panel showed.
  EXPECT_EQ(CustRec.CustCode, "D4");
}

TEST_F(RecordEntryTest, PaintsTheAddPanel) {
  // Without the supplied date, field 2 can be checked as blank over its whole width, and
  // CustRec.Date must still be empty after Esc.
  SupplyDate = false;
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " ADD Records Entry Panel "));
                 EXPECT_EQ(At(2, 6, 13), "Cust. Code   ");
                 EXPECT_EQ(At(15, 6, 5), PromptArrow);
                 EXPECT_EQ(At(46, 6, 11), "      Date ");
                 EXPECT_EQ(At(57, 6, 5), PromptArrow);
                 EXPECT_EQ(At(52, 12, 4), "Zip ");
                 EXPECT_EQ(At(2, 18, 12), "Name = ATTN:");
                 EXPECT_EQ(At(62, 6, 18), std::string(18, ' '));
                 // CellAt counts columns and rows from 0, while At counts from 1. The date begins
                 // at column 62 of row 6, so its 18th cell is CellAt(61 + 17, 5). The next check
                 // reaches the 50th cell of the comments in the same way.
                 EXPECT_EQ(platform::CellAt(61 + 17, 5).attr, Attr(ModifyAttr));
                 EXPECT_EQ(platform::CellAt(19 + 49, 15).attr,
                           Attr(ModifyAttr));
                 EXPECT_EQ(platform::CellAt(1, 5).attr, Attr(DisplayLowAttr));
                 EXPECT_TRUE(RowHas(21, "\"F10\"-SAVE   \"Esc\"-LEAVE"));
               },
               {Esc()}}});
  RecordEntry(EntryMode::kAdd);
  EXPECT_TRUE(CustRec.Date.empty());
  // The panel leaves PaintLabels off when it returns, so a caller that wants the labels painted
  // again has to set it.
  EXPECT_FALSE(PaintLabels);
}

TEST_F(RecordEntryTest, FindModePaintsReadOnlyColours) {
  CustRec = Customer("ABC", "Smith", "John", "10001");
  PaintLabels = true;
  PaintRecordPanel(EntryMode::kFind);
  EXPECT_EQ(At(20, 6, 4), "ABC ");
  EXPECT_EQ(platform::CellAt(19, 5).attr, Attr(DisplayHighAttr));
  // Only the characters of the value are bright in this mode: "ABC" ends at the third cell, and
  // the sixth cell of the same field has the low colour.
  EXPECT_EQ(platform::CellAt(19 + 5, 5).attr, Attr(DisplayLowAttr));
  EXPECT_EQ(At(20, 8, 5), "Smith");
  EXPECT_EQ(At(20, 18, 1), "N");
  EXPECT_EQ(At(2, 16, 13), "Comments     ");
  // Without PaintLabels only the values change.
  WriteAt("*", 1, 5, 7);
  PaintLabels = false;
  PaintRecordPanel(EntryMode::kEdit);
  // The star was written over the label area before the second paint, so its survival shows that
  // the labels were left alone. The value next to it still changed to the colour of the edit mode.
  EXPECT_EQ(At(1, 5, 1), "*");
  EXPECT_EQ(platform::CellAt(19, 5).attr, Attr(ModifyAttr));
}

TEST_F(RecordEntryTest, CursorUpAndDownFollowTheGrid) {
  // Entry i holds the field reached from field i + 1. The arrows stay in their screen column and
  // wrap: the right column runs 2, 4, 8, 10 and back to 2, the left one 1, 3, 5, 6, 7, 9, 11, 12
  // and back to 1. The two tables are inverses, so a change to one needs the matching change in
  // the other.
  const int up[] = {12, 10, 1, 2, 3, 5, 6, 4, 7, 8, 9, 11};
  const int down[] = {3, 4, 5, 8, 6, 7, 9, 10, 11, 2, 12, 1};
  // Leaves the date empty, so that the cursor rests on the first column of field 2, the place
  // kPlaces gives.
  SupplyDate = false;
  for (int from = 1; from <= 12; ++from) {
    for (const bool going_up : {true, false}) {
      SCOPED_TRACE(std::to_string(from) + (going_up ? " up" : " down"));
      // Tabs bring the cursor to the starting field before the arrow is pressed. For field 4 going
      // up, three tabs and Up must end on field 2, at column 62 of row 6.
      std::vector<Key> keys(static_cast<size_t>(from - 1), Tab());
      keys.push_back(going_up ? Up() : Down());
      const int to = going_up ? up[from - 1] : down[from - 1];
      Script(keys, {{[to] {
                       // Field 12 holds "N": the cursor stays on it.
                       EXPECT_EQ(Cursor().column, kPlaces[to - 1].column);
                       EXPECT_EQ(Cursor().row, kPlaces[to - 1].row);
                     },
                     {Esc()}}});
      RecordEntry(EntryMode::kAdd);
      EXPECT_TRUE(AllStagesRan());
    }
  }
  // Tab after field 12 comes back to field 1; Shift-Tab before 1 is 12.
  Script(Keys(ShiftTab()), {{[] { EXPECT_EQ(Cursor().row, 18); }, Keys(Tab())},
                            {[] { EXPECT_EQ(Cursor().row, 6); }, {Esc()}}});
  RecordEntry(EntryMode::kAdd);
  EXPECT_TRUE(AllStagesRan());
}

struct CheckCase {
  const char* name;
  std::vector<Key> keys;  // from field 1 of an empty ADD panel
  std::string message;    // trailing blanks left off
  int field;              // where the panel goes on
};

// Each case fails one check and must leave the panel open on the field to correct, whichever field
// F10 was pressed in. The ATTN letter is checked before the code: with no code and ATTN "q", the
// ATTN message appears. The two code cases get past ATTN because a fresh panel already holds "N"
// there.
TEST_F(RecordEntryTest, SaveChecksInOrder) {
  // Field 12 is reached from field 1 by Up; field 5 (company) by Down Down.
  const std::vector<CheckCase> cases = {
      {"ATTN emptied", Keys(Text("A1"), Up(), Del(), F10()),
       "Specify \"Y\" or \"N\"", 12},
      {"ATTN other than Y or N", Keys(Text("A1"), Up(), Text("x"), F10()),
       "Specify \"Y\" or \"N\"", 12},
      {"ATTN before the code", Keys(Up(), Text("q"), F10()),
       "Specify \"Y\" or \"N\"", 12},
      {"ATTN Y without a company",
       Keys(Text("A1"), Tab(), Tab(), Text("Smith"), Up(), Up(), Text("y"),
            F10()),
       "ATTN Not Allowed With Blank Company Name or Name", 12},
      {"ATTN Y without either name",
       Keys(Text("A1"), Down(), Down(), Text("Acme"), Up(), Up(), Up(),
            Text("Y"), F10()),
       "ATTN Not Allowed With Blank Company Name or Name", 12},
      {"no code", Keys(Tab(), F10()), " Customer Code Must Be Specified", 1},
      {"a code of blanks", Keys(Text("   "), F10()),
       " Customer Code Must Be Specified", 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The check refers to c, which stays valid because the cases outlive the RecordEntry call
    // below.
    Script(c.keys, {{[&c] {
                       EXPECT_EQ(Message(), c.message);
                       EXPECT_GT(t::BeepCount(), 0);
                       EXPECT_EQ(Cursor().row, kPlaces[c.field - 1].row);
                     },
                     {Esc()}}});
    // Clears the count so that a beep from an earlier case cannot satisfy this one's check.
    t::ResetBeepCount();
    RecordEntry(EntryMode::kAdd);
    EXPECT_TRUE(AllStagesRan());
    EXPECT_EQ(LiveRecs(CustomerFile), 0);
  }
}

TEST_F(RecordEntryTest, AcceptedEdgesOfTheChecks) {
  // ATTN Y with a company and one name; ATTN N with neither; a code with
  // leading blanks.
  Script(Keys(Text("A1"), Tab(), Tab(), Tab(), Text("John"), Tab(),
              Text("Acme"), Up(), Up(), Up(), Text("y"), F10()),
         {{[] { EXPECT_EQ(Message(), kWritten); }, Keys(Text("A2"), F10())},
          {[] { EXPECT_EQ(Message(), kWritten); }, Keys(Text("  A3"), F10())},
          {[] { EXPECT_EQ(Message(), kWritten); }, {Esc()}}});
  RecordEntry(EntryMode::kAdd);
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(ReadRecord(1).Attn, "Y");
  // Leading blanks are stored as part of the code; only a code made up entirely of blanks counts
  // as missing.
  EXPECT_EQ(ReadRecord(3).CustCode, "  A3");
}

TEST_F(RecordEntryTest, DuplicateCodeInAnyCaseIsRefused) {
  StoreRecord(Customer("ABC", "Smith", "John", "10001"));
  // "abc" matches the stored "ABC" because codes are compared in capitals. The refused text stays
  // in the field with the cursor behind it, so typing "2" makes "ABC2", which is free and becomes
  // record 2.
  Script(Keys(Text("abc"), F10()),
         {{[] {
             EXPECT_EQ(Message(),
                       "Duplicate Customer Code .. Please Respecify");
             EXPECT_EQ(Cursor().row, 6);
           },
           Keys(Text("2"), F10())},
          {[] { EXPECT_EQ(Message(), kWritten); }, {Esc()}}});
  RecordEntry(EntryMode::kAdd);
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"ABC", 1}, {"ABC2", 2}}));
}

TEST_F(RecordEntryTest, FailedKeyAddKeepsThePanelOnTheRecord) {
  // A deleted slot whose name key was left behind: the next record reuses
  // the slot, and its name key for that record number is already there.
  StoreRecord(Customer("OLD", "Smith", "John", "10001"));
  // Removes the data record only, so the three index entries for record 1 stay. The new customer
  // gets slot 1 and the same name, and its name key with that record number is refused as already
  // present. The code "NEW" differs from "OLD", so the duplicate check does not stop the save
  // earlier.
  DeleteRec(CustomerFile, 1);
  Script(Keys(Text("NEW"), Tab(), Tab(), Text("Smith"), Tab(), Text("John"),
              F10()),
         {{[] {
             EXPECT_EQ(At(13, 23, 23), " ERROR Writting Record ");
             EXPECT_EQ(Cursor().row, 8);  // the same field
             EXPECT_EQ(At(20, 6, 3), "NEW");
             // The status line has moved on to the record just stored, in place of the record
             // count a fresh panel shows.
             EXPECT_TRUE(RowHas(25, "Current Record # :       1"));
           },
           {Esc()}}});
  RecordEntry(EntryMode::kAdd);
  EXPECT_TRUE(AllStagesRan());
}

TEST_F(RecordEntryTest, EditOfTheCommentsTouchesNoIndex) {
  StoreThree();
  // Take record 2's code key out of the code index: an edit that touched
  // that index would now fail.
  KeyString key = "DEF";
  int32_t n = 2;
  DeleteKey(CodeIndex, n, key);
  const EntryList names = Entries(NameIndex);
  const EntryList zips = Entries(ZipIndex);
  CustomerRecord edited = ReadRecord(2);
  edited.Comments = "new comment";
  edited.Spare = "X";
  Load(2);
  CustRec.Spare = "X";  // carried along unchanged
  // Up twice from field 1 wraps to field 12 and then reaches field 11, the comments.
  Script(Keys(Up(), Up(), Replace("new comment"), F10()));
  t::ResetBeepCount();
  RecordEntry(EntryMode::kEdit);
  EXPECT_EQ(Message(), kWritten);
  EXPECT_EQ(t::BeepCount(), 0);  // no index update failed
  EXPECT_TRUE(RowHas(4, " EDIT Record Entry Panel "));
  // Load set only CurRecNo; in this mode the panel takes EditRecNo from it.
  EXPECT_EQ(EditRecNo, 2);
  EXPECT_EQ(ReadRecord(2), edited);
  EXPECT_EQ(Entries(NameIndex), names);
  EXPECT_EQ(Entries(ZipIndex), zips);
  // "DEF" is still absent, so the save did not put the code key back either.
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"ABC", 1}, {"GHI", 3}}));
}

TEST_F(RecordEntryTest, RetypedUnchangedCodeIsNotTaken) {
  StoreThree();
  Load(1);
  // In capitals this is the record's own code, so the save must not find record 1 itself and
  // report the code as taken.
  Script(Keys(Replace("abc"), F10()));
  RecordEntry(EntryMode::kEdit);
  EXPECT_EQ(Message(), kWritten);
  EXPECT_EQ(Entries(CodeIndex),
            (EntryList{{"ABC", 1}, {"DEF", 2}, {"GHI", 3}}));
}

TEST_F(RecordEntryTest, CodeChangeToAFreeCode) {
  StoreThree();
  const EntryList names = Entries(NameIndex);
  Load(2);
  Script(Keys(Replace("XYZ"), F10()));
  RecordEntry(EntryMode::kEdit);
  EXPECT_EQ(Message(), kWritten);
  EXPECT_EQ(ReadRecord(2).CustCode, "XYZ");
  // The old key "DEF" is gone and "XYZ" points to the same record 2, so a code change replaces the
  // entry and keeps the record number.
  EXPECT_EQ(Entries(CodeIndex),
            (EntryList{{"ABC", 1}, {"GHI", 3}, {"XYZ", 2}}));
  EXPECT_EQ(Entries(NameIndex), names);
}

TEST_F(RecordEntryTest, CodeChangeToATakenCodeIsRefused) {
  StoreThree();
  const CustomerRecord stored = ReadRecord(2);
  Load(2);
  // In capitals this is "GHI", the code of record 3. The refusal keeps the panel open, and the
  // next stage changes the last name before leaving, to show that Esc drops every pending change.
  Script(Keys(Replace("ghi"), F10()),
         {{[] {
             EXPECT_EQ(Message(), "New Customer Code Already Exists");
             EXPECT_EQ(Cursor().row, 6);
           },
           Keys(Tab(), Tab(), Replace("Changed"), Esc())}});
  RecordEntry(EntryMode::kEdit);
  EXPECT_TRUE(AllStagesRan());
  // Esc leaves the file as it was; CustRec keeps the typing.
  EXPECT_EQ(ReadRecord(2), stored);
  EXPECT_EQ(CustRec.LastName, "Changed");
  EXPECT_EQ(Entries(CodeIndex),
            (EntryList{{"ABC", 1}, {"DEF", 2}, {"GHI", 3}}));
}

TEST_F(RecordEntryTest, LastNameChangeMovesOnlyTheNameKey) {
  StoreThree();
  const EntryList codes = Entries(CodeIndex);
  const EntryList zips = Entries(ZipIndex);
  Load(1);
  Script(Keys(Tab(), Tab(), Replace("Adams"), F10()));
  RecordEntry(EntryMode::kEdit);
  EXPECT_EQ(Message(), kWritten);
  // The entry of record 1 moves from the end of the index to its front, since "ADAMS" sorts before
  // "BROWN".
  EXPECT_EQ(Entries(NameIndex), (EntryList{{Pad("ADAMS", "JOHN"), 1},
                                           {Pad("BROWN", "AL"), 3},
                                           {Pad("JONES", "MARY"), 2}}));
  EXPECT_EQ(Entries(CodeIndex), codes);
  EXPECT_EQ(Entries(ZipIndex), zips);
}

TEST_F(RecordEntryTest, ListModeSavesTheRecordItWasGiven) {
  StoreThree();
  GetCustRec(CustomerFile, 3);
  // CurRecNo and EditRecNo differ on purpose. In list mode the save must follow EditRecNo, so
  // record 3 changes, while record 1 and CurRecNo stay as they were.
  CurRecNo = 1;
  EditRecNo = 3;
  Script(Keys(Tabs(7), Replace("99999"), F10()));
  RecordEntry(EntryMode::kList);
  EXPECT_EQ(Message(), kWritten);
  EXPECT_EQ(ReadRecord(3).Zip, "99999");
  EXPECT_EQ(ReadRecord(1).Zip, "10001");
  EXPECT_EQ(CurRecNo, 1);
  EXPECT_TRUE(RowHas(25, "Current Record # :       3"));
  EXPECT_EQ(Entries(ZipIndex),
            (EntryList{{"10001", 1}, {"20002", 2}, {"99999", 3}}));
}

TEST_F(RecordEntryTest, FailedIndexUpdateIsReportedAndTheOthersGoOn) {
  StoreThree();
  // Record 1's name key is missing: its update fails, the zip one works.
  KeyString key = MakeNameKey(ReadRecord(1));
  int32_t n = 1;
  DeleteKey(NameIndex, n, key);
  Load(1);
  // Two tabs reach the last name in field 3, and five more reach the zip code in field 8, so one
  // save has two indexes to update.
  Script(Keys(Tabs(2), Replace("Adams"), Tabs(5), Replace("55555"), F10()));
  const int beeps_before = t::BeepCount();
  RecordEntry(EntryMode::kEdit);
  // The name failure beeped; the zip update then succeeded.
  EXPECT_GT(t::BeepCount(), beeps_before);
  // The message area shows only the last result. The name index is updated before the zip index,
  // so the later success replaces the failure text, and the beep is what remains to show it.
  EXPECT_EQ(Message(), kWritten);
  EXPECT_EQ(ReadRecord(1).LastName, "Adams");
  EXPECT_EQ(Entries(ZipIndex),
            (EntryList{{"20002", 2}, {"30003", 3}, {"55555", 1}}));
  // Record 1 has no name entry at all: when the old key cannot be removed, the new one is not
  // added.
  EXPECT_EQ(Entries(NameIndex),
            (EntryList{{Pad("BROWN", "AL"), 3}, {Pad("JONES", "MARY"), 2}}));
}

TEST_F(RecordEntryTest, FailedLastIndexUpdateLeavesItsMessage) {
  StoreThree();
  KeyString key = "10001";
  int32_t n = 1;
  // Removes the old zip key beforehand, so that replacing it during the save fails. The zip update
  // comes last, so no later message covers its failure text.
  DeleteKey(ZipIndex, n, key);
  Load(1);
  Script(Keys(Tabs(7), Replace("55555"), F10()));
  RecordEntry(EntryMode::kEdit);
  EXPECT_EQ(Message(), "Zip Index Update FAILED");
  // The record itself was rewritten.
  EXPECT_EQ(ReadRecord(1).Zip, "55555");
}

}  // namespace
}  // namespace customer_test
