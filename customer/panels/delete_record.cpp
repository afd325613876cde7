#include "customer/panels/delete_record.h"

#include <cstdint>
#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"

namespace {

constexpr char kEnterKey = 13;
constexpr const char* kDeletedMark = "*** DELETED ***";
constexpr int kListLineLength = 80;

void PaintVerifyPanel(const std::string& name_key) {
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

// The message of a key that the delete could not remove.
const char* KeyDeleteFailure(Order order) {
  switch (order) {
    case Order::kCode:
      return "Cust Code Index Delete Failed";
    case Order::kName:
      return "Name Index Delete Failed";
    case Order::kZip:
      break;
  }
  return "Zip Code Index Delete Failed";
}

// Whether a delete refused by the key of one order took the key of this
// order out first (and put it back): the keys go in the order code, name,
// zip.
bool DeleteTookKeyOut(Order order, Order refused_by) {
  const auto rank = [](Order o) {
    return o == Order::kCode ? 0 : o == Order::kName ? 1 : 2;
  };
  return rank(order) <= rank(refused_by);
}

// After a delete from a find order: the record that now takes the deleted
// one's place in that order, or the last one.
DeleteAnswer ShowFollowingRecord(Order order, const std::string& key,
                                 OrderPosition* place) {
  DeleteAnswer answer = DeleteAnswer::kStay;
  const FindResult found = Customers().Find(order, key);
  if (found.match != FindMatch::kNone) {
    if (place != nullptr) *place = found.position;
    CurRecNo = found.position.record_number;
    Customers().Read(CurRecNo, CustRec);
    ShowMessage(found.match == FindMatch::kLast ? "Record Deleted..Prev Shown"
                                                : "Record Deleted..Next Shown",
                false);
  } else if (Customers().Count() > 0) {
    answer = DeleteAnswer::kLeave;  // records without index entries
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
  // The size test comes first because the mark fills 15 characters from offset 2, so a shorter
  // line cannot hold it.
  return line.size() >= 17 && line.compare(2, 15, kDeletedMark) == 0;
}

DeleteAnswer VerifyDelete(PanelMode mode, std::string& line,
                          OrderPosition* place) {
  PaintVerifyPanel(MakeNameKey(CustRec));
  if (ReadEnterOrEsc() != kEnterKey) return DeleteAnswer::kStay;

  const DeleteResult removed = Customers().Delete(CurRecNo, CustRec);
  if (removed.read_only) {
    ShowReadOnly();
    return DeleteAnswer::kStay;
  }
  if (!removed.fault.empty()) {
    ShowMessage(removed.fault, true);
    return DeleteAnswer::kStay;
  }
  if (!removed.deleted) {
    if (place != nullptr && DeleteTookKeyOut(mode.order, removed.refused_by)) {
      *place = OrderPosition{mode.order, {}, 0};
    }
    ShowMessage(KeyDeleteFailure(removed.refused_by), true);
    return DeleteAnswer::kStay;
  }

  // One another program deleted first is gone all the same, and the user
  // is told so over the usual message.
  DeleteAnswer answer = DeleteAnswer::kLeave;
  if (mode.entry == EntryMode::kList) {
    line = DeletedListLine();
    ShowStatusLine(CurRecNo);
  } else {
    answer = ShowFollowingRecord(mode.order, MakeOrderKey(mode.order, CustRec),
                                 place);
  }
  if (removed.elsewhere) ShowDeletedElsewhere();
  return answer;
}
