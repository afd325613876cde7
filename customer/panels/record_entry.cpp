#include "customer/panels/record_entry.h"

#include <cstddef>
#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "dates/state/date_text.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

int32_t EditRecNo = 0;
bool PaintLabels = false;

namespace {

// One field of the panel. The value starts five columns after its arrow, and up and down hold
// field numbers counted from 1, not array indexes.
struct PanelField {
  std::string CustomerRecord::*value;
  int column;
  int row;
  int capacity;
  FieldCase mode;
  const char* label;
  int label_column;
  int arrow_column;
  int up;  // field reached by cursor up and down
  int down;
};

// The twelve fields in field order, with their places on the panel and the
// grid that cursor up and down follow.
const PanelField kFields[] = {
    {&CustomerRecord::CustCode, 20, 6, kCustCodeLen, FieldCase::kUpper,
     "Cust. Code   ", 2, 15, 12, 3},
    {&CustomerRecord::Date, 62, 6, kDateLen, FieldCase::kAsTyped, "      Date ",
     46, 57, 10, 4},
    {&CustomerRecord::LastName, 20, 8, kLastNameLen, FieldCase::kAsTyped,
     "Last Name    ", 2, 15, 1, 5},
    {&CustomerRecord::FirstName, 62, 8, kFirstNameLen, FieldCase::kAsTyped,
     "First Name ", 46, 57, 2, 8},
    {&CustomerRecord::Company, 20, 10, kCompanyLen, FieldCase::kAsTyped,
     "Company Name ", 2, 15, 3, 6},
    {&CustomerRecord::Street, 20, 11, kStreetLen, FieldCase::kAsTyped,
     "Street Addr. ", 2, 15, 5, 7},
    {&CustomerRecord::CityState, 20, 12, kCityStateLen, FieldCase::kAsTyped,
     "City, State  ", 2, 15, 6, 9},
    {&CustomerRecord::Zip, 62, 12, kZipLen, FieldCase::kAsTyped, "Zip ", 52, 57,
     4, 10},
    {&CustomerRecord::BusPhone, 20, 14, kBusPhoneLen, FieldCase::kAsTyped,
     "Bus. Phone   ", 2, 15, 7, 11},
    {&CustomerRecord::HomePhone, 62, 14, kHomePhoneLen, FieldCase::kAsTyped,
     "Home Phone ", 46, 57, 8, 2},
    {&CustomerRecord::Comments, 20, 16, kCommentsLen, FieldCase::kAsTyped,
     "Comments     ", 2, 15, 9, 12},
    {&CustomerRecord::Attn, 20, 18, kAttnLen, FieldCase::kUpper,
     "Name = ATTN:", 2, 15, 11, 1},
};
// Must equal the number of entries in kFields, since Field and the wrapping in RecordEntry rely on
// it and nothing checks it.
constexpr int kFieldCount = 12;
constexpr int kCodeField = 1;
constexpr int kDateField = 2;
constexpr int kAttnField = 12;

// Field numbers run from 1 to kFieldCount; another number would read outside the table.
const PanelField& Field(int number) { return kFields[number - 1]; }

void ShowValue(int number, uint8_t attr) {
  const PanelField& f = Field(number);
  WriteAt(CustRec.*f.value, f.column, f.row, attr);
}

// The record as the EDIT panel found it, whose keys a change moves.
CustomerRecord OldRecord;

// The checks of a save, in their order; shows the message of the first that
// fails and moves to its field. True when all passed.
bool CheckRecord(int& field) {
  // The ATTN rules are tested before the code, so a record with both faults gets the ATTN message
  // first.
  switch (CheckEntryRules(CustRec)) {
    case RecordFault::kNone:
      return true;
    case RecordFault::kAttnNotYesNo:
      ShowMessage("Specify \"Y\" or \"N\"", true);
      field = kAttnField;
      return false;
    case RecordFault::kAttnWithoutCompanyOrName:
      ShowMessage("ATTN Not Allowed With Blank Company Name or Name", true);
      field = kAttnField;
      return false;
    case RecordFault::kCodeMissing:
      ShowMessage(" Customer Code Must Be Specified ", true);
      field = kCodeField;
      return false;
  }
  return false;
}

// Saves a new record. True when it and its three keys were written.
bool SaveNewRecord(int& field) {
  CustRec.Status = 0;
  const SaveResult saved = Customers().Add(CustRec, SaveSync::kBeforeReturn);
  CurRecNo = saved.record_number;
  switch (saved.outcome) {
    case SaveOutcome::kCodeTaken:
      ShowMessage("Duplicate Customer Code .. Please Respecify", true);
      field = kCodeField;
      return false;
    case SaveOutcome::kFailed:
      ShowMessage(saved.fault.empty() ? " ERROR Writting Record " : saved.fault,
                  true);
      ShowStatusLine(CurRecNo);
      return false;
    case SaveOutcome::kReadOnly:
      ShowReadOnly();
      return false;
    case SaveOutcome::kWritten:
      break;
  }
  ShowMessage(" Record Successfully Written", false);
  ShowStatusLine(CurRecNo);
  return true;
}

void StartRecord(bool add_mode);

// Saves the changed record in place. False when the new code is taken or
// another program changed the customer since it was read (the panel goes
// on, then with the customer as it now is); true once the record was
// written, or when another program deleted it (FieldKey then as after an
// Esc).
bool SaveChangedRecord(bool edit_mode, int& field) {
  CustRec.Status = 0;
  if (edit_mode) EditRecNo = CurRecNo;
  const SaveResult saved = Customers().Change(EditRecNo, OldRecord, CustRec,
                                              SaveSync::kBeforeReturn);
  if (saved.outcome == SaveOutcome::kCodeTaken) {
    ShowMessage("New Customer Code Already Exists", true);
    field = kCodeField;
    return false;
  }
  if (saved.outcome == SaveOutcome::kReadOnly) {
    ShowReadOnly();
    return false;
  }
  // Given up when the server went away: nothing written, the panel keeps
  // the changes for another F10.
  if (!saved.fault.empty()) {
    ShowMessage(saved.fault, true);
    return false;
  }
  // The customer as it now is, to be changed again or left; one deleted
  // since the refusal is as one deleted before it.
  if (saved.elsewhere == SaveResult::Elsewhere::kChanged &&
      Customers().Read(EditRecNo, CustRec)) {
    StartRecord(false);
    ShowMessage("Record Was Changed By Another User .. Not Saved", true);
    field = kCodeField;
    return false;
  }
  if (saved.elsewhere != SaveResult::Elsewhere::kNone) {
    FieldKey = kFieldKeyEsc;  // nothing saved: the caller reads it again
    return true;
  }
  static const char* const kKeyFailures[] = {"Code Index Update FAILED",
                                             "Name Index Update FAILED",
                                             "Zip Index Update FAILED"};
  for (size_t k = 0; k < 3; ++k) {
    if (saved.key_not_moved[k]) ShowMessage(kKeyFailures[k], true);
  }
  if (saved.outcome == SaveOutcome::kWritten) {
    ShowMessage(" Record Successfully Written", false);
    ShowStatusLine(EditRecNo);
  }
  return true;
}

// Sets up the panel for a new record (ADD) or the record in CustRec.
void StartRecord(bool add_mode) {
  if (add_mode) {
    for (int n = 1; n < kAttnField; ++n) (CustRec.*Field(n).value).clear();
    CustRec.Attn = "N";
    CustRec.Spare = "N";
    PaintRecordPanel(EntryMode::kAdd);
    PaintLabels = false;
    ShowHeading(" ADD Records Entry Panel ", 4, Attr(HeaderAttr));
  } else {
    PaintRecordPanel(EntryMode::kEdit);
    PaintLabels = false;
    ShowHeading(" EDIT Record Entry Panel ", 4, Attr(HeaderAttr));
    OldRecord = CustRec;
  }
  ShowKeyLegend("\"F10\"-SAVE   \"Esc\"-LEAVE", 21);
}

}  // namespace

