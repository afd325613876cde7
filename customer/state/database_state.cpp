#include "customer/state/database_files.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state_internal.h"
#include "output/state/walk_check.h"
#include "platform/files.h"
#include "storage/file_check.h"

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
std::string damaged_index_name;
std::string damaged_backup_name;

int32_t CurRecNo = 1;

bool internal::seals_held = false;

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

using internal::seals_held;

// A stamp for the seals of one close.
uint64_t NewStamp() {
  std::random_device random;
  return static_cast<uint64_t>(random()) << 32 ^ random();
}

// Seals the four open files at their close when anything is to be written
// or their seals were not all found holding at the open (a data base made
// or checked whole since, or one an older program closed): one new stamp
// for all four, the data file's figures as the close leaves them.
void SealAtClose() {
  bool changed = !seals_held || CustomerFile.Marked;
  for (const IndexLayout& layout : kIndexLayouts) {
    changed = changed || layout.index->Data.Marked;
  }
  seals_held = false;
  if (!changed) return;
  const uint64_t stamp = NewStamp();
  CloseSeal(CustomerFile, stamp, CustomerFile);
  for (const IndexLayout& layout : kIndexLayouts) {
    CloseSeal(layout.index->Data, stamp, CustomerFile);
  }
}

}  // namespace

IndexFile& OrderIndex(Order order) { return *LayoutOf(order).index; }

const std::string& OrderIndexName(Order order) { return *LayoutOf(order).name; }

bool OrderTakesDuplicates(Order order) {
  return LayoutOf(order).duplicates != 0;
}

int32_t CustomerRecordsInUse() {
  return DataBaseOpen ? Customers().Count() : 0;
}

int32_t BackupRecordsInUse() {
  return BackupSelected ? LiveRecs(BackupFile) : 0;
}

void CloseDataBaseFiles() {
  // Only the whole set is sealed: a data file closed without its indexes
  // keeps no seal they could be believed by.
  if (DataBaseOpen && IndexesOpen) SealAtClose();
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

// Gives up an index that cannot be believed, unwritten (its open mark, if
// any, stays until the rebuild makes it anew); damaged_index_name names it
// when it was closed cleanly.
bool RefuseIndex(const IndexLayout& layout) {
  IndexFile& index = *layout.index;
  if (!index.Data.Unclean) damaged_index_name = *layout.name;
  ReleaseIndex(index);
  EngineOk = false;
  return false;
}

// Opens one index. An index file that was not closed cleanly counts as one
// that cannot be opened. So does a cleanly closed one whose entries do not
// count up to the data file's records in use (a damaged root or child
// reference leads to another sound page, and only the count tells), or
// whose seal is broken: changed since its close, or sealed beside another
// data file or another state of this one. An index without a seal that
// holds beside the data file's is to be checked whole (check_whole).
bool OpenSoundIndex(const IndexLayout& layout, bool data_holds,
                    bool& check_whole) {
  IndexFile& index = *layout.index;
  OpenIndex(index, *layout.name, layout.key_length, layout.duplicates);
  check_whole = false;
  if (!EngineOk) return false;
  if (index.Data.Unclean) return RefuseIndex(layout);
  int64_t entries = 0;
  if (!CountIndexEntries(index, entries) || entries != LiveRecs(CustomerFile)) {
    return RefuseIndex(layout);
  }
  const SealVerdict verdict =
      IndexSealVerdict(index.Data.Seal, SealHolds(index.Data),
                       CustomerFile.Seal, data_holds, FiguresOf(CustomerFile));
  if (verdict == SealVerdict::kBroken) return RefuseIndex(layout);
  check_whole = verdict == SealVerdict::kAbsent;
  return true;
}

}  // namespace

