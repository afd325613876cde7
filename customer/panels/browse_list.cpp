#include "customer/panels/browse_list.h"

#include <algorithm>
#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/panels/browse_list_internal.h"
#include "customer/panels/delete_record.h"
#include "customer/panels/display_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/database_state.h"
#include "output/state/list_line.h"
#include "output/state/walk_check.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"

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

BrowseWindow& W = internal::browse_window;  // by its short name
Request CurrentRequest = Request::kNone;
// A read of the window met an index entry that leads to no record of its
// key: the list ends with ShowIndexDamaged.
bool IndexDamaged = false;

const std::string& BlankLine() {
  static const std::string blanks(kLineLength, ' ');
  return blanks;
}

bool InWindowRange(int32_t slot) { return slot >= 1 && slot <= kListSlots; }

int32_t RecordAt(int32_t slot) {
  return InWindowRange(slot) ? W.ListRec[slot] : 0;
}

const std::string& LineAt(int32_t slot) {
  return InWindowRange(slot) ? W.ListLine[slot] : BlankLine();
}

// The browse list's order: SortKey's, by name while it names none.
Order ListOrder() { return OrderOf(SortKey, kPanelsFallback); }

KeyString MakeListKey() { return MakeOrderKey(ListOrder(), CustRec); }

bool ReadingForward() {
  return CurrentRequest == Request::kStart ||
         CurrentRequest == Request::kLineDown ||
         CurrentRequest == Request::kPageDown;
}

bool DataBaseEmpty() { return LiveRecs(CustomerFile) < 1; }

void EmptySlot(int32_t slot) {
  W.ListRec[slot] = 0;
  W.ListLine[slot] = BlankLine();
}

void EmptyWindow() {
  for (int32_t slot = 1; slot <= kListSlots; ++slot) EmptySlot(slot);
}

void ResetAllIndexes() {
  ResetKey(CodeIndex);
  ResetKey(NameIndex);
  ResetKey(ZipIndex);
}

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
  WriteTerminalRow(23, "StartR = " + std::to_string(W.StartR) +
                           " EndR = " + std::to_string(W.EndR) +
                           " Aptr = " + std::to_string(W.Aptr) +
                           " MaxUp = " + FlagText(W.MaxUp) +
                           " MaxDown = " + FlagText(W.MaxDown));
  WriteTerminalRow(24, "Nrec = " + std::to_string(W.Nrec) +
                           " Lptr = " + std::to_string(W.Lptr) +
                           " ScRecTp = " + std::to_string(W.ScRecTp) +
                           " ScRecBm = " + std::to_string(W.ScRecBm));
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
  WriteAt(std::string(1, kPointer), 2, W.Lptr, Attr(DisplayHighAttr));
}

void ErasePointer() { WriteAt(" ", 2, W.Lptr, Attr(DisplayHighAttr)); }

void ShowWindow() {
  WriteDiagnosticLine();
  if (W.ScRecBm - W.ScRecTp < kPageStep) ClearRows(kFirstRow, kLastRow);
  int row = kFirstRow;
  for (int32_t slot = W.ScRecTp; slot <= W.ScRecBm && row <= kLastRow;
       ++slot, ++row) {
    WriteAt(LineAt(slot), 1, row, Attr(DisplayHighAttr));
  }
  CurrentRequest = Request::kNone;
}

// --- Filling the window
// -------------------------------------------------------

// Frees slots at the end: at least 100 free there, dropping entries at the
// start only when the free slots at the start are fewer.
void ShiftWindowForward() {
  const int32_t missing = kBatch - (kListSlots - W.EndR);
  const int32_t free_at_start = W.StartR - 1;
  int32_t shift = free_at_start;
  if (missing > free_at_start) {
    shift = missing;
    W.MaxUp = false;
  }
  for (int32_t i = 1; i <= kListSlots - shift; ++i) {
    W.ListRec[i] = W.ListRec[i + shift];
    W.ListLine[i] = std::move(W.ListLine[i + shift]);
  }
  for (int32_t i = kListSlots - shift + 1; i <= kListSlots; ++i) EmptySlot(i);
  W.Nrec -= shift;
  W.ScRecTp -= shift;
  W.EndR -= shift;
  W.ScRecBm = W.ScRecTp + kPageStep;
  W.StartR = 1;
}

