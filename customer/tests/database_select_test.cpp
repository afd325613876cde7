#include "customer/panels/database_select.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/state/parameter_file.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "platform/io_status.h"
#include "platform/testing/fault_injection.h"
#include "platform/tests/temp_dir.h"
#include "screen/ui/field_editor.h"

namespace customer_test {
namespace {

constexpr int kValueColumn = 27;

class SelectTest : public CustomerFixture {
 protected:
  void TearDown() override {
    unsetenv("RUVBASE_DRIVE_D");
    CustomerFixture::TearDown();
  }

  // A backup file holding one live record.
  void MakeBackupWithOneRecord(const std::string& dos_name) {
    MakeFile(BackupFile, dos_name, CustRecLen);
    ASSERT_TRUE(EngineOk);
    CustRec = CustomerRecord{};
    CustRec.CustCode = "ONE";
    int32_t n = 0;
    AddCustRec(BackupFile, n);
    CloseFile(BackupFile);
  }

  void StoreRecordForReopen() {
    CustomerRecord r;
    r.CustCode = "C1";
    r.Attn = "N";
    r.Spare = "N";
    StoreRecord(r);
  }

  // Creates BANKCUST in the start directory through the panel.
  void CreateBankcust() {
    Script(Keys(Replace("bankcust"), F10()), {{nullptr, {Enter()}}});
    SelectDataBase();
    ASSERT_TRUE(DataBaseOpen);
  }
};

TEST_F(SelectTest, PanelShowsTheSettings) {
  DataBaseDir = "\\CUSTDAT\\";
  DataBaseName = "BANKCUST";
  BackupDrive = 'Z';
  DataBaseOpen = true;  // so that Esc returns
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " DATA BASE Entry Panel "));
                 EXPECT_EQ(At(2, 8, 20), "Data Base Drive     ");
                 EXPECT_EQ(At(22, 8, 5), PromptArrow);
                 EXPECT_EQ(At(27, 8, 1), "C");
                 EXPECT_EQ(At(27, 10, 9), "\\CUSTDAT\\");
                 EXPECT_EQ(At(27, 12, 8), "BANKCUST");
                 EXPECT_EQ(At(27, 14, 1), "Z");
                 EXPECT_EQ(At(64, 10, 15), "(Ex: \\CUSTDAT\\)");
                 EXPECT_EQ(At(2, 16, 20), "Bkup Base Directory ");
                 EXPECT_TRUE(RowHas(21, "\"F10\"-ENTER   \"Esc\"-ABORT"));
                 // The name field is edited first, cursor behind the text.
                 EXPECT_EQ(Cursor().row, 12);
                 EXPECT_EQ(Cursor().column, kValueColumn + 8 - 1);
                 EXPECT_EQ(platform::CellAt(26, 11).attr, Attr(ModifyAttr));
               },
               {Esc()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  DataBaseOpen = false;
}

