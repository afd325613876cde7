#include "output/state/output_run.h"

#include "app/state/app_state.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "output/state/walk_check.h"

namespace {

CheckedWalk walk;

}  // namespace

IndexFile& SortIndex() { return OrderIndex(OrderOf(SortKey, kRunsFallback)); }

std::string_view SortCaption() {
  switch (OrderOf(SortKey, kRunsFallback)) {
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
  ResetKey(CodeIndex);
  ResetKey(NameIndex);
  ResetKey(ZipIndex);
  StartCheckedWalk(walk, SortIndex());
  StartBlockReads(CustomerFile);
  CurRecNo = 0;
}

void EndWalk() { EndBlockReads(); }

bool NextSortedRecord() {
  int32_t number = CurRecNo;
  if (!NextCheckedRecord(walk, number)) return false;
  CurRecNo = number;
  return true;
}

bool WalkFoundDamage() { return walk.check.damaged; }

std::string CutText(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}
