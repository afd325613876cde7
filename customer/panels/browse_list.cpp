#include "customer/panels/browse_list.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/panels/browse_list_internal.h"
#include "customer/panels/delete_record.h"
#include "customer/panels/display_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "output/state/list_line.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

BrowseWindow internal::browse_window;

namespace {

namespace scan = platform::scan;

constexpr int kFirstRow = 5;
constexpr int kLastRow = 20;
constexpr int kPageStep = kLastRow - kFirstRow;  // 15
constexpr int kBatch = 100;
constexpr int kShiftForwardAbove = 600;
constexpr int kShiftBackwardBelow = 100;
constexpr int kLineLength = 80;
constexpr uint8_t kEnterChar = 13;
constexpr uint8_t kEscChar = 27;
constexpr char kPointer = 16;

// The move the next Reposition carries out.
enum class Request { kNone, kStart, kLineUp, kLineDown, kPageUp, kPageDown };

BrowseWindow& window = internal::browse_window;  // by its short name
Request current_request = Request::kNone;
// A read of the window met an index entry that leads to no record of its
// key: the list ends with ShowIndexDamaged.
bool index_damaged = false;
// The entry the next fill steps on from: the window's edge entry on the
// side being read (Resync), then each entry the fill read; no place for a
// window built afresh from either end.
OrderPosition fill_from;

const std::string& BlankLine() {
  static const std::string blanks(kLineLength, ' ');
  return blanks;
}

bool InWindowRange(int32_t slot) { return slot >= 1 && slot <= kListSlots; }

int32_t RecordAt(int32_t slot) {
  return InWindowRange(slot) ? window.ListRec[slot] : 0;
}

const std::string& LineAt(int32_t slot) {
  return InWindowRange(slot) ? window.ListLine[slot] : BlankLine();
}

// The browse list's order: SortKey's, by name while it names none.
Order ListOrder() { return OrderOf(SortKey, kPanelsFallback); }

std::string MakeListKey() { return MakeOrderKey(ListOrder(), CustRec); }

bool ReadingForward() {
  return current_request == Request::kStart ||
         current_request == Request::kLineDown ||
         current_request == Request::kPageDown;
}

bool DataBaseEmpty() { return Customers().Count() < 1; }

void EmptySlot(int32_t slot) {
  window.ListRec[slot] = 0;
  window.ListLine[slot] = BlankLine();
  window.ListKey[slot].clear();
}

// Moves the entry of slot from into slot to.
void MoveSlot(int32_t from, int32_t to) {
  window.ListRec[to] = window.ListRec[from];
  window.ListLine[to] = std::move(window.ListLine[from]);
  window.ListKey[to] = std::move(window.ListKey[from]);
}

void EmptyWindow() {
  for (int32_t slot = 1; slot <= kListSlots; ++slot) EmptySlot(slot);
}

// The next fill starts at the first entry of the list's order (reading
// forward) or at its last (backward).
void FillFromEnd() { fill_from = OrderPosition{ListOrder(), {}, 0}; }

// --- Screen -----------------------------------------------------------------

const char* FlagText(bool flag) { return flag ? "TRUE" : "FALSE"; }

void WriteTerminalRow(int row, const std::string& text) {
  platform::SetCursorAt(0, row - 1);
  platform::SetTextAttr(7);
  platform::ClearToEndOfRow();
  platform::WriteText(text);
}

// Rows 23 and 24 in diagnostic mode: the window's variables.
void WriteDiagnosticLine() {
  if (!DiagnosticMode) return;
  WriteTerminalRow(23, "StartR = " + std::to_string(window.StartR) +
                           " EndR = " + std::to_string(window.EndR) +
                           " Aptr = " + std::to_string(window.Aptr) +
                           " MaxUp = " + FlagText(window.MaxUp) +
                           " MaxDown = " + FlagText(window.MaxDown));
  WriteTerminalRow(24, "Nrec = " + std::to_string(window.Nrec) +
                           " Lptr = " + std::to_string(window.Lptr) +
                           " ScRecTp = " + std::to_string(window.ScRecTp) +
                           " ScRecBm = " + std::to_string(window.ScRecBm));
}

void ShowHeader() {
  std::string header =
      "Customer Code     Customer Name               Company Name";
  header.resize(kLineLength, ' ');
  WriteAt(header, 1, 4, Attr(HeaderAttr));
}

void ShowLegend() {
  std::string legend =
      "  \"F2\"-EDIT \"F3\"-DEL \"F4\"-LBL \"F10\"-DIS "
      "\"\x19\" \"Pg\x19\" \"\x18\" \"Pg\x18\" \"Home\" \"End\" \"Esc\"   ";
  legend.resize(kLineLength);
  WriteAt(legend, 1, 21, Attr(PromptAttr));
}

void DrawPointer() {
  WriteAt(std::string(1, kPointer), 2, window.Lptr, Attr(DisplayHighAttr));
}

void ErasePointer() { WriteAt(" ", 2, window.Lptr, Attr(DisplayHighAttr)); }

void ShowWindow() {
  WriteDiagnosticLine();
  if (window.ScRecBm - window.ScRecTp < kPageStep)
    ClearRows(kFirstRow, kLastRow);
  int row = kFirstRow;
  for (int32_t slot = window.ScRecTp; slot <= window.ScRecBm && row <= kLastRow;
       ++slot, ++row) {
    WriteAt(LineAt(slot), 1, row, Attr(DisplayHighAttr));
  }
  current_request = Request::kNone;
}

// --- Filling the window
// -------------------------------------------------------

// Frees slots at the end: at least 100 free there, dropping entries at the
// start only when the free slots at the start are fewer.
void ShiftWindowForward() {
  const int32_t missing = kBatch - (kListSlots - window.EndR);
  const int32_t free_at_start = window.StartR - 1;
  int32_t shift = free_at_start;
  if (missing > free_at_start) {
    shift = missing;
    window.MaxUp = false;
  }
  for (int32_t i = 1; i <= kListSlots - shift; ++i) {
    MoveSlot(i + shift, i);
  }
  for (int32_t i = kListSlots - shift + 1; i <= kListSlots; ++i) EmptySlot(i);
  window.Nrec -= shift;
  window.ScRecTp -= shift;
  window.EndR -= shift;
  window.ScRecBm = window.ScRecTp + kPageStep;
  window.StartR = 1;
}

// Frees slots at the start, the mirror image of ShiftWindowForward.
void ShiftWindowBackward() {
  const int32_t missing = kBatch - (window.StartR - 1);
  const int32_t free_at_end = kListSlots - window.EndR;
  int32_t shift = free_at_end;
  if (missing > free_at_end) {
    shift = missing;
    window.MaxDown = false;
  }
  for (int32_t i = kListSlots; i >= shift + 1; --i) {
    MoveSlot(i - shift, i);
  }
  for (int32_t i = 1; i <= shift; ++i) EmptySlot(i);
  window.Nrec += shift;
  window.ScRecTp += shift;
  window.StartR += shift;
  window.ScRecBm = window.ScRecTp + kPageStep;
  window.EndR = kListSlots;
}

// Takes the window's edge entry on the side being read as the place the
// fill steps on from, its key built from the record as read (other
// operations may have moved the entry). Lines marked as deleted are no
// longer in the order and are passed over. An edge customer that another
// program deleted is a deleted line from now on, and the fill steps on
// from the key its entry had.
void Resync() {
  const bool forward = ReadingForward();
  int32_t edge = 0;
  for (int32_t k = 0; k <= window.EndR - window.StartR; ++k) {
    const int32_t slot = forward ? window.EndR - k : window.StartR + k;
    if (RecordAt(slot) != 0 && !IsDeletedListLine(LineAt(slot))) {
      edge = slot;
      break;
    }
  }
  FillFromEnd();
  if (edge == 0) return;
  const int32_t wanted = window.ListRec[edge];
  if (Customers().Read(wanted, CustRec)) {
    fill_from.key = MakeListKey();
  } else {
    window.ListLine[edge] = DeletedListLine();
    fill_from.key = window.ListKey[edge];
  }
  fill_from.record_number = wanted;
  CurRecNo = wanted;
}

// Reads up to one batch of entries on from fill_from, forward after EndR
// or backward before StartR, in one run of steps. Running off the order
// sets MaxDown or MaxUp; an edge entry that is no longer in the order stops
// the fill with "Error Finding Next Record".
void FillWindow() {
  const bool forward = ReadingForward();
  const int32_t room = forward ? kListSlots - window.EndR : window.StartR - 1;
  if (room <= 0) return;
  StepRun run =
      Customers().Steps(fill_from, forward, std::min<int32_t>(kBatch, room));
  for (StepRun::Entry& entry : run.found) {
    CurRecNo = entry.position.record_number;
    fill_from = std::move(entry.position);
    window.Aptr = forward ? ++window.EndR : --window.StartR;
    WriteDiagnosticLine();
    platform::DiscardKeys();
    window.ListRec[window.Aptr] = CurRecNo;
    window.ListLine[window.Aptr] = ListLine(entry.customer, kBrowseListLine);
    window.ListKey[window.Aptr] = fill_from.key;
    if (BeepOnError) Beep(500, 0);  // the click of a record read
  }
  if (!run.found.empty()) CustRec = std::move(run.found.back().customer);
  switch (run.outcome) {
    case StepOutcome::kFound:
      break;
    case StepOutcome::kLost:
      ShowMessage("Error Finding Next Record", true);
      break;
    case StepOutcome::kEnd:
      (forward ? window.MaxDown : window.MaxUp) = true;
      break;
    case StepOutcome::kDamaged:
      // Nothing more is read from a damaged index; the list ends.
      CurRecNo = run.position.record_number;
      fill_from = std::move(run.position);
      window.Aptr = forward ? ++window.EndR : --window.StartR;
      index_damaged = true;
      window.MaxDown = true;
      window.MaxUp = true;
      break;
  }
}

void Refill() {
  if (ReadingForward()) {
    if (window.EndR > kShiftForwardAbove) ShiftWindowForward();
  } else if (window.StartR < kShiftBackwardBelow) {
    ShiftWindowBackward();
  }
  if (current_request != Request::kStart) Resync();
  FillWindow();
}

void Reposition(Request request) {
  current_request = request;
  switch (request) {
    case Request::kStart:
      EmptyWindow();
      FillFromEnd();
      window.EndR = 0;
      window.StartR = 1;
      window.Nrec = 1;
      Refill();
      window.ScRecTp = 1;
      window.ScRecBm = 1 + kPageStep;
      break;
    case Request::kLineDown:
      if (window.Nrec >= window.EndR && !window.MaxDown) Refill();
      if (window.Nrec > window.EndR) window.Nrec = window.EndR;
      window.ScRecTp = window.Nrec - kPageStep < window.StartR
                           ? window.StartR
                           : window.Nrec - kPageStep;
      window.ScRecBm = window.Nrec;
      break;
    case Request::kPageDown:
      if (window.ScRecBm > window.EndR && !window.MaxDown) Refill();
      if (window.ScRecBm > window.EndR && window.MaxDown) {
        window.ScRecTp = window.EndR - kPageStep;
        window.ScRecBm = window.EndR;
      }
      window.Nrec = window.ScRecTp;
      break;
    case Request::kLineUp:
      if (window.Nrec <= window.StartR && !window.MaxUp) Refill();
      if (window.Nrec < window.StartR) window.Nrec = window.StartR;
      window.ScRecBm = window.Nrec + kPageStep > window.EndR
                           ? window.EndR
                           : window.Nrec + kPageStep;
      window.ScRecTp = window.Nrec;
      break;
    case Request::kPageUp:
      if (window.ScRecTp < window.StartR && !window.MaxUp) Refill();
      if (window.ScRecTp < window.StartR && window.MaxUp) {
        window.ScRecTp = window.StartR;
        window.ScRecBm = window.StartR + kPageStep;
      }
      window.Nrec = window.ScRecBm;
      break;
    case Request::kNone:
      break;
  }
  ShowWindow();
}

// Builds the window afresh from the first index entry, pointer on row 5.
void StartAtTop() {
  window.MaxUp = true;
  window.MaxDown = false;
  window.Lptr = kFirstRow;
  Reposition(Request::kStart);
}

// Keeps the pointer on an occupied slot among the rows shown, within rows
// 5 to 20. After the window's last entry was deleted while it stood on
// row 5 the rows shown end with the new last entry; after a page move that
// found fewer entries than expected the pointer goes to the last one; an
// emptied window is built again from the top. Does nothing while the
// pointer already stands where the keys put it.
void KeepPointerInWindow() {
  if (window.EndR < window.StartR) {
    StartAtTop();
    return;
  }
  bool moved = false;
  if (window.Nrec > window.EndR) window.Nrec = window.EndR;
  if (window.Nrec < window.StartR) window.Nrec = window.StartR;
  if (window.ScRecTp < window.StartR) {
    window.ScRecTp = window.StartR;
    window.ScRecBm = window.ScRecTp + kPageStep;
    moved = true;
  }
  if (window.Nrec < window.ScRecTp) {
    window.ScRecBm = window.Nrec;
    window.ScRecTp = std::max(window.StartR, window.Nrec - kPageStep);
    moved = true;
  } else if (window.Nrec > window.ScRecTp + kPageStep) {
    window.ScRecTp = window.Nrec - kPageStep;
    window.ScRecBm = window.Nrec;
    moved = true;
  }
  window.Lptr = kFirstRow + (window.Nrec - window.ScRecTp);
  if (moved) ShowWindow();
}

// --- Acting on the current record ------------------------------------------

// Whether the current slot can be acted on; if so its record is in CustRec
// and its number in CurRecNo and EditRecNo.
bool SelectEntry() {
  if (IsDeletedListLine(LineAt(window.Nrec))) {
    ShowMessage("Select of DELETED Record Not Possible", true);
    return false;
  }
  const int32_t number = RecordAt(window.Nrec);
  if (number == 0) {
    ShowMessage("Invalid Record Number Detected .. Requested Function Failed",
                true);
    return false;
  }
  if (!Customers().Read(number, CustRec)) {
    // Deleted meanwhile by another program: a deleted line from now on.
    window.ListLine[window.Nrec] = DeletedListLine();
    ShowWindow();
    DrawPointer();
    ShowDeletedElsewhere();
    return false;
  }
  CurRecNo = number;
  EditRecNo = number;
  return true;
}

// Takes the current slot out of the window (after a delete).
void RemoveEntry() {
  for (int32_t i = window.Nrec; i < window.EndR; ++i) {
    MoveSlot(i + 1, i);
  }
  if (InWindowRange(window.EndR)) EmptySlot(window.EndR);
  --window.EndR;
  if (window.Nrec > window.EndR) {
    --window.Nrec;
    --window.Lptr;
  }
}

// After the current record's sort key changed: moves its line to its new
// place in the window, next to the entry that now precedes it in the index
// (or before the one that follows it when it is now the first), or drops it
// when that neighbour is outside the window.
void MoveEntry(const std::string& new_key) {
  const int32_t own = window.ListRec[window.Nrec];
  const OrderPosition at{ListOrder(), new_key, own};
  CustomerRecord neighbour;
  StepResult step = Customers().Step(at, false, neighbour);
  // Not in the order: the line stays where it is.
  if (step.outcome == StepOutcome::kLost) return;
  bool goes_before = false;
  if (step.outcome == StepOutcome::kEnd) {
    // The record is the first entry now: its neighbour is the one after.
    step = Customers().Step(at, true, neighbour);
    if (step.outcome == StepOutcome::kEnd ||
        step.outcome == StepOutcome::kLost) {
      return;
    }
    goes_before = true;
  }
  const int32_t number = step.position.record_number;
  CurRecNo = number;

  std::string kept_line = window.ListLine[window.Nrec];
  RemoveEntry();
  int32_t place = 0;
  for (int32_t slot = window.StartR; slot <= window.EndR; ++slot) {
    if (window.ListRec[slot] == number) {
      place = slot;
      break;
    }
  }
  if (place == 0) return;  // moved out of the window
  ++window.EndR;
  if (!goes_before) ++place;
  for (int32_t i = window.EndR; i > place; --i) {
    MoveSlot(i - 1, i);
  }
  window.ListRec[place] = own;
  window.ListLine[place] = std::move(kept_line);
  window.ListKey[place] = new_key;
}

// After F2, F3 and F10.
void Repaint() {
  ShowHeader();
  Reposition(Request::kNone);
  KeepPointerInWindow();
  DrawPointer();
  ShowLegend();
}

// Moves the line when the current record's sort key changed.
void FollowKeyChange(const std::string& old_key) {
  if (IsDeletedListLine(LineAt(window.Nrec))) return;
  const std::string new_key = MakeListKey();
  if (new_key != old_key && Customers().Count() > 1) MoveEntry(new_key);
}

void ChangeEntry() {
  if (!SelectEntry()) return;
  const std::string old_key = MakeListKey();
  if (ChangeRecord(true, window.ListLine[window.Nrec])) {
    FollowKeyChange(old_key);
  }
  Repaint();
}

void DeleteEntry() {
  if (!SelectEntry()) return;
  VerifyDelete(kListMode, window.ListLine[window.Nrec]);
  if (IsDeletedListLine(window.ListLine[window.Nrec])) {
    // Unless the delete said it found the customer deleted by another
    // program.
    if (!MessageShown) ShowMessage("Record Successfully Deleted", false);
    RemoveEntry();
  }
  Repaint();
}

void PrintEntryLabel() {
  if (!SelectEntry()) return;
  PrintCustomerLabel();
  if (IoOk) {
    ShowMessage("Label Printed Successfully", false);
  }
}

void DisplayEntry() {
  if (!SelectEntry()) return;
  const std::string old_key = MakeListKey();
  DisplayRecord(kListMode, window.ListLine[window.Nrec]);
  FollowKeyChange(old_key);
  Repaint();
}

// --- Moving
// -------------------------------------------------------------------

void ShowTop() { ShowMessage("***** TOP OF DATABASE *****", false); }
void ShowBottom() { ShowMessage("***** BOTTOM OF DATABASE *****", false); }

void GoHome() {
  if (window.MaxUp) {
    window.Nrec = window.StartR;
    window.ScRecTp = window.Nrec;
    window.Lptr = kFirstRow;
    window.ScRecBm =
        window.StartR + std::min(window.EndR - window.StartR, kPageStep);
    ShowWindow();
  } else {
    StartAtTop();
  }
}

void GoEnd() {
  if (!window.MaxDown) {
    EmptyWindow();
    FillFromEnd();
    window.StartR = kListSlots + 1;
    window.EndR = kListSlots;
    window.Nrec = kListSlots;
    window.MaxDown = true;
    window.MaxUp = false;
    current_request = Request::kLineUp;
    FillWindow();
  }
  window.Nrec = window.EndR;
  const int32_t t = window.EndR - window.StartR;
  if (t > kPageStep) {
    window.Lptr = kLastRow;
    window.ScRecTp = window.EndR - kPageStep;
  } else {
    window.ScRecTp = window.StartR;
    window.Lptr = kFirstRow + t;
  }
  window.ScRecBm = window.EndR;
  ShowWindow();
}

void LineUp() {
  if (window.Lptr == kFirstRow && window.MaxUp &&
      window.ScRecTp == window.StartR) {
    ShowTop();
  } else if (window.Lptr == kFirstRow) {
    --window.Nrec;
    Reposition(Request::kLineUp);
  }
  if (window.Lptr > kFirstRow) {
    --window.Nrec;
    --window.Lptr;
  }
}

void LineDown() {
  if (window.ScRecBm >= window.EndR && window.MaxDown &&
      window.EndR - window.ScRecTp + kFirstRow == window.Lptr) {
    ShowBottom();
  }
  if (window.Lptr == kLastRow &&
      !(window.MaxDown && window.ScRecBm == window.EndR)) {
    ++window.Nrec;
    Reposition(Request::kLineDown);
  } else if (window.Lptr < kLastRow && window.Nrec < window.EndR) {
    ++window.Nrec;
    ++window.Lptr;
  }
}

void PageDown() {
  if (window.ScRecBm >= window.EndR && window.MaxDown) {
    window.Lptr += window.EndR - window.Nrec;
    window.Nrec = window.EndR;
    ShowBottom();
  } else {
    window.ScRecTp =
        window.Lptr == kFirstRow ? window.Nrec + kPageStep : window.Nrec;
    window.ScRecBm = window.ScRecTp + kPageStep;
    Reposition(Request::kPageDown);
    window.Lptr = kFirstRow;
  }
}

void PageUp() {
  if (window.ScRecTp <= window.StartR && window.MaxUp) {
    window.Lptr -= window.Nrec - window.StartR;
    window.Nrec = window.StartR;
    ShowTop();
  } else {
    window.ScRecBm =
        window.Lptr == kLastRow ? window.Nrec - kPageStep : window.Nrec;
    window.ScRecTp = window.ScRecBm - kPageStep;
    Reposition(Request::kPageUp);
    window.Lptr = kLastRow;
  }
}

// A key that moves the pointer: erase it, move, keep it in the window,
// draw it again. False for keys that do not move.
bool MovePointer(const platform::Key& key) {
  void (*move)() = nullptr;
  if (key.ch == kEnterChar) {
    move = LineDown;
  } else if (key.ch == 0) {
    switch (key.scan) {
      case scan::kHome:
        move = GoHome;
        break;
      case scan::kEnd:
        move = GoEnd;
        break;
      case scan::kUp:
        move = LineUp;
        break;
      case scan::kDown:
        move = LineDown;
        break;
      case scan::kPgDn:
        move = PageDown;
        break;
      case scan::kPgUp:
        move = PageUp;
        break;
      default:
        break;
    }
  }
  if (move == nullptr) return false;
  ErasePointer();
  move();
  KeepPointerInWindow();
  DrawPointer();
  return true;
}

// Carries out one key; false on Esc.
bool ActOnKey(const platform::Key& key) {
  if (key.ch == kEscChar) return false;
  if (MovePointer(key)) return true;
  if (key.ch != 0) {
    ShowInvalidKey();
    return true;
  }
  switch (key.scan) {
    case scan::kF2:
      ChangeEntry();
      break;
    case scan::kF3:
      DeleteEntry();
      break;
    case scan::kF4:
      PrintEntryLabel();
      break;
    case scan::kF10:
      DisplayEntry();
      break;
    default:
      ShowInvalidKey();
      break;
  }
  return true;
}

bool ReturnIfEmpty() {
  if (!DataBaseEmpty()) return false;
  ShowMessage("*** Data Base Is Empty ***", true);
  ReturnToMain = true;
  return true;
}

bool ReturnIfDamaged() {
  if (!index_damaged) return false;
  ShowIndexDamaged();
  ReturnToMain = true;
  return true;
}

}  // namespace

void BrowseList() {
  current_request = Request::kStart;
  window.MaxUp = true;
  window.MaxDown = false;
  window.ScRecTp = 0;
  window.ScRecBm = 0;
  CurRecNo = 1;
  if (ReturnIfEmpty()) return;
  ClearRows(4, 21);
  ShowHeader();
  ShowLegend();
  index_damaged = false;
  Reposition(Request::kStart);
  window.Lptr = kFirstRow;
  DrawPointer();
  for (;;) {
    if (ReturnIfEmpty() || ReturnIfDamaged()) return;
    WriteDiagnosticLine();
    const platform::Key key = ReadPanelKey(RecordAt(window.Nrec));
    if (!ActOnKey(key)) return;
  }
}
