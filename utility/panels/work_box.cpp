/*
 * Draws the boxes the utility panels share and decides whether a utility may run. Both boxes are
 * centred on row 12, and the failure box also waits for a key.
 */
#include "utility/panels/work_box.h"

#include "config/state/settings.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_store.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"

void ShowProgressBox(int left, int right, std::string_view text) {
  ShowWorkBox(left, 11, right, 13);
  WriteCentered(text, 12, Attr(DisplayHighAttr));
}

void ShowFailureBox(int left, int right, std::string_view first,
                    std::string_view second) {
  ShowWorkBox(left, 10, right, 14);
  WriteCentered(first, 11, Attr(ErrorMessageAttr));
  WriteCentered(second, 13, Attr(ErrorMessageAttr));
  ShowKeyLegend("ANY KEY to LEAVE", 21);
  WaitForKey();
}

bool UtilityRefused(bool writes) {
  CustomerStore& store = Customers();
  // With utilities available, a read-only store refuses only callers that write; without them,
  // every caller is refused.
  if (store.UtilitiesAvailable() && !(writes && store.ReadOnly())) {
    return false;
  }
  ShowReadOnly();
  return true;
}
