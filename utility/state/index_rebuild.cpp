#include "utility/state/index_rebuild.h"

#include <algorithm>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/database_state.h"
#include "platform/keyboard.h"
#include "utility/state/slot_scan.h"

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

  // The slots are read in blocks; each index is built from its sorted
  // entries once the scan is through.
  RebuildCounts counts;
  const int32_t slots = RecSlots(CustomerFile);
  const auto live = static_cast<size_t>(std::max(0, LiveRecs(CustomerFile)));
  std::vector<IndexEntry> code_entries, name_entries, zip_entries;
  code_entries.reserve(live);
  name_entries.reserve(live);
  zip_entries.reserve(live);
  EntryKeySet codes;
  CustomerBytes bytes{};
  CurRecNo = 1;
  ScanSlots(
      CustomerFile,
      [&](int32_t slot, const uint8_t* record) {
        CurRecNo = slot;
        std::copy_n(record, CustRecLen, bytes.begin());
        CustRec = FromBytes(bytes);
        if (hooks.slot_read) hooks.slot_read(slot);
        if (CustRec.Status != 0) {
          ++counts.deleted_slots;
          return;
        }
        KeyString code_key = MakeCodeKey(CustRec);
        KeyString name_key = MakeNameKey(CustRec);
        code_entries.push_back(MakeIndexEntry(CodeIndex, code_key, slot));
        if (AddUniqueKey(codes, code_entries,
                         static_cast<int32_t>(code_entries.size()) - 1) < 0) {
          name_entries.push_back(MakeIndexEntry(NameIndex, name_key, slot));
          zip_entries.push_back(
              MakeIndexEntry(ZipIndex, MakeZipKey(CustRec), slot));
          ++counts.keyed;
          return;
        }
        code_entries.pop_back();
        if (hooks.duplicate_found) {
          hooks.duplicate_found(slot, code_key, name_key);
        }
        DeleteRec(CustomerFile, slot);
        ++counts.duplicates;
        if (hooks.duplicate_deleted) hooks.duplicate_deleted(slot);
      },
      [] {});
  CurRecNo = std::max(1, slots);
  const struct {
    IndexFile* index;
    std::vector<IndexEntry>* entries;
  } loads[] = {{&CodeIndex, &code_entries},
               {&NameIndex, &name_entries},
               {&ZipIndex, &zip_entries}};
  for (const auto& load : loads) {
    SortIndexEntries(*load.entries);
    LoadIndex(*load.index, *load.entries);
    std::vector<IndexEntry>().swap(*load.entries);
  }
  EngineOk = true;
  return counts;
}
