/*
 * Drives the delete confirmation panel with scripted keys and checks the screen, the data file and
 * the three indexes afterwards. VerifyDelete works on the record held in the globals CustRec and
 * CurRecNo, so a record is loaded before the panel runs. Its answer tells the caller whether to
 * stay: it does after an abort, after a refused delete, and after a delete in a find mode that has
 * another record to show. It leaves after a delete in list mode or of the last record left.
 */
#include "customer/panels/delete_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/tests/browse_fixture.h"
#include "customer/tests/customer_fixture.h"

namespace customer_test {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

class DeleteRecordTest : public BrowseFixture {
 protected:
  // The read fills CustRec, and CurRecNo is set by hand; both must stand for the same record
  // before VerifyDelete is called.
  void Load(int32_t number) {
    GetCustRec(CustomerFile, number);
    CurRecNo = number;
  }

  // Loads the record, confirms with the keys given and returns the answer.
  DeleteAnswer Delete(int32_t number, PanelMode mode,
                      const std::vector<Key>& keys = {Enter()}) {
    Load(number);
    Script(keys);
    std::string line = "line";
    const DeleteAnswer answer = VerifyDelete(mode, line);
    // The tests call this helper with find modes, where the caller's list line must come back
    // untouched.
    EXPECT_EQ(line, "line");
    return answer;
  }

  // Searches by record number, not by key, so another record with the same name is not mistaken
  // for the deleted one.
  static bool HasEntry(IndexFile& index, int32_t number) {
    for (const auto& entry : Entries(index)) {
      if (entry.second == number) return true;
    }
    return false;
  }
};

TEST_F(DeleteRecordTest, PaintsTheVerifyPanel) {
  StoreFive();
  Load(1);
  // A stage runs its check on the waiting screen and then supplies its keys, so the error caused
  // by 'x' is seen by the second stage.
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " Verify DELETE Panel "));
                 EXPECT_TRUE(RowHas(21, "\"Enter\"-DELETE    \"Esc\"-ABORT"));
                 EXPECT_EQ(At(20, 11, 16), "Customer Code   ");
                 EXPECT_EQ(At(40, 11, 1), PromptArrow.substr(0, 1));
                 EXPECT_EQ(At(46, 11, 7), "ABC-100");
                 EXPECT_EQ(At(20, 13, 16), "Customer Name   ");
                 EXPECT_EQ(At(46, 13, 19), "SMITH          JOHN");
                 EXPECT_EQ(Cursor().column, 13);
                 EXPECT_EQ(Cursor().row, 23);
               },
               {Key{'x', 0}}},
              {[] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
               {Esc()}}});
  std::string line;
  EXPECT_EQ(VerifyDelete(FindMode(Order::kCode), line), DeleteAnswer::kStay);
  EXPECT_TRUE(AllStagesRan());
  // Esc deleted nothing.
  EXPECT_EQ(LiveRecs(CustomerFile), 5);
  EXPECT_TRUE(HasEntry(CodeIndex, 1));
  EXPECT_TRUE(HasEntry(NameIndex, 1));
  EXPECT_TRUE(HasEntry(ZipIndex, 1));
}

struct AfterDelete {
  Order order;
  int32_t deleted;
  int32_t shown;
  std::string message;
};

// In code order, deleting 3 shows 4, the next key. Deleting 5 leaves nothing after it, so the last
// remaining entry, 4 again, is shown as the previous one.
TEST_F(DeleteRecordTest, FindModesShowTheNextOrThePreviousRecord) {
  // Code order 1 2 3 4 5; name order 5 3 2 1 4; zip order 1 5 2 3 4.
  const std::vector<AfterDelete> cases = {
      {Order::kCode, 3, 4, "Record Deleted..Next Shown"},
      {Order::kCode, 5, 4, "Record Deleted..Prev Shown"},
      {Order::kName, 2, 1, "Record Deleted..Next Shown"},
      // One of two equal names: the other one follows.
      {Order::kName, 1, 4, "Record Deleted..Next Shown"},
      // The equal name that stood before it is not less: it follows.
      {Order::kName, 4, 1, "Record Deleted..Next Shown"},
      {Order::kName, 5, 3, "Record Deleted..Next Shown"},
      {Order::kZip, 1, 5, "Record Deleted..Next Shown"},
      {Order::kZip, 4, 3, "Record Deleted..Prev Shown"},
  };
  for (const AfterDelete& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.order)) +
                 std::to_string(c.deleted));
    // Each case needs the five records whole again. gtest has already run SetUp and will run
    // TearDown after the body, so tearing down first keeps the calls paired.
    TearDown();
    SetUp();
    StoreFive();
    EXPECT_EQ(Delete(c.deleted, FindMode(c.order)), DeleteAnswer::kStay);
    EXPECT_EQ(CurRecNo, c.shown);
    EXPECT_EQ(CustRec.CustCode, ReadRecord(c.shown).CustCode);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(At(68, 25, 7), IntToText(static_cast<uint32_t>(c.shown), 7, ' '));
    EXPECT_EQ(LiveRecs(CustomerFile), 4);
    EXPECT_FALSE(HasEntry(CodeIndex, c.deleted));
    EXPECT_FALSE(HasEntry(NameIndex, c.deleted));
    EXPECT_FALSE(HasEntry(ZipIndex, c.deleted));
  }
}

