// The two-step add: a customer goes into its slot whole while the slot
// still reads as free, and only a second write makes it live. Cut short
// between the two (here the second write meets a full disk and the program
// ends on its fatal path, as a kill there would end it), the next open
// finds a free slot, never a customer that no one saved.

#include <set>
#include <string>
#include <vector>

#include "customer/panels/database_select.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"

namespace customer_test {
namespace {

class TornAddTest : public CustomerFixture {};

TEST_F(TornAddTest, AnAddCutBeforeItsSecondWriteLeavesAFreeSlot) {
  GTEST_FLAG_SET(death_test_style, "fast");
  DataBaseName = "TORN";
  BackupDrive = 'Z';
  Script({F10()}, {{nullptr, {Enter()}}});
  SelectDataBase();
  ASSERT_TRUE(DataBaseOpen);
  CustomerRecord saved;
  saved.CustCode = "SAVED";
  saved.LastName = "Kowalski";
  saved.Attn = "N";
  StoreRecord(saved);
  ASSERT_TRUE(EngineOk);

  CustomerRecord torn;
  torn.CustCode = "TORN";
  torn.LastName = "Nowak";
  torn.Zip = "00-950";
  torn.Attn = "N";
  EXPECT_EXIT(
      {
        SetEngineWritesLeftForTest(1);
        StoreRecord(torn);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(kFatalExitStatus), "");

  // The files as the end left them, opened as the selection opens them.
  ResetDataBaseState();
  Script({F10()});
  SelectDataBase();
  ASSERT_TRUE(DataBaseOpen);
  ASSERT_EQ(RecSlots(CustomerFile), 3);  // the header, SAVED, the cut add
  std::vector<uint8_t> slot(CustRecLen);
  GetRec(CustomerFile, 2, slot.data());
  EXPECT_TRUE(CustomerSlotIsFree(slot.data()));
  EXPECT_EQ(LiveRecs(CustomerFile), 1);
  for (IndexFile* index : {&CodeIndex, &NameIndex, &ZipIndex}) {
    const auto entries = Entries(*index);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, 1);
  }
  // The free slot is the next add's.
  CustomerRecord next;
  next.CustCode = "NEXT";
  next.Attn = "N";
  EXPECT_EQ(StoreRecord(next), 2);
}

}  // namespace
}  // namespace customer_test
