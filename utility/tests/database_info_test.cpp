/*
 * Checks the data base information screen by storing records, scripting one key press and
 * comparing fixed cells of the text screen. The expectations sit in a lambda handed to Script
 * before ShowDataBaseInfo is called, and AllStagesRan afterwards makes a test fail if that lambda
 * was not reached. Both tests share the open BANKCUST data base and the global settings that SetUp
 * fills in.
 */
#include "utility/panels/database_info.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <string>

#include "customer/tests/customer_fixture.h"

namespace customer_test {
namespace {

class InfoTest : public CustomerFixture {
 protected:
  void SetUp() override {
    // The base SetUp comes first, since dir_ belongs to the base fixture, and the directory has to
    // exist before MakeOpenDataBase puts its files there.
    CustomerFixture::SetUp();
    DataBaseDir = "\\CUSTDAT\\";
    BackupDrive = 'B';
    BackupDir = "\\CUSTBK\\";
    std::filesystem::create_directories(dir_ / "CUSTDAT");
    MakeOpenDataBase("BANKCUST");
  }
};

TEST_F(InfoTest, ShowsTheFilesFlagsAndCounts) {
  for (int i = 0; i < 12; ++i) {
    CustRec = CustomerRecord{};
    int32_t n = 0;
    AddCustRec(CustomerFile, n);
  }
  DeleteRec(CustomerFile, 4);
  DeleteRec(CustomerFile, 9);
  BackupSelected = true;
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " DATA BASE Information Screen "));
                 EXPECT_EQ(At(2, 6, 18), "Data Base Files : ");
                 EXPECT_EQ(At(20, 7, 29), " Drive:Dir      : C:\\CUSTDAT\\");
                 EXPECT_EQ(At(20, 8, 30), " Primary Data   : BANKCUST.DAT");
                 EXPECT_EQ(At(38, 11, 12), "BANKCUST.IXZ");
                 for (int row = 8; row <= 11; ++row) {
                   EXPECT_EQ(At(53, row, 8), "Open : Y");
                 }
                 EXPECT_EQ(At(2, 13, 18), "Bkup Base File  : ");
                 EXPECT_EQ(At(38, 14, 10), "B:\\CUSTBK\\");
                 EXPECT_EQ(At(38, 15, 12), "BANKCUST.BAK");
                 EXPECT_EQ(At(52, 15, 9), "Exist : Y");
                 // Allocated is one more than the number of records stored and still counts
                 // deleted ones, 12 + 1 = 13, while Used is 12 - 2 = 10.
                 EXPECT_EQ(At(25, 17, 25), " Allocated          : 13 ");
                 EXPECT_EQ(At(25, 18, 25), " Used               : 10 ");
                 EXPECT_TRUE(RowHas(21, "\"ANY KEY\" To LEAVE"));
                 EXPECT_EQ(platform::CellAt(46, 16).attr,
                           Attr(DisplayHighAttr));
                 EXPECT_EQ(platform::CellAt(24, 16).attr, Attr(DisplayLowAttr));
                 EXPECT_EQ(platform::GetTextAttr(), 7);
               },
               {Text("q")}}});
  ShowDataBaseInfo();
  EXPECT_TRUE(AllStagesRan());
}

TEST_F(InfoTest, ClosedDataBaseShowsNAndTheCountsLastHeld) {
  CustRec = CustomerRecord{};
  int32_t n = 0;
  AddCustRec(CustomerFile, n);
  CloseDataBase();
  Script({}, {{[] {
                 for (int row = 8; row <= 11; ++row) {
                   // Column 60 holds the flag alone: the "Open : " label starts at 53 and is seven
                   // cells long.
                   EXPECT_EQ(At(60, row, 1), "N");
                 }
                 EXPECT_EQ(At(60, 15, 1), "N");
                 EXPECT_EQ(At(47, 17, 2), "2 ");
                 EXPECT_EQ(At(47, 18, 2), "1 ");
               },
               {Text("q")}}});
  ShowDataBaseInfo();
  EXPECT_TRUE(AllStagesRan());
}

}  // namespace
}  // namespace customer_test