// Records 1 and 4 have the same name key, so the delete must match the record number as well as
// the key.
TEST_F(DeleteRecordTest, OneOfTwoEqualNamesKeepsTheOther) {
  StoreFive();
  Delete(4, FindMode(Order::kName));
  // Record 1 shares the name; its entry stays and is found.
  const EntryList want = {{"BROWN          AL", 5},
                          {"JONES          MARY", 3},
                          {"SMITH          ", 2},
                          {"SMITH          JOHN", 1}};
  EXPECT_EQ(Entries(NameIndex), want);
  KeyString key = "SMITH          JOHN";
  // Starts at a number no record has, so the 1 expected below can come only from FindKey.
  int32_t number = 0;
  FindKey(NameIndex, number, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(number, 1);
}

TEST_F(DeleteRecordTest, OnlyRecordLeavesAnEmptyDataBase) {
  StoreRecord(Customer("ONLY", "Alone", "", "Acme", "1"));
  EXPECT_EQ(Delete(1, FindMode(Order::kZip)), DeleteAnswer::kLeave);
  EXPECT_EQ(Message(), "Record Deleted..Data Base Empty");
  EXPECT_EQ(LiveRecs(CustomerFile), 0);
  EXPECT_TRUE(Entries(CodeIndex).empty());
  // The slot is the next one used.
  EXPECT_EQ(StoreRecord(Customer("NEXT", "Next", "", "Acme", "2")), 1);
}

TEST_F(DeleteRecordTest, ListModeMarksTheLine) {
  StoreFive();
  Load(2);
  Script({Enter()});
  std::string line = "old line";
  EXPECT_EQ(VerifyDelete(kListMode, line), DeleteAnswer::kLeave);
  // The mark takes 17 characters and the blanks 63, together a full line of 80.
  EXPECT_EQ(line, "  *** DELETED ***" + std::string(63, ' '));
  EXPECT_TRUE(IsDeletedListLine(line));
  EXPECT_EQ(At(68, 25, 7), "      2");
  EXPECT_EQ(LiveRecs(CustomerFile), 4);
  EXPECT_FALSE(HasEntry(NameIndex, 2));
}

struct MissingEntry {
  IndexFile* index;
  std::string message;
};

// The zip case goes deepest: the code and name entries are already out when the zip entry proves
// missing, and both must be put back.
TEST_F(DeleteRecordTest, MissingEntryKeepsTheRecordAndItsOtherEntries) {
  const std::vector<MissingEntry> cases = {
      {&CodeIndex, "Cust Code Index Delete Failed"},
      {&NameIndex, "Name Index Delete Failed"},
      {&ZipIndex, "Zip Code Index Delete Failed"},
  };
  for (const MissingEntry& c : cases) {
    SCOPED_TRACE(c.message);
    TearDown();
    SetUp();
    StoreFive();
    // Record 4's entry is gone from one index (a damaged index).
    Load(4);
    KeyString key = c.index == &CodeIndex   ? MakeCodeKey(CustRec)
                    : c.index == &NameIndex ? MakeNameKey(CustRec)
                                            : MakeZipKey(CustRec);
    int32_t number = 4;
    DeleteKey(*c.index, number, key);
    ASSERT_TRUE(EngineOk);
    // Taken after the entry was removed, so the state to be restored is the index with its gap,
    // not a whole one.
    const EntryList code = Entries(CodeIndex);
    const EntryList name = Entries(NameIndex);
    const EntryList zip = Entries(ZipIndex);
    // Counting starts here so that the one beep belongs to the refused delete.
    t::ResetBeepCount();
    EXPECT_EQ(Delete(4, FindMode(Order::kCode)), DeleteAnswer::kStay);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(t::BeepCount(), 1);
    EXPECT_EQ(LiveRecs(CustomerFile), 5);
    EXPECT_EQ(CurRecNo, 4);
    // The entries removed before the failure are back.
    EXPECT_EQ(Entries(CodeIndex), code);
    EXPECT_EQ(Entries(NameIndex), name);
    EXPECT_EQ(Entries(ZipIndex), zip);
  }
}

}  // namespace
}  // namespace customer_test
