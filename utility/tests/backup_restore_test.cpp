/*
 * Runs the backup and restore against a small data base made anew for each test, partly through
 * WriteBackup and mostly through the panels BackupDataBase and VerifyRestore. The usual path is to
 * store customers, back them up, change the data base, then restore or leave, and compare the live
 * slots and index keys with the expected codes. Keys for a panel are scripted before it is called,
 * with checks of the screen made at each stage. Much of the state is global (CustRec, IoOk, the
 * file names and handles), so a test sets a flag to the opposite value first where it must prove a
 * change.
 */
#include "utility/state/backup_restore.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "customer/tests/customer_fixture.h"
#include "platform/io_status.h"
#include "utility/panels/backup_panels.h"

namespace customer_test {
namespace {

using Codes = std::vector<std::string>;
// The same 15 braces as kBackupTrailerCode. The parentheses matter: a braced {15, '}'} would make
// a string of two characters.
const std::string kBraces(15, '}');
// The trailer's Company text for the clock set in SetUp, 14:07 being written as 02:07pm; its 21
// characters are the width read from the VERIFY panel.
const char* const kStamp = "March 05,1990 02:07pm";

class BackupTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    // The clock is fixed so that the stamp a backup writes can be compared with kStamp.
    t::SetClock(platform::DateTime{1990, 3, 5, 14, 7, 0, 0});
    MakeOpenDataBase("BANKCUST");
    BackupFileName = "C:\\BANKCUST.BAK";
    BackupSelected = true;
    MenuKey = 'R';
  }

  // Last name and zip are derived from the code, so distinct codes give distinct zips too: A1 is
  // found as ZA1 in the zip index.
  void StoreCodes(const Codes& codes) {
    for (const std::string& code : codes) {
      CustomerRecord r;
      r.CustCode = code;
      r.LastName = "L" + code;
      r.Zip = "Z" + code;
      StoreRecord(r);
    }
  }

  // The codes of the live records of a data file, in slot order.
  static Codes LiveCodes(DataFile& file) {
    Codes out;
    // Slots are numbered from 1 and RecSlots is one past the last, so two records give RecSlots 3
    // and an empty file gives 1. Each read overwrites CustRec.
    for (int32_t s = 1; s < RecSlots(file); ++s) {
      GetCustRec(file, s);
      if (CustRec.Status == 0) out.push_back(CustRec.CustCode);
    }
    return out;
  }

  // Reads through a handle of its own, leaving BackupFile and BackupOpen as the code under test
  // set them. The trailer is a live record and so is in the result.
  static Codes BackupCodes() {
    DataFile file;
    OpenFile(file, BackupFileName, CustRecLen);
    EXPECT_TRUE(EngineOk);
    Codes out = LiveCodes(file);
    CloseFile(file);
    return out;
  }

  // A backup file of these records and no trailer, as an interrupted
  // backup leaves it.
  static void MakeBackupOf(const Codes& codes) {
    MakeFile(BackupFile, BackupFileName, CustRecLen);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(EngineOk);
    for (const std::string& code : codes) {
      CustRec = CustomerRecord{};
      CustRec.CustCode = code;
      int32_t n = 0;
      AddCustRec(BackupFile, n);
    }
    CloseFile(BackupFile);
  }

  static Codes IndexedCodes(IndexFile& index) {
    Codes out;
    for (const auto& entry : Entries(index)) out.push_back(entry.first);
    return out;
  }
};

