/*
 * Shows an index rebuild on the screen while the customer store carries it out, and the box for an
 * index check at an open. The store reports back through the hooks: records read move the status
 * line, a duplicate holds the rebuild until a key is pressed, and its deletion brings the progress
 * box back.
 */
#include "utility/panels/rebuild_panel.h"

#include <string>

#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/customer_store.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "utility/panels/work_box.h"

namespace {

// A record number as the rebuild shows it: five digits, zero-filled (a
// wider number in full).
std::string RecordNumberText(int32_t record_number) {
  // Record 42 is shown as 00042.
  return IntToText(static_cast<uint32_t>(record_number), 5, '0');
}

void ShowDuplicate(int32_t record_number, const std::string& code_key,
                   const std::string& name_key) {
  ShowWorkBox(10, 8, 70, 14);
  const uint8_t error = Attr(ErrorMessageAttr);
  WriteCentered("Duplicate Customer Number Found", 9, error);
  WriteCentered("The Following Record Will Be Deleted", 11, error);
  std::string line = code_key + " " + name_key + " Record Number " +
                     RecordNumberText(record_number);
  // The record number stands at the end, so long keys push it out first; ShowDuplicateDeleted
  // names it again.
  if (line.size() > 80) line.resize(80);
  WriteCentered(line, 13, Attr(DisplayHighAttr));
  ShowKeyLegend("ANY KEY to CONTINUE", 21);
  WaitForKey();
}

void ShowDuplicateDeleted(int32_t record_number) {
  ShowMessage("Record Number " + RecordNumberText(record_number), false);
  // The duplicate box has painted over the first progress box.
  ShowProgressBox(20, 60, "Index Rebuild Continuing");
}

}  // namespace

void RebuildIndexes() {
  // A rebuild writes, so a read-only data base is refused here, and the caller gets no result to
  // tell it.
  if (UtilityRefused(true)) return;
  ShowProgressBox(20, 60, " Index Rebuild In Progress ");
  RebuildHooks hooks;
  hooks.record_read = [](int32_t record_number) {
    ShowStatusLine(record_number);
  };
  hooks.duplicate_found = ShowDuplicate;
  hooks.duplicate_deleted = ShowDuplicateDeleted;
  Customers().Rebuild(hooks);
  ShowMessage("*** Index Was Successfully Rebuilt ***", false);
}

void ShowIndexCheckBox() {
  ShowProgressBox(20, 60, " Index Check In Progress ");
  // The check writes nothing to the screen: the box is shown before it.
  platform::Present();
}

bool OpenIndexesShowingCheck() {
  return Customers().OpenIndexes(ShowIndexCheckBox).outcome ==
         IndexOutcome::kOpened;
}