TEST_F(SelectTest, CreatesANewDataBase) {
  Script(
      Keys(Replace("bankcust"), F10()),
      {{[] {
          EXPECT_TRUE(RowHas(12, "*** File: C:\\BANKCUST.DAT Not Found ***"));
          EXPECT_TRUE(RowHas(21, "\"ENTER\"-CREATE   \"Esc\"-RESPECIFY"));
        },
        {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(Message(), "***  Data Base BANKCUST Successfully Opened ***");
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_TRUE(IndexesOpen);
  EXPECT_TRUE(BackupSelected);
  EXPECT_FALSE(BackupOpen);
  EXPECT_EQ(OpenDataBaseName, "BANKCUST");
  EXPECT_EQ(DataBaseName, "BANKCUST");
  EXPECT_EQ(DataFileName, "C:\\BANKCUST.DAT");
  EXPECT_EQ(ZipIndexName, "C:\\BANKCUST.IXZ");
  EXPECT_EQ(BackupFileName, "C:\\BANKCUST.BAK");
  for (const char* f : {"BANKCUST.DAT", "BANKCUST.IXC", "BANKCUST.IXN",
                        "BANKCUST.IXZ", "BANKCUST.BAK"}) {
    EXPECT_TRUE(HostFileExists(f)) << f;
  }
  EXPECT_TRUE(RowHas(25, "Data Base : BANKCUST"));
  EXPECT_EQ(CurRecNo, 1);
}

TEST_F(SelectTest, ReopensAndRemembersTheLocation) {
  SaveParameters(ParameterGroups::kAll);
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  DataBaseName = "RUV-SAMP";
  // The created data base was remembered in the parameter file.
  ASSERT_TRUE(ParameterFileExists());
  IoOk = true;
  LoadParameters();
  EXPECT_EQ(DataBaseName, "BANKCUST");

  Script({F10()});
  SelectDataBase();
  EXPECT_EQ(Message(), "*** Data Base BANKCUST Successfully Opened ***");
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(LiveRecs(CustomerFile), 1);
  EXPECT_TRUE(RowHas(25, "Records :       1"));
}

TEST_F(SelectTest, F10WithTheOpenDataBaseClosesAndReopensIt) {
  CreateBankcust();
  StoreRecordForReopen();
  // Unsaved in the handle until the close: the reopen must see it.
  Script({F10()});
  SelectDataBase();
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(LiveRecs(CustomerFile), 1);
}

TEST_F(SelectTest, EscWithADataBaseOpenLeavesItAsItWas) {
  CreateBankcust();
  const int fd = CustomerFile.Stream.fd;
  Script(Keys(Replace("OTHER"), Esc()));
  SelectDataBase();
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(CustomerFile.Stream.fd, fd);
  EXPECT_EQ(DataBaseName, "BANKCUST");
}

TEST_F(SelectTest, EscWithNoDataBaseOpenEndsTheProgram) {
  EXPECT_EXIT(
      {
        SetShutdownHandler([] { std::exit(3); });
        t::PushKey(Esc());
        SelectDataBase();
      },
      ::testing::ExitedWithCode(3), "");
}

TEST_F(SelectTest, ParameterMessageIsShownOnce) {
  ParamsLoaded = false;
  Script({}, {{[] {
                 EXPECT_EQ(Message(),
                           "Parameter File Not Found .. Defaults Used");
               },
               Keys(Replace("bankcust"), F10())},
              {nullptr, {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(ParamsLoaded);
  Script({}, {{[] {
                 EXPECT_NE(Message(),
                           "Parameter File Not Found .. Defaults Used");
               },
               {F10()}}});
  ClearMessage();
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
}

struct RefusedCase {
  const char* name;
  std::vector<Key> keys;  // from the name field, ending with the check
  std::string message;
  int row;            // the field edited again
  std::string value;  // what the field shows then
};

TEST_F(SelectTest, RefusedFields) {
  const std::vector<RefusedCase> cases = {
      {"drive not a letter", Keys(Up(), Up(), Text("1"), Tab()),
       "Invalid Drive Specified .. Please Respecify", 8, "1"},
      {"backup drive not a letter", Keys(Down(), Text("#"), Tab()),
       "Invalid Drive Specified .. Please Respecify", 14, "#"},
      {"directory without a leading backslash",
       Keys(Up(), Replace("custdat"), Tab()), "Dir Must Begin With \"\\\"", 10,
       "CUSTDAT\\"},
      {"dot in a directory", Keys(Up(), Replace("\\a.b"), Tab()),
       "Invalid Character Found In Directory..Pos  3", 10, "\\A.B\\"},
      {"two backslashes in a row", Keys(Up(), Replace("\\ab\\\\cd\\"), Tab()),
       "Invalid Character Found In Directory..Pos  5", 10, "\\AB\\\\CD\\"},
      {"bad character in the backup directory",
       Keys(Down(), Down(), Replace("\\x;y\\"), Tab()),
       "Invalid Character Found In Directory..Pos  3", 16, "\\X;Y\\"},
      {"full directory without its closing backslash",
       Keys(Up(), Replace("\\" + std::string(34, 'D')), Tab()),
       "Directory Too Long .. No Room For The Final \\", 10,
       "\\" + std::string(34, 'D')},
      {"dot in the name", Keys(Replace("AB.CD"), Tab()),
       "Invalid Character Found In Data Base..Pos  3", 12, "AB.CD"},
      {"backslash in the name", Keys(Replace("AB\\CD"), F10()),
       "Invalid Character Found In Data Base..Pos  3", 12, "AB\\CD"},
      {"blank in the name", Keys(Replace(" AB"), Enter()),
       "Invalid Character Found In Data Base..Pos  1", 12, " AB"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataBaseOpen = true;  // so that Esc returns
    const std::string dir_before = DataBaseDir;
    Script(c.keys, {{[&c] {
                       EXPECT_EQ(Message(), c.message);
                       EXPECT_GT(t::BeepCount(), 0);
                       // Edited again, with the cursor on its first place.
                       EXPECT_EQ(Cursor().row, c.row);
                       EXPECT_EQ(Cursor().column, kValueColumn);
                       EXPECT_EQ(At(kValueColumn, c.row,
                                    static_cast<int>(c.value.size()) + 1),
                                 c.value + " ");
                     },
                     {Esc()}}});
    SelectDataBase();
    EXPECT_TRUE(AllStagesRan());
    // Nothing reached the settings.
    EXPECT_EQ(DataBaseDir, dir_before);
    DataBaseOpen = false;
    TearDown();
    SetUp();
  }
}

TEST_F(SelectTest, EmptyFieldsTakeTheirDefaults) {
  DataBaseName = "BANKCUST";
  BackupDrive = 'B';
  DataBaseDir = "\\OLD\\";
  DataBaseOpen = true;
  // Name emptied: the stored name. Backup drive emptied: the data base
  // drive. Directory emptied: the root. A directory without its closing
  // backslash gets one.
  Script(Keys(Replace(""), Tab(), Replace(""), Tab(), Replace("\\bk"), Tab(),
              Tab(), Replace(""), Tab()),
         {{[] {
             EXPECT_EQ(Message(), "");
             EXPECT_EQ(At(kValueColumn, 12, 8), "BANKCUST");
             EXPECT_EQ(At(kValueColumn, 14, 1), "C");
             EXPECT_EQ(At(kValueColumn, 16, 4), "\\BK\\");
             EXPECT_EQ(At(kValueColumn, 10, 2), "\\ ");
             EXPECT_EQ(Cursor().row, 12);
           },
           {Esc()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  DataBaseOpen = false;
}

TEST_F(SelectTest, EmptyNameWithNoStoredName) {
  DataBaseName = "";
  DataBaseOpen = true;
  Script(Keys(Tab()),
         {{[] { EXPECT_EQ(Message(), "Data Base File Must be Specified"); },
           {Esc()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  DataBaseOpen = false;
}

TEST_F(SelectTest, BackupDriveZKeepsNoBackup) {
  BackupDrive = 'Z';
  MakeBackupWithOneRecord("C:\\BANKCUST.BAK");
  Script(Keys(Replace("BANKCUST"), F10()),
         {{[] {
             EXPECT_TRUE(RowHas(21, "\"ENTER\"-CREATE"));
             EXPECT_FALSE(RowHas(13, "Backup Data Base WAS Found"));
           },
           {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_FALSE(BackupSelected);
}

TEST_F(SelectTest, AnEmptyBackupCountsAsNotFound) {
  MakeFile(BackupFile, "C:\\BANKCUST.BAK", CustRecLen);
  CloseFile(BackupFile);
  Script(Keys(Replace("BANKCUST"), F10()),
         {{[] { EXPECT_TRUE(RowHas(21, "\"ENTER\"-CREATE")); }, {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_TRUE(BackupSelected);
}

TEST_F(SelectTest, FoundBackupIsRestored) {
  MakeBackupWithOneRecord("C:\\BANKCUST.BAK");
  Script(
      Keys(Replace("BANKCUST"), F10()),
      {{[] {
          EXPECT_TRUE(RowHas(11, "*** File: C:\\BANKCUST.DAT Not Found ***"));
          EXPECT_TRUE(RowHas(13, "*** Backup Data Base WAS Found ***"));
          EXPECT_TRUE(RowHas(21, "\"ENTER\"-RESTORE   \"Esc\"-RESPECIFY"));
        },
        {Enter()}},
       {[] { EXPECT_TRUE(RowHas(4, " Restore Data Base VERIFY Panel ")); },
        {Esc()}},
       {[] {
          // Not restored: back on the panel, with no data base open.
          EXPECT_EQ(Message(), "** Warning ** No Data Base Open");
          EXPECT_TRUE(RowHas(4, " DATA BASE Entry Panel "));
          EXPECT_FALSE(DataBaseOpen);
        },
        {F10()}},
       {nullptr, {Enter()}},
       {[] { EXPECT_TRUE(RowHas(4, " Restore Data Base VERIFY Panel ")); },
        {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(Message(), "***  Data Base BANKCUST Successfully Opened ***");
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_TRUE(IndexesOpen);
  EXPECT_EQ(OpenDataBaseName, "BANKCUST");
  EXPECT_EQ(LiveRecs(CustomerFile), 1);
  EXPECT_EQ(Entries(CodeIndex),
            (std::vector<std::pair<std::string, int32_t>>{{"ONE", 1}}));
  EXPECT_EQ(CurRecNo, 2);
}

TEST_F(SelectTest, EscAtTheNotFoundPromptWarns) {
  Script(Keys(Replace("BANKCUST"), F10()),
         {{nullptr, {Text("x")}},
          {[] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
           {Esc()}},
          {[this] {
             EXPECT_EQ(Message(), "** Warning ** No Data Base Open");
             EXPECT_FALSE(HostFileExists("BANKCUST.DAT"));
           },
           {F10()}},
          {nullptr, {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(DataBaseOpen);
}

TEST_F(SelectTest, BackupThatCannotBeCreated) {
  BackupDrive = 'B';  // no such drive
  Script(
      Keys(Replace("BANKCUST"), F10()),
      {{[] {
          EXPECT_TRUE(RowHas(12,
                             "*** Unable To Create Bkup File: B:\\BANKCUST.BAK "
                             "***"));
          EXPECT_TRUE(
              RowHas(21, "\"ENTER\"-RESPECIFY   \"Esc\"-BYPASS BKUP CREATE"));
        },
        {Enter()}},
       {[] {
          // Respecify: the panel again, on the same field.
          EXPECT_TRUE(RowHas(4, " DATA BASE Entry Panel "));
          EXPECT_EQ(Cursor().row, 12);
        },
        {F10()}},
       {nullptr, {Esc()}},  // bypass the backup
       {[] { EXPECT_TRUE(RowHas(21, "\"ENTER\"-CREATE")); }, {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_FALSE(BackupSelected);
}

TEST_F(SelectTest, CreationFailureOnAMissingDrive) {
  Script(
      Keys(Up(), Up(), Text("D"), Down(), Down(), Down(), Replace("Z"), F10()),
      {{[] { EXPECT_TRUE(RowHas(12, "*** File: D:\\RUV-SAMP.DAT Not Found")); },
        {Enter()}},
       {[] {
          EXPECT_TRUE(RowHas(11, "*** File Creation Failed ***"));
          EXPECT_TRUE(
              RowHas(13, "Check Drive, Directory, And Available Space"));
          EXPECT_TRUE(RowHas(21, "ANY KEY to RESPECIFY"));
        },
        {Text("q")}},
       {[] {
          EXPECT_EQ(Message(), "** Warning ** No Data Base Open");
          EXPECT_FALSE(DataBaseOpen);
        },
        Keys(Up(), Up(), Up(), Text("C"), F10())},
       {nullptr, {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(DataFileName, "C:\\RUV-SAMP.DAT");
}

TEST_F(SelectTest, MappedDriveAndDirectoryMatchedWithoutCase) {
  std::filesystem::create_directories(dir_ / "usb" / "custdat");
  setenv("RUVBASE_DRIVE_D", (dir_ / "usb").c_str(), 1);
  Script(Keys(Up(), Up(), Text("d"), Tab(), Replace("\\CUSTDAT\\"), Tab(),
              Replace("BANKCUST"), Tab(), Text("Z"), F10()),
         {{nullptr, {Enter()}}});
  SelectDataBase();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(DataFileName, "D:\\CUSTDAT\\BANKCUST.DAT");
  EXPECT_TRUE(
      std::filesystem::exists(dir_ / "usb" / "custdat" / "BANKCUST.DAT"));
}

// Open descriptors of this process.
int OpenDescriptors() {
  int count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST_F(SelectTest, IndexFilesThatCannotBeOpenedAreRebuilt) {
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  const int closed = OpenDescriptors();
  for (const char* lost : {"BANKCUST.IXC", "BANKCUST.IXN", "BANKCUST.IXZ"}) {
    SCOPED_TRACE(lost);
    std::filesystem::remove(dir_ / lost);
    // No key is read: the rebuild finds no duplicate.
    Script({F10()});
    SelectDataBase();
    EXPECT_EQ(Message(), "*** Data Base BANKCUST Successfully Opened ***");
    EXPECT_TRUE(RowHas(12, " Index Rebuild In Progress "));
    EXPECT_TRUE(DataBaseOpen);
    EXPECT_TRUE(IndexesOpen);
    EXPECT_EQ(OpenDataBaseName, "BANKCUST");
    EXPECT_EQ(Entries(CodeIndex),
              (std::vector<std::pair<std::string, int32_t>>{{"C1", 1}}));
    // The index opened before the failing one was closed before it was
    // made again: the data base holds four descriptors, no more.
    EXPECT_EQ(OpenDescriptors(), closed + 4);
    CloseDataBase();
  }
}

// --- After an unclean end, and files the program must leave alone ---------

std::string HostBytesOf(const std::filesystem::path& path) {
  return platform::testing::ReadHostFile(path.string());
}

// A delete, a clean close, an add into the freed slot and an unclean end:
// the header on disk names the new customer's slot as free. The selection
// makes the free list agree with the slots, so the next add appends.
TEST_F(SelectTest, AnUncleanDataFileGetsItsFreeListRepaired) {
  CreateBankcust();
  for (const char* code : {"A1", "A2", "A3"}) {
    CustomerRecord r;
    r.CustCode = code;
    StoreRecord(r);
  }
  DeleteRec(CustomerFile, 2);
  CloseDataBase();
  OpenFile(CustomerFile, "C:\\BANKCUST.DAT", CustRecLen);
  CustRec = CustomerRecord{};
  CustRec.CustCode = "NEW";
  int32_t n = 0;
  AddCustRec(CustomerFile, n);
  ASSERT_EQ(n, 2);
  ReleaseFile(CustomerFile);  // killed: the header still lists slot 2

  Script({F10()});
  SelectDataBase();
  ASSERT_TRUE(DataBaseOpen);
  EXPECT_EQ(CustomerFile.FreeHead, -1);
  EXPECT_EQ(LiveRecs(CustomerFile), 3);
  CustRec = CustomerRecord{};
  CustRec.CustCode = "NEXT";
  AddCustRec(CustomerFile, n);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(ReadRecord(2).CustCode, "NEW");
}

// An index left open by a killed program holds stale pages: it is made
// anew from the data file as a missing one would be, and is clean after.
TEST_F(SelectTest, AnUncleanIndexIsRebuilt) {
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  IndexFile stale;
  OpenIndex(stale, "C:\\BANKCUST.IXN", NameKeyLen, 1);
  KeyString key = "STALE";
  AddKey(stale, 2, key);  // a change marks the file
  ReleaseIndex(stale);    // killed while open: the mark stays
  Script({F10()});
  SelectDataBase();
  EXPECT_TRUE(RowHas(12, " Index Rebuild In Progress "));
  ASSERT_TRUE(DataBaseOpen);
  EXPECT_EQ(Entries(NameIndex).size(), 1U);
  EXPECT_EQ(Entries(NameIndex)[0].second, 1);
  CloseDataBase();
  OpenIndex(stale, "C:\\BANKCUST.IXN", NameKeyLen, 1);
  EXPECT_FALSE(stale.Data.Unclean);
  CloseIndex(stale);
}

// Another running copy holds the data file, or the backup file: a box says
// so and nothing is opened, created or changed.
TEST_F(SelectTest, ADataBaseAnotherCopyHoldsIsRefused) {
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  for (const char* held : {"C:\\BANKCUST.DAT", "C:\\BANKCUST.BAK"}) {
    const std::string dat = HostBytesOf(HostFile("BANKCUST.DAT"));
    const std::string bak = HostBytesOf(HostFile("BANKCUST.BAK"));
    DataFile other;  // the other copy's handle
    OpenFile(other, held, CustRecLen);
    ASSERT_TRUE(EngineOk);
    Script({F10()},
           {{[held] {
               EXPECT_TRUE(RowHas(
                   11, std::string("*** File: ") + held + " Is In Use ***"))
                   << held;
               EXPECT_TRUE(RowHas(
                   13, "Another Copy Of RUV-BASE Has This Data Base Open"));
               EXPECT_TRUE(RowHas(21, "ANY KEY to RESPECIFY"));
             },
             {Text("x")}},
            {[] {
               EXPECT_EQ(Message(), "** Warning ** No Data Base Open");
               EXPECT_TRUE(RowHas(4, " DATA BASE Entry Panel "));
             },
             Keys(Replace(held[12] == 'D' ? "OTHER1" : "OTHER2"), F10())},
            {nullptr, {Enter()}}});
    SelectDataBase();
    EXPECT_TRUE(AllStagesRan()) << held;
    EXPECT_TRUE(DataBaseOpen);
    CloseDataBase();
    CloseFile(other);
    EXPECT_EQ(HostBytesOf(HostFile("BANKCUST.DAT")), dat) << held;
    EXPECT_EQ(HostBytesOf(HostFile("BANKCUST.BAK")), bak) << held;
    DataBaseName = "BANKCUST";
  }
}

// What a killed backup or restore left beside the files goes when the data
// base is next opened, unless another copy holds it (its backup at work).
TEST_F(SelectTest, ReplacementsLeftByAKilledRunGoAtTheNextOpen) {
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  DataFile left;  // as a kill leaves it: half written, open mark and all
  MakeFile(left, "C:\\BANKCUST.DA$", CustRecLen);
  ReleaseFile(left);
  DataFile other;  // another copy's backup at work
  MakeFile(other, "C:\\BANKCUST.BA$", CustRecLen);
  ASSERT_TRUE(EngineOk);
  Script({F10()});
  SelectDataBase();
  ASSERT_TRUE(DataBaseOpen);
  EXPECT_EQ(LiveRecs(CustomerFile), 1);
  EXPECT_FALSE(std::filesystem::exists(HostFile("BANKCUST.DA$")));
  EXPECT_TRUE(std::filesystem::exists(HostFile("BANKCUST.BA$")));
  CloseDataBase();
  ReleaseFile(other);
  Script({F10()});
  SelectDataBase();
  ASSERT_TRUE(DataBaseOpen);
  EXPECT_FALSE(std::filesystem::exists(HostFile("BANKCUST.BA$")));
  EXPECT_TRUE(std::filesystem::exists(HostFile("BANKCUST.BAK")));
}

// A file that exists but cannot be opened (no access rights, here injected
// since tests may run as root) is never emptied or offered for creation.
TEST_F(SelectTest, AnExistingFileThatCannotBeOpenedIsNeverEmptied) {
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  const std::string dat = HostBytesOf(HostFile("BANKCUST.DAT"));
  const std::string bak = HostBytesOf(HostFile("BANKCUST.BAK"));
  for (const char* refused : {"C:\\BANKCUST.DAT", "C:\\BANKCUST.BAK"}) {
    platform::InjectHostError(platform::FileOperation::kOpen, refused,
                              platform::HostError::kAccessDenied);
    Script({F10()},
           {{[refused] {
               EXPECT_TRUE(RowHas(11, std::string("*** File: ") + refused +
                                          " Cannot Be Opened ***"))
                   << refused;
               EXPECT_TRUE(RowHas(13, "Nothing Was Created Or Changed"));
             },
             {Enter()}},
            {[] { EXPECT_EQ(Message(), "** Warning ** No Data Base Open"); },
             {F10()}}});
    SelectDataBase();
    EXPECT_TRUE(AllStagesRan()) << refused;
    EXPECT_TRUE(DataBaseOpen);
    EXPECT_EQ(LiveRecs(CustomerFile), 1);
    CloseDataBase();
    EXPECT_EQ(HostBytesOf(HostFile("BANKCUST.DAT")), dat) << refused;
    EXPECT_EQ(HostBytesOf(HostFile("BANKCUST.BAK")), bak) << refused;
  }
  platform::ClearInjectedErrors();
}

// A backup file that is damaged beside a sound data base (empty, shorter
// than its header, not a data file of this kind, a header whose free list
// does not fit) is moved aside whole to NAME.BK!, replacing an older one,
// and a fresh backup is made: the data base opens, the message area says
// where the damaged file went.
TEST_F(SelectTest, DamagedBackupIsKeptAsideAndTheDataBaseOpens) {
  CreateBankcust();
  StoreRecordForReopen();
  CloseDataBase();
  std::string wrong_size(282, '\0');
  wrong_size[12] = 100;  // the header's record size
  std::string bad_list(282 * 2, '\0');
  bad_list[0] = 9;  // free list head: record 9 of a file of 2
  bad_list[4] = 1;
  bad_list[12] = static_cast<char>(282 & 0xFF);
  bad_list[13] = static_cast<char>(282 >> 8);
  const std::string cases[] = {"", "GARBAGE", wrong_size, bad_list};
  for (const std::string& damaged : cases) {
    SCOPED_TRACE(damaged.size());
    { std::ofstream(HostFile("BANKCUST.BAK"), std::ios::binary) << damaged; }
    Script({F10()}, {});
    SelectDataBase();
    EXPECT_TRUE(AllStagesRan());
    ASSERT_TRUE(DataBaseOpen);
    EXPECT_EQ(Message(), "Damaged Backup File Kept As BANKCUST.BK!");
    EXPECT_TRUE(BackupSelected);
    EXPECT_EQ(HostBytesOf(HostFile("BANKCUST.BK!")), damaged);
    EXPECT_FALSE(DataFileHeaderDamaged("C:\\BANKCUST.BAK", CustRecLen));
    EXPECT_EQ(LiveRecs(CustomerFile), 1);
    CloseDataBase();
  }
  // A sound backup stays where it is.
  Script({F10()}, {});
  SelectDataBase();
  EXPECT_EQ(Message(), "*** Data Base BANKCUST Successfully Opened ***");
  EXPECT_EQ(HostBytesOf(HostFile("BANKCUST.BK!")), bad_list);
}

}  // namespace
}  // namespace customer_test