TEST_F(BackupTest, CopiesLiveRecordsCompactedAndEndsWithTheTrailer) {
  StoreCodes({"A1", "B2", "C3", "D4", "E5"});
  DeleteRec(CustomerFile, 1);
  DeleteRec(CustomerFile, 3);
  std::vector<int32_t> counter;
  // Progress is told after each slot, copied or not: slots 1 to 5 give 0, 1, 1, 2, 3, and the
  // trailer then reports its own record number, 4.
  ASSERT_TRUE(WriteBackup([&](int32_t r) { counter.push_back(r); }));
  // The counter starts at 0 while the first slot is a deleted one.
  EXPECT_EQ(counter, (std::vector<int32_t>{0, 1, 1, 2, 3, 4}));
  EXPECT_TRUE(BackupSelected);
  EXPECT_FALSE(BackupOpen);
  EXPECT_FALSE(platform::FileIsOpen(BackupFile.Stream));
  EXPECT_EQ(BackupCodes(), (Codes{"B2", "D4", "E5", kBraces}));
  DataFile backup;
  OpenFile(backup, BackupFileName, CustRecLen);
  // The three live records take slots 1 to 3 of the backup, so the trailer is record 4. It stays
  // in CustRec after the file is closed.
  GetCustRec(backup, 4);
  CloseFile(backup);
  EXPECT_EQ(CustRec.Company, kStamp);
  EXPECT_EQ(CustRec.LastName, "");
  // The data base itself is as it was.
  EXPECT_EQ(LiveCodes(CustomerFile), (Codes{"B2", "D4", "E5"}));
}

TEST_F(BackupTest, VerifyPanelShowsTheTrailerAndEscChangesNothing) {
  StoreCodes({"A1", "B2", "C3", "D4", "E5"});
  DeleteRec(CustomerFile, 2);
  DeleteRec(CustomerFile, 4);
  BackupDataBase();
  EXPECT_EQ(Message(), "*** Data Base Was Successfully Backed Up ***");
  EXPECT_TRUE(RowHas(12, "Backup Of Data Base BANKCUST In Progress"));
  // Added after the backup so that data base and backup differ: a restore that ran in spite of Esc
  // would lose F6 and show in the comparisons below.
  StoreCodes({"F6"});
  const Codes live = LiveCodes(CustomerFile);
  const Codes indexed = IndexedCodes(CodeIndex);
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " Restore Data Base VERIFY Panel "));
                 EXPECT_EQ(At(18, 11, 24), "Date Of Last Backup   : ");
                 EXPECT_EQ(At(42, 11, 21), kStamp);
                 EXPECT_EQ(At(18, 13, 24), "Number Of Used Records: ");
                 // A1, C3 and E5; the trailer is not counted.
                 EXPECT_EQ(At(42, 13, 5), "    3");
                 EXPECT_EQ(platform::CellAt(41, 12).attr,
                           Attr(DisplayHighAttr));
                 EXPECT_TRUE(RowHas(21,
                                    "\"Enter\"-CONTINUE WITH RESTORE   "
                                    "\"Esc\"-DO NOT RESTORE"));
               },
               {Text("x")}},
              {[] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
               {Esc()}}});
  // Set to true so that the false expected below must come from VerifyRestore.
  IoOk = true;
  VerifyRestore();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(MenuKey, ' ');
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(LiveCodes(CustomerFile), live);
  EXPECT_EQ(IndexedCodes(CodeIndex), indexed);
}

TEST_F(BackupTest, RestoreEmptiesTheDataFileAndSkipsTrailerCodes) {
  // A customer whose code is the trailer's is backed up, never restored.
  StoreCodes({"A1", kBraces, "C3"});
  BackupDataBase();
  // The first brace code is the customer in slot 2, the last one the trailer.
  EXPECT_EQ(BackupCodes(), (Codes{"A1", kBraces, "C3", kBraces}));
  // Added after the backup: lost by the restore.
  StoreCodes({"D4"});
  DeleteRec(CustomerFile, 1);
  // The panel counts the customer with the brace code, so it shows 3 although only A1 and C3 are
  // restored.
  Script({}, {{[] { EXPECT_EQ(At(42, 13, 5), "    3"); }, {Enter()}}});
  VerifyRestore();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(IoOk);
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_TRUE(IndexesOpen);
  EXPECT_TRUE(BackupOpen);  // until the next backup or VERIFY panel
  EXPECT_EQ(Message(), "*** Index Was Successfully Rebuilt ***");
  // Two restored records in slots 1 and 2. A1, deleted after the backup, is back, and D4 is gone.
  EXPECT_EQ(RecSlots(CustomerFile), 3);
  EXPECT_EQ(LiveCodes(CustomerFile), (Codes{"A1", "C3"}));
  EXPECT_EQ(IndexedCodes(CodeIndex), (Codes{"A1", "C3"}));
  EXPECT_EQ(IndexedCodes(ZipIndex), (Codes{"ZA1", "ZC3"}));
  EXPECT_EQ(Entries(NameIndex).size(), 2U);
}

