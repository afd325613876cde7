/*
 * Checks the shared state that tells which customer files are open. The file objects and flags are
 * globals: a test sets them directly or through the fixture's file makers, calls the count or
 * close functions, then reads the same globals back. A flag and its file are separate things, so
 * the close test looks at both the flags and the underlying streams.
 */
#include "customer/state/database_state.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/program_test.h"

namespace {

class DatabaseStateTest : public ProgramTest {};

TEST_F(DatabaseStateTest, RecordsInUseCountOnlyWhatIsOpenOrSelected) {
  // One slot goes to the header and the free slots are subtracted too: 11 - 1 - 2 = 8 here, and 4
  // - 1 - 0 = 3 for the backup. With the flags down the same counts must give 0.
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

TEST_F(DatabaseStateTest, CloseDataBaseWithNothingOpenClearsTheName) {
  OpenDataBaseName = "BANKCUST";
  CurRecNo = 7;
  CloseDataBase();
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_FALSE(IndexesOpen);
  EXPECT_FALSE(BackupOpen);
  EXPECT_TRUE(OpenDataBaseName.empty());
  EXPECT_EQ(CurRecNo, 7);  // the record number is not the close's
}

TEST_F(DatabaseStateTest, CloseDataBaseClosesEveryOpenFile) {
  MakeFile(CustomerFile, "C:\\T.DAT", 282);
  MakeIndex(CodeIndex, "C:\\T.IXC", 15, 0);
  MakeIndex(NameIndex, "C:\\T.IXN", 25, 1);
  MakeIndex(ZipIndex, "C:\\T.IXZ", 10, 1);
  MakeFile(BackupFile, "C:\\T.BAK", 282);
  ASSERT_TRUE(EngineOk);
  DataBaseOpen = IndexesOpen = BackupOpen = true;
  OpenDataBaseName = "T";

  CloseDataBase();
  EXPECT_FALSE(DataBaseOpen || IndexesOpen || BackupOpen);
  EXPECT_TRUE(OpenDataBaseName.empty());
  // The flags could go down while a handle stayed open, so each stream is asked directly.
  for (const platform::File* f :
       {&CustomerFile.Stream, &CodeIndex.Data.Stream, &NameIndex.Data.Stream,
        &ZipIndex.Data.Stream, &BackupFile.Stream}) {
    EXPECT_FALSE(platform::FileIsOpen(*f));
  }
  // What was closed can be opened again: the headers reached the disk.
  OpenFile(CustomerFile, "C:\\T.DAT", 282);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(LiveRecs(CustomerFile), 0);
  CloseFile(CustomerFile);
}

TEST_F(DatabaseStateTest, ResetForgetsTheDamagedFileNames) {
  damaged_index_name = "C:\\T.IXN";
  damaged_backup_name = "C:\\T.BK!";
  ResetDataBaseState();
  EXPECT_TRUE(damaged_index_name.empty());
  EXPECT_TRUE(damaged_backup_name.empty());
}

}  // namespace
