// The customer store's data base: the steps of an open and what each found,
// the close, the reopen after a shell command, and the utilities.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "customer/state/customer_file.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "platform/tests/temp_dir.h"
#include "utility/state/backup_restore.h"

namespace customer_test {
namespace {

// Each customer gets the same zip, so the customers built here differ only in code and name.
CustomerRecord Customer(const std::string& code, const std::string& last) {
  CustomerRecord r;
  r.CustCode = code;
  r.LastName = last;
  r.Zip = "12345";
  return r;
}

// Each test starts with a closed data base of two customers, ADAMS as record 1 and BAKER as record
// 2, while the global file names still point at its files. The tests open it themselves, by the
// step they want to look at.
class StoreBaseTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("BANKCUST");
    BackupFileName = "C:\\BANKCUST.BAK";
    StoreRecord(Customer("A1", "ADAMS"));
    StoreRecord(Customer("B2", "BAKER"));
    ASSERT_TRUE(EngineOk);
    Customers().Close();
  }

  // The host's path of a file in the root of drive C: C:\BANKCUST.BAK to the store is
  // Host("BANKCUST.BAK") to the host's own calls.
  std::filesystem::path Host(const std::string& name) const {
    return dir_ / name;
  }

  // Looks at the five global handles of the store only. A DataFile or IndexFile local to a test is
  // not seen here, so the test must close or release it itself.
  static bool AnyHandleOpen() {
    for (const platform::File* f :
         {&CustomerFile.Stream, &CodeIndex.Data.Stream, &NameIndex.Data.Stream,
          &ZipIndex.Data.Stream, &BackupFile.Stream}) {
      if (platform::FileIsOpen(*f)) return true;
    }
    return false;
  }

  // The data base opened as the selection opens it.
  void OpenWhole() {
    // The asserts return from this helper alone when they fail; the calling test goes on. The
    // order is fixed: data file, indexes, then the completion that makes the data base count as
    // open.
    ASSERT_EQ(Customers().OpenDataFile(false), DataFileOutcome::kOpened);
    ASSERT_EQ(Customers().OpenIndexes(nullptr).outcome, IndexOutcome::kOpened);
    Customers().CompleteOpen("BANKCUST");
  }
};

TEST_F(StoreBaseTest, AnOpenInStepsSetsTheFlagsWhereEachStepDoes) {
  CustomerStore& store = Customers();
  EXPECT_EQ(store.OpenDataFile(false), DataFileOutcome::kOpened);
  EXPECT_FALSE(DataBaseOpen);  // counts as open only when complete
  EXPECT_FALSE(IndexesOpen);
  EXPECT_EQ(store.OpenIndexes(nullptr).outcome, IndexOutcome::kOpened);
  EXPECT_TRUE(IndexesOpen);
  EXPECT_FALSE(DataBaseOpen);
  store.CompleteOpen("BANKCUST");
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(OpenDataBaseName, "BANKCUST");
  EXPECT_EQ(store.Count(), 2);

  store.Close();
  EXPECT_FALSE(DataBaseOpen || IndexesOpen || BackupOpen);
  EXPECT_TRUE(OpenDataBaseName.empty());
  EXPECT_FALSE(AnyHandleOpen());

  EXPECT_EQ(store.OpenDataFile(true), DataFileOutcome::kOpened);
  EXPECT_TRUE(DataBaseOpen);  // at once: a close closes it
  store.Close();
  EXPECT_FALSE(AnyHandleOpen());

  // Not complete: an end now leaves the data file to be found unclean.
  EXPECT_EQ(store.OpenDataFile(false), DataFileOutcome::kOpened);
  store.Close();
  EXPECT_TRUE(platform::FileIsOpen(CustomerFile.Stream));
  // The close above passed over the data file because the open was never completed, so the test
  // has to let go of the handle itself.
  ReleaseFile(CustomerFile);
}