// Frees slots at the start, the mirror image of ShiftWindowForward.
void ShiftWindowBackward() {
  const int32_t missing = kBatch - (W.StartR - 1);
  const int32_t free_at_end = kListSlots - W.EndR;
  int32_t shift = free_at_end;
  if (missing > free_at_end) {
    shift = missing;
    W.MaxDown = false;
  }
  for (int32_t i = kListSlots; i >= shift + 1; --i) {
    W.ListRec[i] = W.ListRec[i - shift];
    W.ListLine[i] = std::move(W.ListLine[i - shift]);
  }
  for (int32_t i = 1; i <= shift; ++i) EmptySlot(i);
  W.Nrec += shift;
  W.ScRecTp += shift;
  W.StartR += shift;
  W.ScRecBm = W.ScRecTp + kPageStep;
  W.EndR = kListSlots;
}

// Puts the index's position on the entry of record `wanted` under the key:
// among equal keys, the one with its number. `number` (also FindKey's
// starting value) is left on the entry last read; false when there is no
// such entry.
bool FindOwnEntry(IndexFile& index, KeyString key, int32_t wanted,
                  int32_t& number) {
  FindKey(index, number, key);
  bool found = EngineOk;
  while (found && number != wanted) {
    KeyString read;
    NextKey(index, number, read);
    found = EngineOk && read == key;
  }
  return found;
}

// Puts the sort index's position back on the window's edge entry on the
// side being read (other operations may have moved it). Lines marked as
// deleted are no longer in the index and are passed over. False, with
// "Error Finding Next Record", when the edge entry cannot be found.
bool Resync() {
  const bool forward = ReadingForward();
  int32_t edge = 0;
  for (int32_t k = 0; k <= W.EndR - W.StartR; ++k) {
    const int32_t slot = forward ? W.EndR - k : W.StartR + k;
    if (RecordAt(slot) != 0 && !IsDeletedListLine(LineAt(slot))) {
      edge = slot;
      break;
    }
  }
  if (edge == 0) return true;
  const int32_t wanted = W.ListRec[edge];
  GetCustRec(CustomerFile, wanted);
  const bool found =
      FindOwnEntry(OrderIndex(ListOrder()), MakeListKey(), wanted, CurRecNo);
  if (!found) ShowMessage("Error Finding Next Record", true);
  return found;
}

// Reads up to one batch of entries from the sort index's position, forward
// after EndR or backward before StartR. Running off the index sets MaxDown
// or MaxUp.
void FillWindow() {
  const bool forward = ReadingForward();
  IndexFile& index = OrderIndex(ListOrder());
  for (int n = 0; n < kBatch; ++n) {
    if (forward ? W.EndR >= kListSlots : W.StartR <= 1) return;
    KeyString key;
    if (forward) {
      NextKey(index, CurRecNo, key);
      if (!EngineOk) {
        W.MaxDown = true;
        return;
      }
      W.Aptr = ++W.EndR;
    } else {
      PrevKey(index, CurRecNo, key);
      if (!EngineOk) {
        W.MaxUp = true;
        return;
      }
      W.Aptr = --W.StartR;
    }
    if (!EntryLeadsToRecord(index, CurRecNo, key)) {
      // Nothing more is read from a damaged index; the list ends.
      IndexDamaged = true;
      W.MaxDown = true;
      W.MaxUp = true;
      return;
    }
    WriteDiagnosticLine();
    platform::DiscardKeys();
    W.ListRec[W.Aptr] = CurRecNo;
    W.ListLine[W.Aptr] = ListLine(CustRec, kBrowseListLine);
    if (BeepOnError) Beep(500, 0);  // the click of a record read
  }
}

