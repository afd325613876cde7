#include "utility/state/index_rebuild.h"

#include <algorithm>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "platform/keyboard.h"
#include "utility/state/slot_scan.h"

namespace {

// The index entries of the live records, gathered while the slots are
// scanned; each index is built from its sorted entries once the scan is
// through. codes holds the code keys taken so far.
struct RebuildEntries {
  std::vector<IndexEntry> code, name, zip;
  EntryKeySet codes;
};

void ReserveEntries(RebuildEntries& entries) {
  const auto live = static_cast<size_t>(std::max(0, LiveRecs(CustomerFile)));
  entries.code.reserve(live);
  entries.name.reserve(live);
  entries.zip.reserve(live);
}

// The customer in CustRec, read from the slot: its three keys gathered,
// or, when an earlier record has its code key, deleted from the data file
// as a duplicate.
void KeyCustomer(int32_t slot, const RebuildHooks& hooks,
                 RebuildEntries& entries, RebuildCounts& counts) {
  KeyString code_key = MakeCodeKey(CustRec);
  KeyString name_key = MakeNameKey(CustRec);
  entries.code.push_back(MakeIndexEntry(CodeIndex, code_key, slot));
  if (AddUniqueKey(entries.codes, entries.code,
                   static_cast<int32_t>(entries.code.size()) - 1) < 0) {
    entries.name.push_back(MakeIndexEntry(NameIndex, name_key, slot));
    entries.zip.push_back(MakeIndexEntry(ZipIndex, MakeZipKey(CustRec), slot));
    ++counts.keyed;
    return;
  }
  entries.code.pop_back();
  if (hooks.duplicate_found) hooks.duplicate_found(slot, code_key, name_key);
  DeleteRec(CustomerFile, slot);
  ++counts.duplicates;
  if (hooks.duplicate_deleted) hooks.duplicate_deleted(slot);
}

// Every slot in turn through CustRec, with CurRecNo as the slot counter.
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
        if (CustRec.Status != 0) {
          ++counts.deleted_slots;
          return;
        }
        KeyCustomer(slot, hooks, entries, counts);
      },
      [] {});
}

// Each index loaded from its entries, sorted; their memory given back as
// each is done.
void LoadIndexes(RebuildEntries& entries) {
  const struct {
    IndexFile* index;
    std::vector<IndexEntry>* entries;
  } loads[] = {{&CodeIndex, &entries.code},
               {&NameIndex, &entries.name},
               {&ZipIndex, &entries.zip}};
  for (const auto& load : loads) {
    SortIndexEntries(*load.entries);
    LoadIndex(*load.index, *load.entries);
    std::vector<IndexEntry>().swap(*load.entries);
  }
}

}  // namespace

RebuildCounts RebuildIndexFiles(const RebuildHooks& hooks) {
  // Until the last key is in, the index files are half made: a hangup
  // (in the duplicate box, say) ends the program without closing them, and
  // their open marks have them made anew at the next start.
  const platform::HangupEndsAtOnce half_made;
  // A handle is closed before it is made again, also one left open by an
  // open that failed half-way.
  CloseIndexHandles();
  // A file that cannot be made ends the program in the engine.
  IndexesOpen = MakeIndexFiles();
  // The slots are read in blocks, the indexes built once the scan is
  // through.
  RebuildCounts counts;
  const int32_t slots = RecSlots(CustomerFile);
  RebuildEntries entries;
  ReserveEntries(entries);
  ScanCustomers(hooks, entries, counts);
  CurRecNo = std::max(1, slots);
  LoadIndexes(entries);
  EngineOk = true;
  return counts;
}