bool IndexAgreesWithRecords(Order order) {
  const IndexLayout& layout = LayoutOf(order);
  // The keys of the live records by slot: a length byte (kNotLive for a
  // free slot), then the key.
  constexpr uint8_t kNotLive = 0xFF;
  const int32_t slots = RecSlots(CustomerFile);
  const size_t width = size_t{layout.key_length} + 1;
  std::vector<uint8_t> keys(static_cast<size_t>(std::max(slots, 1)) * width, 0);
  keys[0] = kNotLive;
  constexpr int32_t kBlock = 4096;
  std::vector<uint8_t> block(static_cast<size_t>(kBlock) * CustRecLen);
  CustomerBytes bytes{};
  for (int32_t first = 1; first < slots; first += kBlock) {
    const int32_t count = std::min(kBlock, slots - first);
    GetRecs(CustomerFile, first, count, block.data());
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* record =
          block.data() + static_cast<size_t>(i) * CustRecLen;
      uint8_t* slot = keys.data() + static_cast<size_t>(first + i) * width;
      if (CustomerSlotIsFree(record)) {
        slot[0] = kNotLive;
        continue;
      }
      std::copy_n(record, CustRecLen, bytes.begin());
      const KeyString key = MakeOrderKey(order, FromBytes(bytes));
      const size_t len = std::min(key.size(), size_t{layout.key_length});
      slot[0] = static_cast<uint8_t>(len);
      std::copy_n(key.data(), len, slot + 1);
    }
  }
  WalkCheck check;
  StartWalkCheck(check, order, slots, LiveRecs(CustomerFile));
  const IndexFileScan scan = ScanIndexFile(
      *layout.name, layout.key_length, layout.duplicates != 0,
      [&](const KeyString& key, int32_t record_number) {
        KeyString own;
        const bool inside = record_number >= 1 && record_number < slots;
        const uint8_t* slot =
            inside ? keys.data() + static_cast<size_t>(record_number) * width
                   : nullptr;
        const bool live = slot != nullptr && slot[0] != kNotLive;
        if (live) own.assign(reinterpret_cast<const char*>(slot + 1), slot[0]);
        CheckWalkKey(check, key, record_number, live ? &own : nullptr);
      });
  return scan.Readable && scan.Faults.empty() && CheckWalkEnd(check);
}

// Opens the three indexes in turn; false as soon as one fails. Those that
// did open stay open: the rebuild that follows closes every open handle.
// Those without a seal that holds are checked whole once all are open.
bool OpenIndexFiles(void (*check_starts)()) {
  damaged_index_name.clear();
  seals_held = false;
  const bool data_holds = SealHolds(CustomerFile);
  bool check_whole[std::size(kIndexLayouts)] = {};
  for (size_t i = 0; i < std::size(kIndexLayouts); ++i) {
    if (!OpenSoundIndex(kIndexLayouts[i], data_holds, check_whole[i])) {
      return false;
    }
  }
  const bool any = std::find(std::begin(check_whole), std::end(check_whole),
                             true) != std::end(check_whole);
  if (any && check_starts != nullptr) check_starts();
  for (size_t i = 0; i < std::size(kIndexLayouts); ++i) {
    const IndexLayout& layout = kIndexLayouts[i];
    if (check_whole[i] && !IndexAgreesWithRecords(layout.order)) {
      return RefuseIndex(layout);
    }
  }
  seals_held = !any;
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

void RemoveLeftReplacements(bool with_backup) {
  (void)RemoveLeftReplacement(DataFileName);
  if (with_backup) (void)RemoveLeftReplacement(BackupFileName);
}

bool LastOpenFoundNoFile() {
  const int result = LastOpenResult();
  return result == platform::dos::kFileNotFound ||
         result == platform::dos::kPathNotFound;
}

// A backup file that an open would end the program on (empty, too short,
// not a data file) is renamed whole to NAME.BK!, replacing an older one of
// that name, so that the probe goes on as for a missing backup and no byte
// of it is lost. damaged_backup_name says where it went until the data base
// selection has said so.
void SetDamagedBackupAside() {
  if (!platform::FileExists(BackupFileName) || FileInUse(BackupFileName) ||
      !DataFileHeaderDamaged(BackupFileName, CustRecLen)) {
    return;
  }
  const size_t dot = BackupFileName.find_last_of('.');
  const std::string aside = BackupFileName.substr(0, dot) + ".BK!";
  if (platform::FileRename(BackupFileName, aside) == platform::dos::kOk) {
    damaged_backup_name = aside;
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