TEST_F(StoreBaseTest, TheDataFileOpenSaysWhatItFound) {
  // Not closed cleanly: a record added, the program killed.
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  // AddCustRec writes the global CustRec, so the record is put there first. Releasing the file
  // instead of closing it stands for the killed program, and the next open has to repair it.
  CustRec = Customer("C3", "CLARK");
  int32_t n = 0;
  AddCustRec(CustomerFile, n);
  ReleaseFile(CustomerFile);
  // The repair is reported once: it keeps the added record, giving a count of 3, and after the
  // clean close that follows the same file opens as kOpened.
  EXPECT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kRepaired);
  EXPECT_EQ(CustomerFile.FreeHead, -1);
  EXPECT_EQ(Customers().Count(), 3);
  Customers().Close();
  EXPECT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kOpened);
  Customers().Close();

  DataFile other;  // another copy's handle
  OpenFile(other, DataFileName, CustRecLen);
  ASSERT_TRUE(EngineOk);
  // The second handle belongs to this same process, so the refusal must work between handles and
  // not only between programs.
  EXPECT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kInUse);
  EXPECT_FALSE(DataBaseOpen);
  CloseFile(other);

  // A missing file and a missing directory give the same outcome.
  for (const char* missing : {"C:\\NONE.DAT", "C:\\NODIR\\NONE.DAT"}) {
    DataFileName = missing;
    EXPECT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kNoFile)
        << missing;
    EXPECT_FALSE(DataBaseOpen);
  }
}

// An index that cannot be believed is named when it was closed cleanly; the
// rebuild makes all three anew, and a close after a failed open leaves no
// handle open.
TEST_F(StoreBaseTest, AnIndexNotBelievedIsRefusedAndRebuilt) {
  // spoil is a plain function pointer, so its lambda can capture nothing and works on the global
  // names. It runs twice for each case, both times on closed files with good indexes. damaged is
  // empty where the open names no index.
  struct Case {
    const char* what;
    void (*spoil)();
    IndexOutcome outcome;
    const char* damaged;
  };
  const Case cases[] = {
      {"missing", [] { (void)platform::FileDelete(ZipIndexName); },
       IndexOutcome::kNotOpened, ""},
      {"unclean",
       [] {
         IndexFile stale;
         OpenIndex(stale, NameIndexName, NameKeyLen, 1);
         KeyString key = "STALE";
         AddKey(stale, 2, key);
         // Released and not closed, the index is left unclean. It is then refused as not opened,
         // and no index is named as damaged.
         ReleaseIndex(stale);
       },
       IndexOutcome::kNotOpened, ""},
      {"an entry too many",
       [] {
         IndexFile index;
         OpenIndex(index, NameIndexName, NameKeyLen, 1);
         KeyString key = "EXTRA";
         AddKey(index, 2, key);
         // Closed cleanly, so only its contents give it away: the name index now holds three
         // entries for two customers.
         CloseIndex(index);
       },
       IndexOutcome::kDamaged, "C:\\BANKCUST.IXN"},
  };
  for (const Case& c : cases) {
    c.spoil();
    ASSERT_TRUE(DataFileOpened(Customers().OpenDataFile(false))) << c.what;
    const IndexOpen open = Customers().OpenIndexes(nullptr);
    EXPECT_EQ(open.outcome, c.outcome) << c.what;
    EXPECT_EQ(open.damaged_index_name, c.damaged) << c.what;
    EXPECT_FALSE(IndexesOpen) << c.what;

    // The rebuild needs only the data file, which the failed open of the indexes has left open. It
    // keys both customers whichever index was spoiled.
    const RebuildCounts counts = Customers().Rebuild(RebuildHooks{});
    EXPECT_EQ(counts.keyed, 2) << c.what;
    EXPECT_TRUE(IndexesOpen) << c.what;
    // The data file was opened with false, so without this step the close would leave its handle
    // open.
    Customers().CompleteOpen("BANKCUST");
    Customers().Close();
    OpenWhole();
    // Two entries, one for each customer, show that STALE or EXTRA did not live through the
    // rebuild.
    EXPECT_EQ(Entries(NameIndex).size(), 2U) << c.what;
    Customers().Close();

    c.spoil();
    // Opened with true this time, so the data base counts as open at once and the close gives up
    // the data file even though the indexes failed.
    ASSERT_TRUE(DataFileOpened(Customers().OpenDataFile(true)));
    ASSERT_NE(Customers().OpenIndexes(nullptr).outcome, IndexOutcome::kOpened);
    Customers().Close();
    EXPECT_FALSE(AnyHandleOpen()) << c.what;
    ASSERT_TRUE(DataFileOpened(Customers().OpenDataFile(true)));
    // Makes the indexes good again, so that the next case starts from its own damage only.
    Customers().Rebuild(RebuildHooks{});
    Customers().Close();
  }
}