void Refill() {
  if (ReadingForward()) {
    if (W.EndR > kShiftForwardAbove) ShiftWindowForward();
  } else if (W.StartR < kShiftBackwardBelow) {
    ShiftWindowBackward();
  }
  if (CurrentRequest != Request::kStart && !Resync()) return;
  FillWindow();
}

void Reposition(Request request) {
  CurrentRequest = request;
  switch (request) {
    case Request::kStart:
      EmptyWindow();
      ResetAllIndexes();
      W.EndR = 0;
      W.StartR = 1;
      W.Nrec = 1;
      Refill();
      W.ScRecTp = 1;
      W.ScRecBm = 1 + kPageStep;
      break;
    case Request::kLineDown:
      if (W.Nrec >= W.EndR && !W.MaxDown) Refill();
      if (W.Nrec > W.EndR) W.Nrec = W.EndR;
      W.ScRecTp = W.Nrec - kPageStep < W.StartR ? W.StartR : W.Nrec - kPageStep;
      W.ScRecBm = W.Nrec;
      break;
    case Request::kPageDown:
      if (W.ScRecBm > W.EndR && !W.MaxDown) Refill();
      if (W.ScRecBm > W.EndR && W.MaxDown) {
        W.ScRecTp = W.EndR - kPageStep;
        W.ScRecBm = W.EndR;
      }
      W.Nrec = W.ScRecTp;
      break;
    case Request::kLineUp:
      if (W.Nrec <= W.StartR && !W.MaxUp) Refill();
      if (W.Nrec < W.StartR) W.Nrec = W.StartR;
      W.ScRecBm = W.Nrec + kPageStep > W.EndR ? W.EndR : W.Nrec + kPageStep;
      W.ScRecTp = W.Nrec;
      break;
    case Request::kPageUp:
      if (W.ScRecTp < W.StartR && !W.MaxUp) Refill();
      if (W.ScRecTp < W.StartR && W.MaxUp) {
        W.ScRecTp = W.StartR;
        W.ScRecBm = W.StartR + kPageStep;
      }
      W.Nrec = W.ScRecBm;
      break;
    case Request::kNone:
      break;
  }
  ShowWindow();
}

// Builds the window afresh from the first index entry, pointer on row 5.
void StartAtTop() {
  W.MaxUp = true;
  W.MaxDown = false;
  W.Lptr = kFirstRow;
  Reposition(Request::kStart);
}

// Keeps the pointer on an occupied slot among the rows shown, within rows
// 5 to 20. After the window's last entry was deleted while it stood on
// row 5 the rows shown end with the new last entry; after a page move that
// found fewer entries than expected the pointer goes to the last one; an
// emptied window is built again from the top. Does nothing while the
// pointer already stands where the keys put it.
void KeepPointerInWindow() {
  if (W.EndR < W.StartR) {
    StartAtTop();
    return;
  }
  bool moved = false;
  if (W.Nrec > W.EndR) W.Nrec = W.EndR;
  if (W.Nrec < W.StartR) W.Nrec = W.StartR;
  if (W.ScRecTp < W.StartR) {
    W.ScRecTp = W.StartR;
    W.ScRecBm = W.ScRecTp + kPageStep;
    moved = true;
  }
  if (W.Nrec < W.ScRecTp) {
    W.ScRecBm = W.Nrec;
    W.ScRecTp = std::max(W.StartR, W.Nrec - kPageStep);
    moved = true;
  } else if (W.Nrec > W.ScRecTp + kPageStep) {
    W.ScRecTp = W.Nrec - kPageStep;
    W.ScRecBm = W.Nrec;
    moved = true;
  }
  W.Lptr = kFirstRow + (W.Nrec - W.ScRecTp);
  if (moved) ShowWindow();
}

// --- Acting on the current record ------------------------------------------

