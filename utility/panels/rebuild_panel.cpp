#include "utility/panels/rebuild_panel.h"

#include <string>

#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/database_state.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "utility/panels/work_box.h"
#include "utility/state/index_rebuild.h"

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

bool OpenIndexesShowingCheck() {
  return OpenIndexFiles([] {
    ShowProgressBox(20, 60, " Index Check In Progress ");
    // The check writes nothing to the screen: the box is shown before it.
    platform::Present();
  });
}