void PaintRecordPanel(EntryMode mode) {
  const bool find = mode == EntryMode::kFind;
  const uint8_t modify = Attr(ModifyAttr);
  if (PaintLabels) {
    ClearRows(4, 21);
    for (const PanelField& f : kFields) {
      WriteAt(f.label, f.label_column, f.row, Attr(DisplayLowAttr));
      WriteAt(PromptArrow, f.arrow_column, f.row, Attr(ArrowAttr));
    }
  }
  const uint8_t blank_attr = find ? Attr(DisplayLowAttr) : modify;
  // Blanks the full width of the fields first, so that a shorter value leaves nothing of the one
  // before.
  for (const PanelField& f : kFields) {
    WriteAt(std::string(static_cast<size_t>(f.capacity), ' '), f.column, f.row,
            blank_attr);
  }
  if (mode == EntryMode::kAdd) {
    if (SupplyDate) {
      // The date goes into CustRec as well as onto the screen, so it is saved even if the user
      // never visits the field.
      CustRec.Date = DateText();
      ShowValue(kDateField, modify);
    }
    ShowValue(kAttnField, modify);
  } else {
    const uint8_t value_attr = find ? Attr(DisplayHighAttr) : modify;
    for (int n = 1; n <= kFieldCount; ++n) ShowValue(n, value_attr);
  }
  ShowClock();
}

void RecordEntry(EntryMode mode) {
  const bool add_mode = mode == EntryMode::kAdd;
  const bool edit_mode = mode == EntryMode::kEdit;
  int field = kCodeField;
  PaintLabels = true;
  StartRecord(add_mode);
  for (;;) {
    const PanelField& f = Field(field);
    FieldKey = ' ';
    EditField(CustRec.*f.value, f.capacity, f.column, f.row, FieldKey, f.mode);
    switch (FieldKey) {
      case kFieldKeyTab:
      case kFieldKeyEnter:
        field = field % kFieldCount + 1;
        break;
      case kFieldKeyShiftTab:
        field = field == 1 ? kFieldCount : field - 1;
        break;
      case kFieldKeyUp:
        field = f.up;
        break;
      case kFieldKeyDown:
        field = f.down;
        break;
      case kFieldKeyEsc:
        return;
      case kFieldKeyF10:
        if (!CheckRecord(field)) break;
        if (add_mode) {
          if (SaveNewRecord(field)) {
            field = kCodeField;
            StartRecord(true);
          }
        } else if (SaveChangedRecord(edit_mode, field)) {
          return;
        }
        break;
      default:
        break;
    }
  }
}

void ShowDeletedElsewhere() {
  ShowMessage("Record Was Deleted By Another User", true);
}

void ShowReadOnly() { ShowMessage(" Data Base Is Read Only", true); }
