// The data base of the file store: its open by steps, its close, the
// reopen after a shell command, and the utilities (backup, restore, index
// rebuild, the information figures), over the files of
// customer/state/database_files.h.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_file.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "customer/state/file_customer_store.h"
#include "storage/engine.h"
#include "utility/state/backup_restore.h"
#include "utility/state/index_rebuild.h"
#include "utility/state/slot_scan.h"

namespace {

// After an open of a file that exists or may exist failed: held by another
// program, or refused by the platform.
DataFileOutcome RefusalOfLastOpen() {
  if (LastOpenFoundNoFile()) return DataFileOutcome::kNoFile;
  return LastOpenResult() == kFileHeldElsewhere ? DataFileOutcome::kInUse
                                                : DataFileOutcome::kRefused;
}

}  // namespace

FilesCheck FileCustomerStore::CheckFiles(bool with_backup) {
  FilesCheck check;
  if (const std::string* special = SpecialDataBaseFile(with_backup)) {
    check.refusal = FilesRefusal::kNotRegular;
    check.file_name = *special;
    return check;
  }
  for (const std::string* name : {&DataFileName, &BackupFileName}) {
    if (name == &BackupFileName && !with_backup) continue;
    if (FileInUse(*name)) {
      check.refusal = FilesRefusal::kInUse;
      check.file_name = *name;
      return check;
    }
  }
  return check;
}

void FileCustomerStore::RemoveLeftovers(bool with_backup) {
  RemoveLeftReplacements(with_backup);
}

BackupProbe FileCustomerStore::ProbeBackup() {
  const BackupProbe probe = ProbeBackupFile();
  if (probe == BackupProbe::kRefused &&
      LastOpenResult() == kFileHeldElsewhere) {
    return BackupProbe::kInUse;
  }
  return probe;
}

std::string FileCustomerStore::TakeDamagedBackupName() {
  return std::exchange(damaged_backup_name, std::string());
}

int32_t FileCustomerStore::BackupCount() { return BackupRecordsInUse(); }

DataFileOutcome FileCustomerStore::OpenDataFile(bool counts_open) {
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  if (!EngineOk) return RefusalOfLastOpen();
  if (counts_open) DataBaseOpen = true;
  const bool unclean = CustomerFile.Unclean;
  RepairCustomerFile(CustomerFile);
  return unclean ? DataFileOutcome::kRepaired : DataFileOutcome::kOpened;
}

IndexOpen FileCustomerStore::OpenIndexes(void (*check_starts)()) {
  IndexOpen result;
  if (OpenIndexFiles(check_starts)) {
    IndexesOpen = true;
    result.outcome = IndexOutcome::kOpened;
  } else if (!damaged_index_name.empty()) {
    result.outcome = IndexOutcome::kDamaged;
    result.damaged_index_name = damaged_index_name;
  }
  return result;
}

void FileCustomerStore::CompleteOpen(const std::string& name) {
  IndexesOpen = true;
  OpenDataBaseName = name;
  DataBaseOpen = true;
}

CreateOutcome FileCustomerStore::Create() {
  if (!CreateDataBaseFiles()) {
    return LastOpenResult() == kFileHeldElsewhere ? CreateOutcome::kInUse
                                                  : CreateOutcome::kFailed;
  }
  DataBaseOpen = true;
  IndexesOpen = true;
  return CreateOutcome::kCreated;
}

void FileCustomerStore::Close() {
  CloseDataBase();
  CloseIndexHandles();
}

void FileCustomerStore::CloseForCommand() { CloseDataBaseFiles(); }

ReopenOutcome FileCustomerStore::Reopen(void (*check_starts)()) {
  if (!DataFileOpened(OpenDataFile(true))) {
    return ReopenOutcome::kDataFileFailed;
  }
  if (OpenIndexes(check_starts).outcome == IndexOutcome::kOpened) {
    return ReopenOutcome::kReopened;
  }
  // No data file stays open without its indexes, so that no operation can
  // reach it.
  CloseIndexHandles();
  CloseFile(CustomerFile);
  DataBaseOpen = false;
  return ReopenOutcome::kIndexFailed;
}

bool FileCustomerStore::Backup(const CopyProgress& progress) {
  return WriteBackup(progress);
}

BackupContents FileCustomerStore::OpenBackup() {
  BackupContents contents;
  if (BackupOpen) {
    CloseFile(BackupFile);
    BackupOpen = false;
  }
  OpenFile(BackupFile, BackupFileName, CustRecLen);
  if (!EngineOk) return contents;
  contents.opened = true;
  BackupOpen = true;
  RepairCustomerFile(BackupFile);
  // A backup holds its customers compacted: its last one in use is the
  // one of its records-in-use number.
  const int32_t n = LiveRecs(BackupFile);
  contents.records_in_use = n;
  if (n > 0 && n < RecSlots(BackupFile)) {
    GetCustRec(BackupFile, n);
    contents.last = CustRec;
  } else {
    CustRec = CustomerRecord{};
  }
  return contents;
}

bool FileCustomerStore::Restore(const CopyProgress& progress) {
  return RestoreFromBackup(progress);
}

RebuildCounts FileCustomerStore::Rebuild(const RebuildHooks& hooks) {
  const RebuildCounts counts = RebuildIndexFiles(hooks);
  // Duplicates deleted by the rebuild are gone for good before it is said.
  SyncRecords(CustomerFile);
  return counts;
}

DataBaseFigures FileCustomerStore::Figures() {
  DataBaseFigures figures;
  figures.data_file_open = DataBaseOpen;
  figures.indexes_open = IndexesOpen;
  figures.backup_selected = BackupSelected;
  figures.allocated = RecSlots(CustomerFile);
  figures.used = Count();
  return figures;
}

bool FileCustomerStore::LoadNumbered(const NumberedFeed& feed) {
  if (RecSlots(CustomerFile) != 1) return false;
  // The records go to the end of the file in blocks; a number that no
  // customer has is a slot added blank and then deleted, so that every
  // customer lands on its own number.
  std::vector<uint8_t> block(static_cast<size_t>(kSlotScanBlock) * CustRecLen);
  int32_t kept = 0;
  int32_t next = 1;
  std::vector<int32_t> gaps;
  const auto put = [&](const CustomerRecord& customer) {
    const CustomerBytes bytes = ToBytes(customer);
    std::copy(bytes.begin(), bytes.end(),
              block.begin() + static_cast<std::ptrdiff_t>(kept) * CustRecLen);
    ++next;
    if (++kept == kSlotScanBlock) {
      AppendRecs(CustomerFile, kept, block.data());
      kept = 0;
    }
  };
  const CustomerRecord blank;
  feed([&](int32_t record_number, const CustomerRecord& customer) {
    while (next < record_number) {
      gaps.push_back(next);
      put(blank);
    }
    put(customer);
  });
  if (kept > 0) AppendRecs(CustomerFile, kept, block.data());
  for (const int32_t gap : gaps) DeleteRec(CustomerFile, gap);
  RebuildIndexFiles(RebuildHooks{});
  SyncRecords(CustomerFile);
  return true;
}
