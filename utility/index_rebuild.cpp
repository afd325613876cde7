#include "utility/index_rebuild.h"

#include <string>

#include "config/settings.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "utility/work_box.h"

namespace {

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

  RebuildCounts counts;
  const int32_t slots = RecSlots(CustomerFile);
  for (CurRecNo = 1; CurRecNo < slots; ++CurRecNo) {
    const int32_t slot = CurRecNo;
    GetCustRec(CustomerFile, slot);
    if (hooks.slot_read) hooks.slot_read(slot);
    if (CustRec.Status != 0) {
      ++counts.deleted_slots;
      continue;
    }
    KeyString code_key = MakeCodeKey(CustRec);
    KeyString name_key = MakeNameKey(CustRec);
    KeyString zip_key = MakeZipKey(CustRec);
    AddKey(CodeIndex, slot, code_key);
    if (EngineOk) {
      AddKey(NameIndex, slot, name_key);
      AddKey(ZipIndex, slot, zip_key);
      ++counts.keyed;
      continue;
    }
    if (hooks.duplicate_found) hooks.duplicate_found(slot, code_key, name_key);
    DeleteRec(CustomerFile, slot);
    ++counts.duplicates;
    if (hooks.duplicate_deleted) hooks.duplicate_deleted(slot);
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
  // Duplicates deleted by the rebuild are gone for good before it is said.
  SyncRecords(CustomerFile);
  ShowMessage("*** Index Was Successfully Rebuilt ***", false);
}
