#include "customer/state/database_state.h"

#include <iterator>

#include "customer/state/customer_record.h"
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
std::string DamagedIndexName;
std::string DamagedBackupName;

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
  Order order;  // its key, for MakeOrderKey
};
const IndexLayout kIndexLayouts[] = {
    {&CodeIndex, &CodeIndexName, CodeKeyLen, kNoDuplicates, Order::kCode},
    {&NameIndex, &NameIndexName, NameKeyLen, kDuplicatesAllowed, Order::kName},
    {&ZipIndex, &ZipIndexName, ZipKeyLen, kDuplicatesAllowed, Order::kZip},
};

// The names of the five files, the backup's last.
std::string* const kFileNames[] = {&DataFileName, &CodeIndexName,
                                   &NameIndexName, &ZipIndexName,
                                   &BackupFileName};

const IndexLayout& LayoutOf(Order order) {
  for (const IndexLayout& layout : kIndexLayouts) {
    if (layout.order == order) return layout;
  }
  return kIndexLayouts[1];  // any other value: the name index
}

}  // namespace

IndexFile& OrderIndex(Order order) { return *LayoutOf(order).index; }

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
    for (const IndexLayout& layout : kIndexLayouts) CloseIndex(*layout.index);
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
// mark stays until the rebuild makes it anew). So does a cleanly closed one
// whose entries do not count up to the data file's records in use (a
// damaged root or child reference leads to another sound page, and only
// the count tells).
bool OpenSoundIndex(const IndexLayout& layout) {
  IndexFile& index = *layout.index;
  OpenIndex(index, *layout.name, layout.key_length, layout.duplicates);
  if (!EngineOk) return false;
  if (!index.Data.Unclean) {
    int64_t entries = 0;
    if (CountIndexEntries(index, entries) &&
        entries == LiveRecs(CustomerFile)) {
      return true;
    }
    DamagedIndexName = *layout.name;
  }
  ReleaseIndex(index);
  EngineOk = false;
  return false;
}

const IndexLayout& LayoutOf(const IndexFile& index) {
  for (const IndexLayout& layout : kIndexLayouts) {
    if (layout.index == &index) return layout;
  }
  return kIndexLayouts[0];
}

// True when the record is live and its own key in the index of that
// order is key.
bool RecordMatchesEntry(Order order, const KeyString& key,
                        const CustomerRecord& record) {
  return record.Status == 0 && MakeOrderKey(order, record) == key;
}

bool WalkDamage(WalkCheck& check) {
  check.Damaged = true;
  DamagedIndexName = *LayoutOf(check.Key).name;
  return false;
}

}  // namespace

// Opens the three indexes in turn; false as soon as one fails. Those that
// did open stay open: the rebuild that follows closes every open handle.
bool OpenIndexFiles() {
  DamagedIndexName.clear();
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

const std::string* SpecialDataBaseFile(bool with_backup) {
  for (const std::string* name : kFileNames) {
    if (name == &BackupFileName && !with_backup) break;
    const platform::FileKind kind = platform::KindOfFile(*name);
    if (kind != platform::FileKind::kMissing &&
        kind != platform::FileKind::kRegular) {
      return name;
    }
  }
  return nullptr;
}

bool LastOpenFoundNoFile() {
  const int result = LastOpenResult();
  return result == platform::dos::kFileNotFound ||
         result == platform::dos::kPathNotFound;
}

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

bool MoveKey(IndexFile& index, int32_t record_number, const KeyString& old_key,
             const KeyString& new_key) {
  if (old_key == new_key) return true;
  int32_t removed = record_number;
  KeyString key = old_key;
  DeleteKey(index, removed, key);
  if (EngineOk) {
    key = new_key;
    AddKey(index, record_number, key);
  }
  return EngineOk;
}

bool EntryLeadsToRecord(IndexFile& index, int32_t record_number,
                        const KeyString& key) {
  const IndexLayout& layout = LayoutOf(index);
  if (record_number >= 1 && record_number < RecSlots(CustomerFile)) {
    GetCustRec(CustomerFile, record_number);
    if (RecordMatchesEntry(layout.order, key, CustRec)) return true;
  }
  DamagedIndexName = *layout.name;
  return false;
}

void StartWalkCheck(WalkCheck& check, Order order, int32_t slots,
                    int32_t in_use) {
  check.Key = order;
  check.Slots = slots < 0 ? 0 : slots;
  check.InUse = in_use;
  check.Reached.assign(static_cast<size_t>(check.Slots) / 64 + 1, 0);
  check.Count = 0;
  check.Damaged = false;
}

bool CheckWalkEntry(WalkCheck& check, const KeyString& key,
                    int32_t record_number, const CustomerRecord* record) {
  if (check.Damaged) return false;
  if (record == nullptr || record_number < 1 || record_number >= check.Slots ||
      !RecordMatchesEntry(check.Key, key, *record)) {
    return WalkDamage(check);
  }
  const auto n = static_cast<size_t>(record_number);
  uint64_t& word = check.Reached[n / 64];
  const uint64_t bit = uint64_t{1} << (n % 64);
  if ((word & bit) != 0) return WalkDamage(check);
  word |= bit;
  ++check.Count;
  return true;
}

bool CheckWalkEnd(WalkCheck& check) {
  if (check.Damaged) return false;
  return check.Count == check.InUse || WalkDamage(check);
}

void StartCheckedWalk(CheckedWalk& walk, IndexFile& index) {
  walk.Index = &index;
  StartWalkCheck(walk.Check, LayoutOf(index).order, RecSlots(CustomerFile),
                 LiveRecs(CustomerFile));
  ResetKey(index);
}

bool NextCheckedRecord(CheckedWalk& walk, int32_t& record_number) {
  if (walk.Check.Damaged) return false;
  KeyString key;
  NextKey(*walk.Index, record_number, key);
  if (!EngineOk) {
    CheckWalkEnd(walk.Check);
    return false;
  }
  const bool inside =
      record_number >= 1 && record_number < RecSlots(CustomerFile);
  if (inside) GetCustRec(CustomerFile, record_number);
  return CheckWalkEntry(walk.Check, key, record_number,
                        inside ? &CustRec : nullptr);
}