TEST_F(StoreBaseTest, TheRebuildTellsEachRecordAndEachDuplicate) {
  // A second customer of code A1, stored without keys.
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  // The code is in lower case on purpose: keys are compared in upper case, so a1 is a duplicate of
  // A1.
  CustRec = Customer("a1", "ZED");
  int32_t n = 0;
  AddCustRec(CustomerFile, n);
  ASSERT_EQ(n, 3);
  CloseFile(CustomerFile);
  ASSERT_TRUE(DataFileOpened(Customers().OpenDataFile(false)));

  std::vector<int32_t> read;
  std::vector<std::string> found;
  std::vector<int32_t> deleted;
  RebuildHooks hooks;
  hooks.record_read = [&](int32_t r) { read.push_back(r); };
  hooks.duplicate_found = [&](int32_t r, const std::string& code,
                              const std::string& name) {
    found.push_back(std::to_string(r) + "|" + code + "|" + name);
  };
  hooks.duplicate_deleted = [&](int32_t r) { deleted.push_back(r); };
  const RebuildCounts counts = Customers().Rebuild(hooks);
  EXPECT_EQ(counts.keyed, 2);
  EXPECT_EQ(counts.duplicates, 1);
  // All three records are told as read, the duplicate included: 3 read are 2 keyed and 1
  // duplicate. The lower record number keeps the code and the later one is deleted.
  EXPECT_EQ(read, (std::vector<int32_t>{1, 2, 3}));
  // The hook is given the key forms, not the fields: a1 comes as A1, and the name is filled up
  // with blanks.
  EXPECT_EQ(found, (std::vector<std::string>{"3|A1|ZED            "}));
  EXPECT_EQ(deleted, (std::vector<int32_t>{3}));
  EXPECT_EQ(Customers().Count(), 2);
  Customers().Close();
}

TEST_F(StoreBaseTest, TheFilesAreCheckedBeforeAnyIsTouched) {
  CustomerStore& store = Customers();
  EXPECT_EQ(store.CheckFiles(true).refusal, FilesRefusal::kNone);

  // Opening a fifo can wait for its other end without limit, so the kind of file has to be found
  // out before any open.
  ASSERT_EQ(mkfifo(Host("BANKCUST.BAK").c_str(), 0600), 0);
  // The argument says whether the backup is checked too. With false the fifo in its place goes
  // unnoticed.
  EXPECT_EQ(store.CheckFiles(false).refusal, FilesRefusal::kNone);
  const FilesCheck fifo = store.CheckFiles(true);
  EXPECT_EQ(fifo.refusal, FilesRefusal::kNotRegular);
  EXPECT_EQ(fifo.file_name, "C:\\BANKCUST.BAK");
  std::filesystem::remove(Host("BANKCUST.BAK"));

  std::filesystem::remove(Host("BANKCUST.IXN"));
  ASSERT_TRUE(std::filesystem::create_directory(Host("BANKCUST.IXN")));
  const FilesCheck folder = store.CheckFiles(false);
  EXPECT_EQ(folder.refusal, FilesRefusal::kNotRegular);
  EXPECT_EQ(folder.file_name, "C:\\BANKCUST.IXN");
  std::filesystem::remove(Host("BANKCUST.IXN"));

  // The probe makes the backup file, which the loop below needs in order to hold it open.
  ASSERT_EQ(store.ProbeBackup(), BackupProbe::kSelected);
  for (const std::string* held : {&DataFileName, &BackupFileName}) {
    DataFile other;
    OpenFile(other, *held, CustRecLen);
    ASSERT_TRUE(EngineOk);
    const FilesCheck check = store.CheckFiles(true);
    EXPECT_EQ(check.refusal, FilesRefusal::kInUse) << *held;
    EXPECT_EQ(check.file_name, *held);
    // A held data file refuses both kinds of check but not the probe. A held backup refuses the
    // probe and only the check that includes it.
    EXPECT_EQ(store.CheckFiles(false).refusal, held == &DataFileName
                                                   ? FilesRefusal::kInUse
                                                   : FilesRefusal::kNone);
    EXPECT_EQ(store.ProbeBackup(), held == &BackupFileName
                                       ? BackupProbe::kInUse
                                       : BackupProbe::kSelected);
    CloseFile(other);
  }
  EXPECT_FALSE(AnyHandleOpen());
}

