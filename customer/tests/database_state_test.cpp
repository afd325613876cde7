#include "customer/database_state.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseStateTest, RecordsInUseCountOnlyWhatIsOpenOrSelected) {
  CustomerFile.SlotCount = 11;  // header, 8 records, 2 deleted
  CustomerFile.FreeCount = 2;
  BackupFile.SlotCount = 4;
  BackupFile.FreeCount = 0;

  DataBaseOpen = false;
  BackupSelected = false;
  EXPECT_EQ(CustomerRecordsInUse(), 0);
  EXPECT_EQ(BackupRecordsInUse(), 0);

  DataBaseOpen = true;
  BackupSelected = true;
  EXPECT_EQ(CustomerRecordsInUse(), 8);
  EXPECT_EQ(BackupRecordsInUse(), 3);

  DataBaseOpen = false;
  BackupSelected = false;
}

TEST(DatabaseStateTest, CloseDataBaseWithNothingOpenClearsTheName) {
  OpenDataBaseName = "BANKCUST";
  CloseDataBase();
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_FALSE(IndexesOpen);
  EXPECT_FALSE(BackupOpen);
  EXPECT_TRUE(OpenDataBaseName.empty());
  EXPECT_EQ(CurRecNo, 1);
}

}  // namespace
