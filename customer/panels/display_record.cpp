#include "customer/panels/display_record.h"

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/panels/browse_list.h"
#include "customer/panels/delete_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "output/panels/labels.h"
#include "output/state/list_line.h"
#include "output/state/walk_check.h"
#include "platform/io_status.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"

namespace {

namespace scan = platform::scan;
constexpr uint8_t kEscChar = 27;

void Paint(bool list) {
  PaintRecordPanel(EntryMode::kFind);
  PaintLabels = false;
  if (list) {
    ShowHeading(" LIST Display Panel ", 4, Attr(HeaderAttr));
    ShowKeyLegend(
        " \"F2\"-EDIT   \"F3\"-DELETE   \"F4\"-PRINT LABEL   \"Esc\"-LEAVE ",
        21);
    return;
  }
  ShowHeading(" FIND Display Panel ", 4, Attr(HeaderAttr));
  WriteAt(" \"Home\"-FIRST   \"End\"-LAST   \"\x19\"-NEXT   \"\x18\"-PREVIOUS ",
          15, 20, Attr(PromptAttr));
  WriteAt(
      " \"F2\"-EDIT   \"F3\"-DELETE   \"F4\"-PRINT LABEL   \"F9\"-RETURN   "
      "\"Esc\"-LEAVE ",
      6, 21, Attr(PromptAttr));
}

// Steps to the next (or previous) entry of the index and reads its record.
// Past the end of the index the engine starts again at the far end, so the
// panel wraps around; two failures in a row mean the index holds no key,
// and the record shown stays. So does a damaged entry, with its message.
void Step(IndexFile& index, bool forward) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int32_t number = CurRecNo;
    KeyString key;
    if (forward) {
      NextKey(index, number, key);
    } else {
      PrevKey(index, number, key);
    }
    if (!EngineOk) continue;
    // An entry that leads to no record of its key shows nothing: the record
    // shown stays.
    if (EntryLeadsToRecord(index, number, key)) {
      CurRecNo = number;
    } else {
      Customers().Read(CurRecNo, CustRec);
      ShowIndexDamaged();
    }
    return;
  }
}

void ChangeRecord(bool list, std::string& line) {
  if (list) {
    RecordEntry(EntryMode::kList);
    if (FieldKey == kFieldKeyEsc) {
      Customers().Read(EditRecNo, CustRec);
    } else {
      line = ListLine(CustRec, kBrowseListLine);
    }
  } else {
    RecordEntry(EntryMode::kEdit);
    if (FieldKey == kFieldKeyEsc) Customers().Read(CurRecNo, CustRec);
  }
}

void PrintLabel() {
  PrintCustomerLabel();
  if (!IoOk) {
    PaintLabels = true;
    ShowMessage("Label Print Aborted", true);
  } else {
    ShowMessage("Label Printed Successfully", false);
  }
}

}  // namespace

platform::Key ReadPanelKey(int32_t status_record) {
  platform::DiscardKeys();
  ShowStatusLine(status_record);
  if (UpdateClock) {
    while (!platform::KeyWaiting()) ShowClock();
  }
  platform::SetCursorAt(12, 22);
  const platform::Key key = platform::ReadKey();
  ClearMessage();
  return key;
}

void PrintCustomerLabel() {
  IoOk = true;
  PrintSingleLabel();
}

void DisplayRecord(PanelMode mode, std::string& line) {
  const bool list = mode.entry == EntryMode::kList;
  IndexFile& index = OrderIndex(mode.order);
  PaintLabels = true;
  Paint(list);
  for (;;) {
    const platform::Key key = ReadPanelKey(CurRecNo);
    if (key.ch == kEscChar) return;
    if (key.ch != 0) {
      ShowInvalidKey();
      continue;
    }
    switch (key.scan) {
      case scan::kF1:
        break;
      case scan::kF2:
        ChangeRecord(list, line);
        Paint(list);
        break;
      case scan::kF3:
        PaintLabels = true;
        if (VerifyDelete(mode, line) == DeleteAnswer::kLeave) return;
        Paint(list);
        break;
      case scan::kF4:
        PrintLabel();
        Paint(list);
        break;
      case scan::kF9:
        if (list) {
          ShowInvalidKey();
          break;
        }
        ReturnToMain = true;
        return;
      case scan::kHome:
      case scan::kEnd:
      case scan::kDown:
      case scan::kPgDn:
      case scan::kUp:
      case scan::kPgUp:
        if (list) {
          ShowInvalidKey();
          break;
        }
        if (key.scan == scan::kHome || key.scan == scan::kEnd) {
          ResetKey(index);
        }
        Step(index, key.scan == scan::kHome || key.scan == scan::kDown ||
                        key.scan == scan::kPgDn);
        Paint(list);
        break;
      default:
        ShowInvalidKey();
        break;
    }
  }
}
