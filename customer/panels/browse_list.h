// The browse list ("List To Screen"): the customers in the order of the
// index that SortKey names ('C' code, 'N' name, 'Z' zip), one line each on
// rows 5 to 20 with a pointer on the current line. The user steps and pages
// through the list and acts on the current record: F2 changes it, F3 deletes
// it, F4 prints its label, F10 shows it on the LIST Display Panel.
//
// The list never reads the whole data base: it keeps a window of at most
// 700 consecutive index entries (record number, key and finished display
// line),
// read from the index in batches of 100 when the pointer or a page moves
// past the window's edge, and shifted in memory before it would overflow.
#pragma once

#include <cstdint>
#include <string>

#include "customer/state/customer_record.h"

// Slots of the window, numbered 1 to kListSlots.
constexpr int kListSlots = 700;

// The window, as BrowseList keeps it while it runs (and as the diagnostic
// line shows it).
struct BrowseWindow {
  int32_t ListRec[kListSlots + 1] = {};  // record number of each slot; 0 empty
  std::string ListLine[kListSlots + 1];  // display line; 80 blanks when empty
  // The order key of each slot's entry as it was read (empty when empty),
  // the place a fill steps on from when another program deleted the entry.
  std::string ListKey[kListSlots + 1];
  int32_t StartR = 0;    // first occupied slot
  int32_t EndR = 0;      // last occupied slot
  int32_t Nrec = 0;      // the current slot, under the pointer
  int32_t ScRecTp = 0;   // slot shown on row 5
  int32_t ScRecBm = 0;   // slot shown on the last row (at most ScRecTp + 15)
  int32_t Aptr = 0;      // slot written by the last fill step
  int32_t Lptr = 5;      // screen row of the pointer, 5 to 20
  bool MaxUp = false;    // the window starts with the first index entry
  bool MaxDown = false;  // the window ends with the last index entry
};

// Runs the list until Esc. Returns at once with "*** Data Base Is Empty ***"
// and ReturnToMain set when the data base has no record, at the start or
// after any key.
void BrowseList();
