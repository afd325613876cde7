#include "tool/maintenance/rebuild.h"

#include <map>
#include <string>

#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "tool/cli/progress.h"
#include "tool/maintenance/check.h"
#include "utility/state/index_rebuild.h"

RebuildReport RebuildFromDataFile(bool delete_duplicates, std::ostream& out) {
  RebuildReport report;
  const int32_t slots = RecSlots(CustomerFile);
  std::map<KeyString, int32_t> first_slot;  // code key -> lowest live slot
  Progress scan("scan", slots);
  for (int32_t slot = 1; slot < slots; ++slot) {
    GetCustRec(CustomerFile, slot);
    scan.Show(slot);
    if (CustRec.Status != 0) continue;
    const KeyString code = MakeCodeKey(CustRec);
    const auto [it, added] = first_slot.emplace(code, slot);
    if (added) continue;
    ++report.duplicates;
    out << "record " << slot << ": code " << QuotedKey(code)
        << " is the code of record " << it->second << " too\n";
  }
  scan.End();
  if (report.duplicates > 0 && !delete_duplicates) return report;

  // The free list is made anew from the slots too, as the repair after an
  // unclean end makes it: a header whose list names a live record would
  // otherwise survive the rebuild and end the next add.
  RebuildFreeList(CustomerFile, CustomerSlotIsFree);
  Progress rebuild("rebuild", slots);
  RebuildHooks hooks;
  hooks.record_read = [&rebuild](int32_t slot) { rebuild.Show(slot); };
  hooks.duplicate_deleted = [&out](int32_t slot) {
    out << "record " << slot << " deleted\n";
  };
  const RebuildCounts counts = RebuildIndexFiles(hooks);
  rebuild.End();
  report.rebuilt = true;
  report.keyed = counts.keyed;
  return report;
}
