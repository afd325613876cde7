#include "customer/panels/display_record.h"

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/panels/browse_list.h"
#include "customer/panels/delete_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "output/panels/labels.h"
#include "output/state/list_line.h"
#include "platform/io_status.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

namespace {

namespace scan = platform::scan;
constexpr uint8_t kEscChar = 27;

void Paint(bool list) {
  PaintRecordPanel(EntryMode::kFind);
  // Cleared by every painting, so DisplayRecord sets it on entry and before a delete, and
  // PrintLabel sets it after a failure.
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

// Steps from place to the next (or previous) entry of its order and reads
// its record. Past the end the next step starts again at the far end, so
// the panel wraps around; two failed steps in a row mean the order holds
// no entry, and the record shown stays. So does a damaged entry, with its
// message.
void Step(OrderPosition& place, bool forward) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const StepResult step = Customers().Step(place, forward, CustRec);
    // A place no longer in the order (its record's key moved) is no place.
    if (step.outcome == StepOutcome::kEnd ||
        step.outcome == StepOutcome::kLost) {
      place = OrderPosition{place.order, {}, 0};
      continue;
    }
    place = step.position;
    // An entry that leads to no record of its key shows nothing: the record
    // shown stays.
    if (step.outcome == StepOutcome::kFound) {
      CurRecNo = step.position.record_number;
    } else {
      Customers().Read(CurRecNo, CustRec);
      ShowIndexDamaged();
    }
    return;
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
  // Keys typed ahead are dropped, so they cannot start an action on a record the user has not seen
  // yet.
  platform::DiscardKeys();
  ShowStatusLine(status_record);
  // With the clock on, this loop keeps it running until a key waits; ReadKey alone would stop it.
  if (UpdateClock) {
    while (!platform::KeyWaiting()) ShowClock();
  }
  platform::SetCursorAt(12, 22);
  const platform::Key key = platform::ReadKey();
  // Cleared only after the key, so the message of the previous action stays readable until the
  // user responds.
  ClearMessage();
  return key;
}

bool ChangeRecord(bool list, std::string& line) {
  RecordEntry(list ? EntryMode::kList : EntryMode::kEdit);
  if (FieldKey != kFieldKeyEsc) {
    if (list) line = ListLine(CustRec, kBrowseListLine);
    return true;
  }
  if (Customers().Read(list ? EditRecNo : CurRecNo, CustRec)) return true;
  if (list) line = DeletedListLine();
  ShowDeletedElsewhere();
  return false;
}

void PrintCustomerLabel() {
  // Set first, so that an earlier failure is not taken for a failure of this label.
  IoOk = true;
  PrintSingleLabel();
}

void DisplayRecord(PanelMode mode, std::string& line, OrderPosition place) {
  const bool list = mode.entry == EntryMode::kList;
  place.order = mode.order;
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
        // A save that moves the record's key in the order leaves its place
        // behind: the next step, lost, starts at the far end.
        if (!ChangeRecord(list, line)) return;
        Paint(list);
        break;
      case scan::kF3:
        PaintLabels = true;
        if (VerifyDelete(mode, line, &place) == DeleteAnswer::kLeave) return;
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
          place = OrderPosition{mode.order, {}, 0};
        }
        Step(place, key.scan == scan::kHome || key.scan == scan::kDown ||
                        key.scan == scan::kPgDn);
        Paint(list);
        break;
      default:
        ShowInvalidKey();
        break;
    }
  }
}
