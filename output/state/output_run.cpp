#include "output/output_run.h"

#include "app/app_state.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"

IndexFile& SortIndex() {
  switch (SortKey) {
    case 'N':
      return NameIndex;
    case 'Z':
      return ZipIndex;
    default:
      return CodeIndex;
  }
}

std::string_view SortCaption() {
  switch (SortKey) {
    case 'N':
      return " Customer Name";
    case 'Z':
      return " Zip Code";
    default:
      return " Customer Code";
  }
}

void StartWalk() {
  ResetKey(CodeIndex);
  ResetKey(NameIndex);
  ResetKey(ZipIndex);
  CurRecNo = 0;
}

bool NextSortedRecord() {
  KeyString key;
  NextKey(SortIndex(), CurRecNo, key);
  if (!EngineOk) return false;
  GetCustRec(CustomerFile, CurRecNo);
  return true;
}

std::string CutText(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}