TEST_F(StoreBaseTest, TheProbeMakesABackupOrSetsADamagedOneAside) {
  CustomerStore& store = Customers();
  EXPECT_EQ(store.BackupCount(), 0);
  EXPECT_EQ(store.ProbeBackup(), BackupProbe::kSelected);
  EXPECT_TRUE(BackupSelected);
  EXPECT_TRUE(std::filesystem::exists(Host("BANKCUST.BAK")));
  EXPECT_EQ(store.BackupCount(), 0);
  EXPECT_TRUE(store.TakeDamagedBackupName().empty());

  // Too short to be a backup, the file is moved to BANKCUST.BK! with its contents unchanged, and
  // the probe still ends in kSelected.
  std::ofstream(Host("BANKCUST.BAK"), std::ios::trunc) << "too short";
  EXPECT_EQ(store.ProbeBackup(), BackupProbe::kSelected);
  EXPECT_EQ(platform::testing::ReadHostFile(Host("BANKCUST.BK!").string()),
            "too short");
  EXPECT_EQ(store.TakeDamagedBackupName(), "C:\\BANKCUST.BK!");
  EXPECT_TRUE(store.TakeDamagedBackupName().empty());  // said once

  BackupFileName = "C:\\NODIR\\BANKCUST.BAK";
  // The earlier probes left this true. It is cleared so that the check below shows the failed
  // probe does not set it.
  BackupSelected = false;
  EXPECT_EQ(store.ProbeBackup(), BackupProbe::kNotCreated);
  EXPECT_FALSE(BackupSelected);
}

TEST_F(StoreBaseTest, ABackupRestoredGivesTheCustomersBack) {
  CustomerStore& store = Customers();
  OpenWhole();
  store.Add(Customer("C3", "CLARK"), SaveSync::kBeforeReturn);
  CustomerRecord baker;
  store.Read(2, baker);
  // Leaves customers 1 and 3 with a deleted record between them, so the backup has a gap to pass
  // over.
  ASSERT_TRUE(store.Delete(2, baker).deleted);
  ASSERT_EQ(store.ProbeBackup(), BackupProbe::kSelected);

  std::vector<int32_t> copied;
  ASSERT_TRUE(store.Backup([&](int32_t c) { copied.push_back(c); }));
  EXPECT_EQ(copied.back(), 3);  // the trailer's number, after two customers
  // The trailer is counted as a record: two customers and the trailer make 3.
  EXPECT_EQ(store.BackupCount(), 3);

  const BackupContents backup = store.OpenBackup();
  ASSERT_TRUE(backup.opened);
  EXPECT_EQ(backup.records_in_use, 3);
  EXPECT_TRUE(IsBackupTrailer(backup.last));
  EXPECT_TRUE(BackupOpen);

  // The restore brings back the data file alone and leaves no code index behind, so a rebuild must
  // come before any find by code.
  ASSERT_TRUE(store.Restore(nullptr));
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_FALSE(IndexesOpen);
  EXPECT_FALSE(std::filesystem::exists(Host("BANKCUST.IXC")));
  EXPECT_EQ(store.Rebuild(RebuildHooks{}).keyed, 2);

  const DataBaseFigures figures = store.Figures();
  EXPECT_TRUE(figures.data_file_open);
  EXPECT_TRUE(figures.indexes_open);
  EXPECT_TRUE(figures.backup_selected);
  EXPECT_EQ(figures.allocated, 3);  // compacted: the header and two
  EXPECT_EQ(figures.used, 2);
  int32_t number = 0;
  // The number is looked up because the compacted file has moved CLARK down from record 3.
  ASSERT_TRUE(store.FindCode("C3", number));
  CustomerRecord clark;
  store.Read(number, clark);
  EXPECT_EQ(clark.LastName, "CLARK");
  store.Close();
  EXPECT_FALSE(AnyHandleOpen());
}

