#include "customer/database_state.h"

#include <iterator>

#include "customer/customer_record.h"
#include "platform/files.h"

DataFile CustomerFile;
IndexFile CodeIndex;
IndexFile NameIndex;
IndexFile ZipIndex;
DataFile BackupFile;

std::string DataFileName;
std::string CodeIndexName;
std::string NameIndexName;
std::string ZipIndexName;
std::string BackupFileName;

bool DataBaseOpen = false;
bool IndexesOpen = false;
bool BackupOpen = false;
bool BackupSelected = false;

std::string OpenDataBaseName;

int32_t CurRecNo = 1;

namespace {

constexpr uint8_t kDuplicatesAllowed = 1;
constexpr uint8_t kNoDuplicates = 0;

// The three indexes in the order they are opened and made: the handle, its
// file name, its key length and whether it takes duplicate keys.
struct IndexLayout {
  IndexFile* index;
  const std::string* name;
  uint8_t key_length;
  uint8_t duplicates;
};
const IndexLayout kIndexLayouts[] = {
    {&CodeIndex, &CodeIndexName, CodeKeyLen, kNoDuplicates},
    {&NameIndex, &NameIndexName, NameKeyLen, kDuplicatesAllowed},
    {&ZipIndex, &ZipIndexName, ZipKeyLen, kDuplicatesAllowed},
};

}  // namespace

IndexFile& OrderIndex(Order order) {
  switch (order) {
    case Order::kCode:
      return CodeIndex;
    case Order::kZip:
      return ZipIndex;
    case Order::kName:
      break;
  }
  return NameIndex;
}

int32_t CustomerRecordsInUse() {
  return DataBaseOpen ? LiveRecs(CustomerFile) : 0;
}

int32_t BackupRecordsInUse() {
  return BackupSelected ? LiveRecs(BackupFile) : 0;
}

void CloseDataBaseFiles() {
  if (DataBaseOpen) {
    CloseFile(CustomerFile);
    DataBaseOpen = false;
  }
  if (IndexesOpen) {
    CloseIndex(CodeIndex);
    CloseIndex(NameIndex);
    CloseIndex(ZipIndex);
    IndexesOpen = false;
  }
  if (BackupOpen) {
    CloseFile(BackupFile);
    BackupOpen = false;
  }
}

void CloseDataBase() {
  CloseDataBaseFiles();
  OpenDataBaseName.clear();
}

void ResetDataBaseState() {
  ReleaseFile(CustomerFile);
  ReleaseFile(BackupFile);
  for (const IndexLayout& layout : kIndexLayouts) ReleaseIndex(*layout.index);
  DataBaseOpen = IndexesOpen = BackupOpen = false;
  OpenDataBaseName.clear();
  CustomerFile = DataFile{};
  CodeIndex = IndexFile{};
  NameIndex = IndexFile{};
  ZipIndex = IndexFile{};
  BackupFile = DataFile{};
  for (std::string* name : {&DataFileName, &CodeIndexName, &NameIndexName,
                            &ZipIndexName, &BackupFileName}) {
    name->clear();
  }
  BackupSelected = false;
  CurRecNo = 1;
  CustRec = CustomerRecord{};
}

void CloseIndexHandles() {
  for (const IndexLayout& layout : kIndexLayouts) {
    if (platform::FileIsOpen(layout.index->Data.Stream)) {
      CloseIndex(*layout.index);
    }
  }
  IndexesOpen = false;
}

namespace {

// Opens one index. An index file that was not closed cleanly counts as one
// that cannot be opened: its stale pages are given up unwritten (its open
// mark stays until the rebuild makes it anew).
bool OpenSoundIndex(const IndexLayout& layout) {
  IndexFile& index = *layout.index;
  OpenIndex(index, *layout.name, layout.key_length, layout.duplicates);
  if (!EngineOk) return false;
  if (!index.Data.Unclean) return true;
  ReleaseIndex(index);
  EngineOk = false;
  return false;
}

}  // namespace

// Opens the three indexes in turn; false as soon as one fails. Those that
// did open stay open: the rebuild that follows closes every open handle.
bool OpenIndexFiles() {
  for (const IndexLayout& layout : kIndexLayouts) {
    if (!OpenSoundIndex(layout)) return false;
  }
  return true;
}

bool MakeIndexFiles() {
  size_t made = 0;
  for (const IndexLayout& layout : kIndexLayouts) {
    MakeIndex(*layout.index, *layout.name, layout.key_length,
              layout.duplicates);
    if (!EngineOk) break;
    ++made;
  }
  if (made == std::size(kIndexLayouts)) return true;
  while (made > 0) CloseIndex(*kIndexLayouts[--made].index);
  return false;
}

// Makes the data file and the three indexes; when one fails, closes those
// made before it and answers false.
bool CreateDataBaseFiles() {
  MakeWholeFile(CustomerFile, DataFileName, CustRecLen);
  if (!EngineOk) return false;
  if (MakeIndexFiles()) return true;
  CloseFile(CustomerFile);
  return false;
}

bool LastOpenFoundNoFile() {
  const int result = LastOpenResult();
  return result == platform::dos::kFileNotFound ||
         result == platform::dos::kPathNotFound;
}

std::string DamagedBackupName;

// A backup file that an open would end the program on (empty, too short,
// not a data file) is renamed whole to NAME.BK!, replacing an older one of
// that name, so that the probe goes on as for a missing backup and no byte
// of it is lost. DamagedBackupName says where it went until the data base
// selection has said so.
void SetDamagedBackupAside() {
  if (!platform::FileExists(BackupFileName) || FileInUse(BackupFileName) ||
      !DataFileHeaderDamaged(BackupFileName, CustRecLen)) {
    return;
  }
  const size_t dot = BackupFileName.find_last_of('.');
  const std::string aside = BackupFileName.substr(0, dot) + ".BK!";
  if (platform::FileRename(BackupFileName, aside) == platform::dos::kOk) {
    DamagedBackupName = aside;
  }
}

BackupProbe ProbeBackupFile() {
  SetDamagedBackupAside();
  OpenFile(BackupFile, BackupFileName, CustRecLen);
  if (!EngineOk) {
    if (!LastOpenFoundNoFile()) return BackupProbe::kRefused;
    MakeWholeFile(BackupFile, BackupFileName, CustRecLen);
    if (!EngineOk) return BackupProbe::kNotCreated;
  }
  RepairCustomerFile(BackupFile);
  BackupSelected = true;
  CloseFile(BackupFile);
  return BackupProbe::kSelected;
}

bool AddCustomerWithKeys(int32_t& record_number) {
  AddCustRec(CustomerFile, record_number);
  KeyString code = MakeCodeKey(CustRec);
  KeyString name = MakeNameKey(CustRec);
  KeyString zip = MakeZipKey(CustRec);
  AddKey(CodeIndex, record_number, code);
  if (EngineOk) AddKey(NameIndex, record_number, name);
  if (EngineOk) AddKey(ZipIndex, record_number, zip);
  return EngineOk;
}
