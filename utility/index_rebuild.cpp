#include "utility/index_rebuild.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/settings.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "utility/work_box.h"

namespace {

// Data file slots read in one call by the rebuild's scan.
constexpr int32_t kScanBlock = 256;

// A record number as the rebuild shows it: five digits, zero-filled (a
// wider number in full).
std::string SlotText(int32_t slot) {
  return IntToText(static_cast<uint32_t>(slot), 5, '0');
}

void ShowDuplicate(int32_t slot, const KeyString& code_key,
                   const KeyString& name_key) {
  ShowWorkBox(10, 8, 70, 14);
  const uint8_t error = Attr(ErrorMessageAttr);
  WriteCentered("Duplicate Customer Number Found", 9, error);
  WriteCentered("The Following Record Will Be Deleted", 11, error);
  std::string line =
      code_key + " " + name_key + " Record Number " + SlotText(slot);
  if (line.size() > 80) line.resize(80);
  WriteCentered(line, 13, Attr(DisplayHighAttr));
  ShowKeyLegend("ANY KEY to CONTINUE", 21);
  WaitForKey();
}

void ShowDuplicateDeleted(int32_t slot) {
  ShowMessage("Record Number " + SlotText(slot), false);
  ShowProgressBox(20, 60, "Index Rebuild Continuing");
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
  std::vector<uint8_t> block(static_cast<size_t>(kScanBlock) * CustRecLen);
  int32_t block_first = 0;
  CustomerBytes bytes{};
  for (CurRecNo = 1; CurRecNo < slots; ++CurRecNo) {
    const int32_t slot = CurRecNo;
    if (slot >= block_first + kScanBlock || block_first == 0) {
      block_first = slot;
      GetRecs(CustomerFile, slot, std::min(kScanBlock, slots - slot),
              block.data());
    }
    const size_t at = static_cast<size_t>(slot - block_first) * CustRecLen;
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(at), CustRecLen,
                bytes.begin());
    CustRec = FromBytes(bytes);
    if (hooks.slot_read) hooks.slot_read(slot);
    if (CustRec.Status != 0) {
      ++counts.deleted_slots;
      continue;
    }
    KeyString code_key = MakeCodeKey(CustRec);
    KeyString name_key = MakeNameKey(CustRec);
    code_entries.push_back(MakeIndexEntry(CodeIndex, code_key, slot));
    if (AddUniqueKey(codes, code_entries,
                     static_cast<int32_t>(code_entries.size()) - 1) < 0) {
      name_entries.push_back(MakeIndexEntry(NameIndex, name_key, slot));
      zip_entries.push_back(MakeIndexEntry(ZipIndex, MakeZipKey(CustRec), slot));
      ++counts.keyed;
      continue;
    }
    code_entries.pop_back();
    if (hooks.duplicate_found) hooks.duplicate_found(slot, code_key, name_key);
    DeleteRec(CustomerFile, slot);
    ++counts.duplicates;
    if (hooks.duplicate_deleted) hooks.duplicate_deleted(slot);
  }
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

void RebuildIndexes() {
  ShowProgressBox(20, 60, " Index Rebuild In Progress ");
  RebuildHooks hooks;
  hooks.slot_read = [](int32_t slot) { ShowStatusLine(slot); };
  hooks.duplicate_found = ShowDuplicate;
  hooks.duplicate_deleted = ShowDuplicateDeleted;
  RebuildIndexFiles(hooks);
  ShowMessage("*** Index Was Successfully Rebuilt ***", false);
}