// Whether the current slot can be acted on; if so its record is in CustRec
// and its number in CurRecNo and EditRecNo.
bool SelectEntry() {
  if (IsDeletedListLine(LineAt(W.Nrec))) {
    ShowMessage("Select of DELETED Record Not Possible", true);
    return false;
  }
  const int32_t number = RecordAt(W.Nrec);
  if (number == 0) {
    ShowMessage("Invalid Record Number Detected .. Requested Function Failed",
                true);
    return false;
  }
  GetCustRec(CustomerFile, number);
  CurRecNo = number;
  EditRecNo = number;
  return true;
}

// Takes the current slot out of the window (after a delete).
void RemoveEntry() {
  for (int32_t i = W.Nrec; i < W.EndR; ++i) {
    W.ListRec[i] = W.ListRec[i + 1];
    W.ListLine[i] = std::move(W.ListLine[i + 1]);
  }
  if (InWindowRange(W.EndR)) EmptySlot(W.EndR);
  --W.EndR;
  if (W.Nrec > W.EndR) {
    --W.Nrec;
    --W.Lptr;
  }
}

// After the current record's sort key changed: moves its line to its new
// place in the window, next to the entry that now precedes it in the index
// (or before the one that follows it when it is now the first), or drops it
// when that neighbour is outside the window.
void MoveEntry(const KeyString& new_key) {
  IndexFile& index = OrderIndex(ListOrder());
  const int32_t own = W.ListRec[W.Nrec];
  int32_t number = 0;
  // Not in the index: the line stays where it is.
  if (!FindOwnEntry(index, new_key, own, number)) return;
  bool goes_before = false;
  KeyString read;
  PrevKey(index, number, read);
  if (!EngineOk) {
    NextKey(index, number, read);  // the record itself, the first entry
    NextKey(index, number, read);
    if (!EngineOk) return;
    goes_before = true;
  }
  CurRecNo = number;

  std::string kept_line = W.ListLine[W.Nrec];
  RemoveEntry();
  int32_t place = 0;
  for (int32_t slot = W.StartR; slot <= W.EndR; ++slot) {
    if (W.ListRec[slot] == number) {
      place = slot;
      break;
    }
  }
  if (place == 0) return;  // moved out of the window
  ++W.EndR;
  if (!goes_before) ++place;
  for (int32_t i = W.EndR; i > place; --i) {
    W.ListRec[i] = W.ListRec[i - 1];
    W.ListLine[i] = std::move(W.ListLine[i - 1]);
  }
  W.ListRec[place] = own;
  W.ListLine[place] = std::move(kept_line);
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
void FollowKeyChange(const KeyString& old_key) {
  if (IsDeletedListLine(LineAt(W.Nrec))) return;
  const KeyString new_key = MakeListKey();
  if (new_key != old_key && LiveRecs(CustomerFile) > 1) MoveEntry(new_key);
}

void ChangeEntry() {
  if (!SelectEntry()) return;
  const KeyString old_key = MakeListKey();
  RecordEntry(EntryMode::kList);
  if (FieldKey != kFieldKeyEsc) {
    W.ListLine[W.Nrec] = ListLine(CustRec, kBrowseListLine);
    FollowKeyChange(old_key);
  }
  Repaint();
}

void DeleteEntry() {
  if (!SelectEntry()) return;
  VerifyDelete(kListMode, W.ListLine[W.Nrec]);
  if (IsDeletedListLine(W.ListLine[W.Nrec])) {
    ShowMessage("Record Successfully Deleted", false);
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
  const KeyString old_key = MakeListKey();
  DisplayRecord(kListMode, W.ListLine[W.Nrec]);
  FollowKeyChange(old_key);
  Repaint();
}

// --- Moving
// -------------------------------------------------------------------

void ShowTop() { ShowMessage("***** TOP OF DATABASE *****", false); }
void ShowBottom() { ShowMessage("***** BOTTOM OF DATABASE *****", false); }

void GoHome() {
  if (W.MaxUp) {
    W.Nrec = W.StartR;
    W.ScRecTp = W.Nrec;
    W.Lptr = kFirstRow;
    W.ScRecBm = W.StartR + std::min(W.EndR - W.StartR, kPageStep);
    ShowWindow();
  } else {
    StartAtTop();
  }
}

void GoEnd() {
  if (!W.MaxDown) {
    EmptyWindow();
    ResetAllIndexes();
    W.StartR = kListSlots + 1;
    W.EndR = kListSlots;
    W.Nrec = kListSlots;
    W.MaxDown = true;
    W.MaxUp = false;
    CurrentRequest = Request::kLineUp;
    FillWindow();
  }
  W.Nrec = W.EndR;
  const int32_t t = W.EndR - W.StartR;
  if (t > kPageStep) {
    W.Lptr = kLastRow;
    W.ScRecTp = W.EndR - kPageStep;
  } else {
    W.ScRecTp = W.StartR;
    W.Lptr = kFirstRow + t;
  }
  W.ScRecBm = W.EndR;
  ShowWindow();
}

void LineUp() {
  if (W.Lptr == kFirstRow && W.MaxUp && W.ScRecTp == W.StartR) {
    ShowTop();
  } else if (W.Lptr == kFirstRow) {
    --W.Nrec;
    Reposition(Request::kLineUp);
  }
  if (W.Lptr > kFirstRow) {
    --W.Nrec;
    --W.Lptr;
  }
}

void LineDown() {
  if (W.ScRecBm >= W.EndR && W.MaxDown &&
      W.EndR - W.ScRecTp + kFirstRow == W.Lptr) {
    ShowBottom();
  }
  if (W.Lptr == kLastRow && !(W.MaxDown && W.ScRecBm == W.EndR)) {
    ++W.Nrec;
    Reposition(Request::kLineDown);
  } else if (W.Lptr < kLastRow && W.Nrec < W.EndR) {
    ++W.Nrec;
    ++W.Lptr;
  }
}

void PageDown() {
  if (W.ScRecBm >= W.EndR && W.MaxDown) {
    W.Lptr += W.EndR - W.Nrec;
    W.Nrec = W.EndR;
    ShowBottom();
  } else {
    W.ScRecTp = W.Lptr == kFirstRow ? W.Nrec + kPageStep : W.Nrec;
    W.ScRecBm = W.ScRecTp + kPageStep;
    Reposition(Request::kPageDown);
    W.Lptr = kFirstRow;
  }
}

void PageUp() {
  if (W.ScRecTp <= W.StartR && W.MaxUp) {
    W.Lptr -= W.Nrec - W.StartR;
    W.Nrec = W.StartR;
    ShowTop();
  } else {
    W.ScRecBm = W.Lptr == kLastRow ? W.Nrec - kPageStep : W.Nrec;
    W.ScRecTp = W.ScRecBm - kPageStep;
    Reposition(Request::kPageUp);
    W.Lptr = kLastRow;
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
  if (!IndexDamaged) return false;
  ShowIndexDamaged();
  ReturnToMain = true;
  return true;
}

}  // namespace

void BrowseList() {
  CurrentRequest = Request::kStart;
  W.MaxUp = true;
  W.MaxDown = false;
  W.ScRecTp = 0;
  W.ScRecBm = 0;
  CurRecNo = 1;
  if (ReturnIfEmpty()) return;
  ClearRows(4, 21);
  ShowHeader();
  ShowLegend();
  IndexDamaged = false;
  Reposition(Request::kStart);
  W.Lptr = kFirstRow;
  DrawPointer();
  for (;;) {
    if (ReturnIfEmpty() || ReturnIfDamaged()) return;
    WriteDiagnosticLine();
    const platform::Key key = ReadPanelKey(RecordAt(W.Nrec));
    if (!ActOnKey(key)) return;
  }
}
