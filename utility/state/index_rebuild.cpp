#include "utility/index_rebuild.h"

#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/keyboard.h"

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
