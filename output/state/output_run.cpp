#include "output/state/output_run.h"

#include <cstdint>
#include <memory>

#include "app/state/app_state.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"

namespace {

// The walk of the run under way. Never destroyed at the program's end:
// a run cut short there (a hangup) leaves its walk to the exit, not to a
// destructor that may run after the engine's own state is gone.
std::unique_ptr<OrderWalk>& walk = *new std::unique_ptr<OrderWalk>;
// What the last walk found, once it was given up.
bool walk_damaged = false;

}  // namespace

Order SortOrder() { return OrderOf(SortKey, kRunsFallback); }

std::string_view SortCaption() {
  switch (SortOrder()) {
    case Order::kName:
      return " Customer Name";
    case Order::kZip:
      return " Zip Code";
    case Order::kCode:
      break;
  }
  return " Customer Code";
}

void StartWalk() {
  walk.reset();
  walk = Customers().Walk(SortOrder(), OrderRange{});
  walk_damaged = false;
  CurRecNo = 0;
}

void EndWalk() {
  if (!walk) return;
  walk_damaged = walk->Damaged();
  walk.reset();
}

bool NextSortedRecord() {
  int32_t number = 0;
  if (!walk || !walk->Next(CustRec, number)) return false;
  CurRecNo = number;
  return true;
}

bool WalkFoundDamage() { return walk ? walk->Damaged() : walk_damaged; }

std::string CutText(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}
