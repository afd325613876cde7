#include "tool/maintenance/rebuild.h"

#include <string>
#include <vector>

#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "tool/cli/progress.h"
#include "tool/maintenance/check.h"
#include "utility/state/index_rebuild.h"

RebuildReport RebuildFromDataFile(bool delete_duplicates, std::ostream& out) {
  RebuildReport report;
  Progress rebuild("rebuild", RecSlots(CustomerFile));
  RebuildHooks hooks;
  hooks.record_read = [&rebuild](int32_t slot) { rebuild.Show(slot); };
  hooks.delete_duplicates =
      [&out, delete_duplicates](const std::vector<DuplicateCode>& found) {
        for (const DuplicateCode& duplicate : found) {
          out << "record " << duplicate.record_number << ": code "
              << QuotedKey(duplicate.code_key) << " is the code of record "
              << duplicate.first_record_number << " too\n";
        }
        return delete_duplicates;
      };
  hooks.duplicate_deleted = [&out](int32_t slot) {
    out << "record " << slot << " deleted\n";
  };
  // The free list is made anew from the slots too, as the repair after an
  // unclean end makes it: a header whose list names a live record would
  // otherwise survive the rebuild and end the next add.
  hooks.remake_free_list = true;
  const RebuildCounts counts = RebuildIndexFiles(hooks);
  rebuild.End();
  report.duplicates = counts.duplicates;
  report.rebuilt = !counts.stopped;
  report.keyed = counts.keyed;
  return report;
}