TEST_F(BackupTest, EmptyDataBase) {
  BackupDataBase();
  EXPECT_EQ(BackupCodes(), (Codes{kBraces}));
  StoreCodes({"A1"});
  Script({}, {{[] { EXPECT_EQ(At(42, 13, 5), "    0"); }, {Enter()}}});
  VerifyRestore();
  EXPECT_TRUE(IoOk);
  // No slot is in use: the backup held its trailer alone, which is not restored, and A1 was stored
  // after it.
  EXPECT_EQ(RecSlots(CustomerFile), 1);
  EXPECT_TRUE(Entries(CodeIndex).empty());
}

TEST_F(BackupTest, BackupWithoutTrailerIsShownWithTheWarning) {
  MakeBackupOf({"X1", "Y2"});
  Script(
      {},
      {{[] {
          EXPECT_TRUE(RowHas(10, "Info About Backup Data Base Not Available"));
          EXPECT_TRUE(
              RowHas(12, " *** WARNING ***  Backup Data Base Could Be Bad"));
          EXPECT_TRUE(RowHas(14, "Used Records In Backup Data Base :     2"));
          EXPECT_EQ(platform::CellAt(9, 8).ch, 0xC9);  // box corner
        },
        {Enter()}}});
  VerifyRestore();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(IoOk);
  // Without a trailer no record is left out, and Enter at the warning restores both.
  EXPECT_EQ(LiveCodes(CustomerFile), (Codes{"X1", "Y2"}));
  EXPECT_EQ(IndexedCodes(CodeIndex), (Codes{"X1", "Y2"}));
}

TEST_F(BackupTest, CountsAboveFiveDigitsAreShownInFull) {
  // 123456 records of zeros (a sparse file): live, without a trailer.
  MakeBackupOf({});
  // The size covers slot 0 and 123456 records after it; a zero status byte marks a record as live.
  std::filesystem::resize_file(HostFile("BANKCUST.BAK"),
                               uint64_t{123457} * CustRecLen);
  Script({}, {{[] {
                 EXPECT_TRUE(
                     RowHas(14, "Used Records In Backup Data Base : 123456"));
               },
               {Esc()}}});
  VerifyRestore();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
}

TEST_F(BackupTest, Failures) {
  // The backup file cannot be created.
  BackupFileName = "B:\\BANKCUST.BAK";
  // SetUp leaves this true; cleared here, it shows that a failed backup does not set it.
  BackupSelected = false;
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(11, "Unable to Create Backup Files"));
                 EXPECT_TRUE(
                     RowHas(13, "Check Drive, Directory, And Available Space"));
                 EXPECT_TRUE(RowHas(21, "ANY KEY to LEAVE"));
               },
               {Text("x")}}});
  BackupDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(BackupOpen);
  EXPECT_FALSE(BackupSelected);

  // No backup file to restore from.
  IoOk = true;
  VerifyRestore();
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(Message(), "*** Backup Data Base Is Not Available ***");
  EXPECT_FALSE(BackupOpen);

  // The data file cannot be created: no rebuild.
  BackupFileName = "C:\\BANKCUST.BAK";
  MakeBackupOf({"X1"});
  // Only the name changes, while CustomerFile is still open on the old file. MakeReplacement then
  // fails, and RestoreFromBackup closes CustomerFile and clears DataBaseOpen.
  DataFileName = "B:\\BANKCUST.DAT";
  // The first Enter passes the warning about the missing trailer; the second stage is the failure
  // box, which any key leaves.
  Script({},
         {{nullptr, {Enter()}},
          {[] {
             EXPECT_TRUE(RowHas(11, "Unable to Create Data Base Files"));
             EXPECT_TRUE(RowHas(13, "Check to Make Sure Space Is Available"));
             EXPECT_EQ(platform::CellAt(14, 9).ch, 0xC9);
           },
           {Text("x")}}});
  VerifyRestore();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_NE(Message(), "*** Index Was Successfully Rebuilt ***");
}

}  // namespace
}  // namespace customer_test
