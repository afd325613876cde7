/*
 * Runs an entry panel for one search order and turns what the user types into an index lookup. The
 * text is edited directly in CustRec, the search key is built from there, and a record that is
 * found then overwrites CustRec, so each new search has to begin with PaintPanel clearing the key
 * fields. The differences between the orders sit in the kPanels table, which keeps the loop in
 * FindRecord the same for all of them. MenuKey and ReturnToMain carry the reason for leaving back
 * to the caller.
 */
#include "customer/panels/find_record.h"

#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/panels/display_record.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

namespace {

struct FindField {
  std::string CustomerRecord::*value;
  const char* label;
  int label_column;
  int arrow_column;
  int column;
  int capacity;
};

struct FindPanel {
  Order order;
  const char* heading;
  const char* not_found_next;
  const char* not_found_prev;
  // Only the first field_count entries of fields may be used: the code and zip panels leave the
  // second one empty, with a null label and a null member pointer.
  int field_count;
  FindField fields[2];
};

constexpr int kPanelRow = 10;

// The columns of a row depend on each other: the label ends right before the arrow and the value
// starts five columns after it. "Customer Code " is 14 characters at column 23, so the arrow is at
// 37 and the value at 42.
const FindPanel kPanels[] = {
    {Order::kCode,
     " FIND by Customer Code Entry Panel ",
     "Customer Code Not Found..Next Displayed",
     "Customer Code Not Found..Prev Displayed",
     1,
     {{&CustomerRecord::CustCode, "Customer Code ", 23, 37, 42, kCustCodeLen},
      {}}},
    {Order::kZip,
     " FIND by Zip Code Entry Panel ",
     "Zip Code Not Found..Next Displayed",
     "Zip Code Not Found..Prev Displayed",
     1,
     {{&CustomerRecord::Zip, "Zip Code ", 27, 36, 41, kZipLen}, {}}},
    {Order::kName,
     " FIND by Customer Name Entry Panel ",
     "Customer Name Not Found..Next Displayed",
     "Customer Name Not Found..Prev Displayed",
     2,
     {{&CustomerRecord::LastName, "Last Name  ", 6, 17, 22, kLastNameLen},
      {&CustomerRecord::FirstName, "First Name  ", 46, 58, 63, kFirstNameLen}}},
};

const FindPanel& PanelOf(Order order) {
  for (const FindPanel& panel : kPanels) {
    if (panel.order == order) return panel;
  }
  // Index 2 is the name panel, so reordering the table would change this fallback.
  return kPanels[2];
}

void PaintPanel(const FindPanel& panel) {
  ClearRows(4, 21);
  ShowKeyLegend("\"F9\"-RETURN   \"F10\"-ENTER   \"Esc\"-LEAVE", 21);
  ShowHeading(panel.heading, 4, Attr(HeaderAttr));
  for (int i = 0; i < panel.field_count; ++i) {
    const FindField& f = panel.fields[i];
    WriteAt(f.label, f.label_column, kPanelRow, Attr(DisplayLowAttr));
    WriteAt(PromptArrow, f.arrow_column, kPanelRow, Attr(ArrowAttr));
    WriteAt(std::string(static_cast<size_t>(f.capacity), ' '), f.column,
            kPanelRow, Attr(ModifyAttr));
  }
  // All four key fields are emptied, whichever panel is shown, because CustRec may still hold the
  // last record displayed and its texts would otherwise turn up in the next edit and search key.
  CustRec.CustCode.clear();
  CustRec.Zip.clear();
  CustRec.LastName.clear();
  CustRec.FirstName.clear();
}

std::string SearchKeyOf(const FindPanel& panel) {
  return MakeOrderKey(panel.order, CustRec);
}

// Reads the record found and shows it on the display panel, which steps on
// from its entry, with the message (if any) standing until the panel reads
// its first key.
void Display(const FindPanel& panel, const OrderPosition& found,
             const char* message) {
  CurRecNo = found.record_number;
  Customers().Read(CurRecNo, CustRec);
  if (message != nullptr) ShowMessage(message, true);
  std::string unused_line;
  DisplayRecord(FindMode(panel.order), unused_line, found);
}

// Looks the typed value up: the exact key, else the next greater one, else
// the greatest. False when there is nothing to show.
bool SearchAndDisplay(const FindPanel& panel) {
  const FindResult found = Customers().Find(panel.order, SearchKeyOf(panel));
  // Indexed by the numeric value of FindMatch, so kExact, kNext and kLast must stay 0, 1 and 2; an
  // exact match shows no message.
  const char* const messages[] = {nullptr, panel.not_found_next,
                                  panel.not_found_prev};
  switch (found.match) {
    case FindMatch::kExact:
    case FindMatch::kNext:
    case FindMatch::kLast:
      Display(panel, found.position, messages[static_cast<int>(found.match)]);
      return true;
    case FindMatch::kNone:
      break;
  }
  ShowMessage("Current Data Base Has No Records", true);
  // False keeps FindRecord in its inner loop, without a repaint, so the typed value stays for
  // another try.
  return false;
}

}  // namespace

void FindRecord(char order) {
  // Every other letter finds by name.
  const FindPanel& panel = PanelOf(OrderOf(order, kPanelsFallback));
  for (;;) {
    PaintPanel(panel);
    int field = 0;
    bool displayed = false;
    while (!displayed) {
      const FindField& f = panel.fields[field];
      FieldKey = ' ';
      EditField(CustRec.*f.value, f.capacity, f.column, kPanelRow, FieldKey,
                FieldCase::kUpper);
      switch (FieldKey) {
        case kFieldKeyEsc:
          MenuKey = ' ';
          return;
        case kFieldKeyF9:
          ReturnToMain = true;
          return;
        case kFieldKeyTab:
        case kFieldKeyEnter:
        case kFieldKeyShiftTab:
          // With two fields, Tab, Enter and Shift-Tab all just switch between 0 and 1; with one
          // field they start the search as F10 does.
          if (panel.field_count == 2) {
            field = 1 - field;
            continue;
          }
          break;
        case kFieldKeyF10:
          break;
        default:
          continue;
      }
      if (panel.order == Order::kCode && CustRec.CustCode.empty()) {
        ShowMessage("A Blank Customer Code is Not Valid", true);
        continue;
      }
      displayed = SearchAndDisplay(panel);
    }
    // F9 pressed in the display panel arrives here as ReturnToMain; without this test the entry
    // panel would be painted again.
    if (ReturnToMain) return;
  }
}
