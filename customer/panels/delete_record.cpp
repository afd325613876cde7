#include "customer/panels/delete_record.h"

#include <cstdint>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_state.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"

namespace {

constexpr char kEnterKey = 13;
constexpr const char* kDeletedMark = "*** DELETED ***";
constexpr int kListLineLength = 80;

void PaintVerifyPanel(const KeyString& name_key) {
  ClearRows(4, 21);
  ShowHeading(" Verify DELETE Panel ", 4, Attr(HeaderAttr));
  ShowKeyLegend("\"Enter\"-DELETE    \"Esc\"-ABORT", 21);
  WriteAt("Customer Code   ", 20, 11, Attr(DisplayLowAttr));
  WriteAt(PromptArrow, 40, 11, Attr(ArrowAttr));
  WriteAt(CustRec.CustCode, 46, 11, Attr(DisplayHighAttr));
  WriteAt("Customer Name   ", 20, 13, Attr(DisplayLowAttr));
  WriteAt(PromptArrow, 40, 13, Attr(ArrowAttr));
  WriteAt(name_key, 46, 13, Attr(DisplayHighAttr));
  platform::SetCursorAt(12, 22);
}

// One index entry of the record: removed, and put back if a later step of
// the delete fails.
struct EntryToRemove {
  IndexFile* index;
  KeyString key;
  const char* failure;
  int32_t removed_number = 0;
};

// Removes the entries in order. On the first failure the ones removed
// before it are put back and its message is shown; false then.
bool RemoveEntries(EntryToRemove (&entries)[3], int32_t record_number) {
  for (size_t i = 0; i < 3; ++i) {
    EntryToRemove& entry = entries[i];
    int32_t number = record_number;
    KeyString key = entry.key;
    DeleteKey(*entry.index, number, key);
    if (EngineOk) {
      entry.removed_number = number;
      continue;
    }
    for (size_t j = i; j-- > 0;) {
      KeyString back = entries[j].key;
      AddKey(*entries[j].index, entries[j].removed_number, back);
    }
    ShowMessage(entry.failure, true);
    return false;
  }
  return true;
}

// After a delete from a find order: the record that now takes the deleted
// one's place in that order, or the last one.
DeleteAnswer ShowFollowingRecord(IndexFile& index, KeyString key) {
  DeleteAnswer answer = DeleteAnswer::kStay;
  int32_t number = CurRecNo;
  SearchKey(index, number, key);
  if (EngineOk) {
    CurRecNo = number;
    GetCustRec(CustomerFile, CurRecNo);
    ShowMessage("Record Deleted..Next Shown", false);
  } else if (LiveRecs(CustomerFile) > 0) {
    PrevKey(index, number, key);
    if (EngineOk) {
      CurRecNo = number;
      GetCustRec(CustomerFile, CurRecNo);
      ShowMessage("Record Deleted..Prev Shown", false);
    } else {
      answer = DeleteAnswer::kLeave;  // records without index entries
    }
  } else {
    ShowMessage("Record Deleted..Data Base Empty", false);
    answer = DeleteAnswer::kLeave;
  }
  ShowStatusLine(CurRecNo);
  return answer;
}

}  // namespace

std::string DeletedListLine() {
  std::string line = "  ";
  line += kDeletedMark;
  line.resize(kListLineLength, ' ');
  return line;
}

bool IsDeletedListLine(const std::string& line) {
  return line.size() >= 17 && line.compare(2, 15, kDeletedMark) == 0;
}

DeleteAnswer VerifyDelete(PanelMode mode, std::string& line) {
  const KeyString code_key = MakeCodeKey(CustRec);
  const KeyString name_key = MakeNameKey(CustRec);
  const KeyString zip_key = MakeZipKey(CustRec);
  PaintVerifyPanel(name_key);
  if (ReadEnterOrEsc() != kEnterKey) return DeleteAnswer::kStay;

  EntryToRemove entries[3] = {
      {&CodeIndex, code_key, "Cust Code Index Delete Failed"},
      {&NameIndex, name_key, "Name Index Delete Failed"},
      {&ZipIndex, zip_key, "Zip Code Index Delete Failed"},
  };
  if (!RemoveEntries(entries, CurRecNo)) return DeleteAnswer::kStay;
  DeleteRec(CustomerFile, CurRecNo);
  SyncRecords(CustomerFile);

  if (mode.entry == EntryMode::kList) {
    line = DeletedListLine();
    ShowStatusLine(CurRecNo);
    return DeleteAnswer::kLeave;
  }
  return ShowFollowingRecord(OrderIndex(mode.order),
                             MakeOrderKey(mode.order, CustRec));
}
