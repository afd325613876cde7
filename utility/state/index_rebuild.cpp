#include "utility/state/index_rebuild.h"

#include <algorithm>
#include <vector>

#include "base/little_endian.h"
#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "platform/keyboard.h"
#include "utility/state/slot_scan.h"

namespace {

// The keys of the live records and the free records, gathered by the one
// scan of the slots. Each key is held packed at its index's key length
// (about 65 bytes a customer for the three), sorted once the scan is
// through; the duplicates are the neighbours of equal code keys.
struct RebuildEntries {
  std::vector<PackedEntry<CodeKeyLen>> code;
  std::vector<PackedEntry<NameKeyLen>> name;
  std::vector<PackedEntry<ZipKeyLen>> zip;
  std::vector<FreeRecord> free;
};

void ReserveEntries(RebuildEntries& entries) {
  const auto live = static_cast<size_t>(std::max(0, LiveRecs(CustomerFile)));
  entries.code.reserve(live);
  entries.name.reserve(live);
  entries.zip.reserve(live);
}

// Every slot in turn through CustRec, with CurRecNo as the slot counter:
// the keys of each live record, the number and link of each free one.
void ScanCustomers(const RebuildHooks& hooks, RebuildEntries& entries,
                   RebuildCounts& counts) {
  CustomerBytes bytes{};
  CurRecNo = 1;
  ScanSlots(
      CustomerFile,
      [&](int32_t slot, const uint8_t* record) {
        CurRecNo = slot;
        std::copy_n(record, CustRecLen, bytes.begin());
        CustRec = FromBytes(bytes);
        if (hooks.record_read) hooks.record_read(slot);
        if (CustomerSlotIsFree(record)) {
          ++counts.deleted_slots;
          if (hooks.remake_free_list) {
            entries.free.push_back({slot, LoadI32(record)});
          }
          return;
        }
        entries.code.push_back(
            PackEntry<CodeKeyLen>(MakeCodeKey(CustRec), slot));
        entries.name.push_back(
            PackEntry<NameKeyLen>(MakeNameKey(CustRec), slot));
        entries.zip.push_back(PackEntry<ZipKeyLen>(MakeZipKey(CustRec), slot));
      },
      [] {});
}

// The code entries sorted; each one after the first of its key is a
// duplicate, listed by record number.
std::vector<DuplicateCode> FindDuplicates(
    std::vector<PackedEntry<CodeKeyLen>>& code) {
  SortPackedEntries(code);
  std::vector<DuplicateCode> duplicates;
  size_t first = 0;
  for (size_t i = 1; i < code.size(); ++i) {
    if (!SamePackedKey(code[i], code[first])) {
      first = i;
      continue;
    }
    const uint8_t* key = code[i].Bytes.data();
    duplicates.push_back({PackedRecord(code[i]), PackedRecord(code[first]),
                          std::string(key, key + code[i].Bytes[CodeKeyLen])});
  }
  std::sort(duplicates.begin(), duplicates.end(),
            [](const DuplicateCode& a, const DuplicateCode& b) {
              return a.record_number < b.record_number;
            });
  return duplicates;
}

// Each duplicate read into CustRec, said and deleted from the data file;
// its entries taken out of those to be loaded.
void DeleteDuplicates(const std::vector<DuplicateCode>& duplicates,
                      const RebuildHooks& hooks, RebuildEntries& entries,
                      RebuildCounts& counts) {
  if (duplicates.empty()) return;
  std::vector<int32_t> numbers;
  numbers.reserve(duplicates.size());
  for (const DuplicateCode& duplicate : duplicates) {
    const int32_t slot = duplicate.record_number;
    GetCustRec(CustomerFile, slot);
    if (hooks.duplicate_found) {
      hooks.duplicate_found(slot, duplicate.code_key, MakeNameKey(CustRec));
    }
    DeleteRec(CustomerFile, slot);
    ++counts.duplicates;
    if (hooks.duplicate_deleted) hooks.duplicate_deleted(slot);
    numbers.push_back(slot);
  }
  // The first of each code is the one of the smallest number: sorted, it
  // leads its run of equal keys.
  entries.code.erase(std::unique(entries.code.begin(), entries.code.end(),
                                 SamePackedKey<CodeKeyLen>),
                     entries.code.end());
  const auto deleted = [&numbers](const auto& entry) {
    return std::binary_search(numbers.begin(), numbers.end(),
                              PackedRecord(entry));
  };
  std::erase_if(entries.name, deleted);
  std::erase_if(entries.zip, deleted);
}

// Each index loaded from its entries, sorted; their memory given back as
// each is done.
template <size_t KeyLength>
void LoadEntries(IndexFile& index,
                 std::vector<PackedEntry<KeyLength>>& entries) {
  SortPackedEntries(entries);
  LoadPackedIndex(index, entries);
  std::vector<PackedEntry<KeyLength>>().swap(entries);
}

}  // namespace

RebuildCounts RebuildIndexFiles(const RebuildHooks& hooks) {
  // The slots are read in blocks, before anything is changed.
  RebuildCounts counts;
  const int32_t slots = RecSlots(CustomerFile);
  RebuildEntries entries;
  ReserveEntries(entries);
  ScanCustomers(hooks, entries, counts);
  CurRecNo = std::max(1, slots);
  const std::vector<DuplicateCode> duplicates = FindDuplicates(entries.code);
  if (!duplicates.empty() && hooks.delete_duplicates &&
      !hooks.delete_duplicates(duplicates)) {
    counts.stopped = true;
    counts.duplicates = static_cast<int32_t>(duplicates.size());
    return counts;
  }
  // Until the last key is in, the index files are half made: a hangup
  // (in the duplicate box, say) ends the program without closing them, and
  // their open marks have them made anew at the next start.
  const platform::HangupEndsAtOnce half_made;
  // A handle is closed before it is made again, also one left open by an
  // open that failed half-way.
  CloseIndexHandles();
  // A file that cannot be made ends the program in the engine. The index
  // files are made (and marked) before the data file changes.
  IndexesOpen = MakeIndexFiles();
  if (hooks.remake_free_list) {
    RelinkFreeRecords(CustomerFile, entries.free);
    std::vector<FreeRecord>().swap(entries.free);
  }
  DeleteDuplicates(duplicates, hooks, entries, counts);
  counts.keyed = static_cast<int32_t>(entries.code.size());
  // The code entries are sorted already: the duplicates were found so.
  LoadPackedIndex(CodeIndex, entries.code);
  std::vector<PackedEntry<CodeKeyLen>>().swap(entries.code);
  LoadEntries(NameIndex, entries.name);
  LoadEntries(ZipIndex, entries.zip);
  CurRecNo = std::max(1, slots);
  EngineOk = true;
  return counts;
}