TEST_F(StoreBaseTest, ABackupWithoutItsTrailerShowsItsLastRecord) {
  MakeFile(BackupFile, BackupFileName, CustRecLen);
  CustRec = Customer("Z9", "ZORN");
  int32_t n = 0;
  AddCustRec(BackupFile, n);
  CloseFile(BackupFile);
  BackupContents backup = Customers().OpenBackup();
  ASSERT_TRUE(backup.opened);
  // With no trailer the count is the customers alone, and last is a real customer. IsBackupTrailer
  // is what tells the two kinds of backup apart.
  EXPECT_EQ(backup.records_in_use, 1);
  EXPECT_EQ(backup.last.CustCode, "Z9");
  EXPECT_FALSE(IsBackupTrailer(backup.last));

  Customers().Close();
  std::filesystem::remove(Host("BANKCUST.BAK"));
  backup = Customers().OpenBackup();
  EXPECT_FALSE(backup.opened);
  EXPECT_FALSE(BackupOpen);
}

TEST_F(StoreBaseTest, TheReopenAfterACommandOpensAllOrNothing) {
  CustomerStore& store = Customers();
  OpenWhole();
  store.CloseForCommand();
  EXPECT_FALSE(DataBaseOpen || IndexesOpen);
  EXPECT_EQ(OpenDataBaseName, "BANKCUST");  // the status line keeps it
  EXPECT_EQ(store.Reopen(nullptr), ReopenOutcome::kReopened);
  EXPECT_TRUE(DataBaseOpen && IndexesOpen);
  EXPECT_EQ(store.Count(), 2);

  store.CloseForCommand();
  (void)platform::FileDelete(NameIndexName);
  // The data file opens but the name index is gone, so the reopen also closes what it had already
  // opened.
  EXPECT_EQ(store.Reopen(nullptr), ReopenOutcome::kIndexFailed);
  EXPECT_FALSE(DataBaseOpen || IndexesOpen);
  EXPECT_FALSE(AnyHandleOpen());
  // Closed cleanly: the data file opens again without a repair.
  EXPECT_EQ(store.OpenDataFile(false), DataFileOutcome::kOpened);
  store.Close();

  (void)platform::FileDelete(DataFileName);
  EXPECT_EQ(store.Reopen(nullptr), ReopenOutcome::kDataFileFailed);
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_FALSE(AnyHandleOpen());
}

TEST_F(StoreBaseTest, CreateMakesAnEmptyDataBaseOpen) {
  CustomerStore& store = Customers();
  // All four names are changed together, since Create makes the data file and its three indexes
  // from them.
  DataFileName = "C:\\NEW.DAT";
  CodeIndexName = "C:\\NEW.IXC";
  NameIndexName = "C:\\NEW.IXN";
  ZipIndexName = "C:\\NEW.IXZ";
  EXPECT_EQ(store.Create(), CreateOutcome::kCreated);
  EXPECT_TRUE(DataBaseOpen && IndexesOpen);
  EXPECT_EQ(store.Count(), 0);
  store.Close();
  // The new files must also pass the ordinary open, step by step, while still empty.
  OpenWhole();
  store.Close();

  DataFile other;  // another copy holds the data file
  OpenFile(other, DataFileName, CustRecLen);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(store.Create(), CreateOutcome::kInUse);
  EXPECT_FALSE(DataBaseOpen || IndexesOpen);
  CloseFile(other);

  DataFileName = "C:\\NODIR\\NEW.DAT";
  // A directory that does not exist is kFailed, apart from kInUse for a file held elsewhere. Both
  // leave the flags false.
  EXPECT_EQ(store.Create(), CreateOutcome::kFailed);
  EXPECT_FALSE(DataBaseOpen || IndexesOpen);
  EXPECT_FALSE(AnyHandleOpen());
}

}  // namespace
}  // namespace customer_test
