// Record deletion: the Verify DELETE Panel, on which the user confirms that
// the record in CustRec (number CurRecNo) goes, and the removal of its three
// index entries and then the record itself.
#pragma once

#include <string>

#include "customer/panels/record_entry.h"
#include "customer/state/customer_store.h"

// What the caller does after VerifyDelete.
enum class DeleteAnswer {
  kStay,   // show a record: nothing was deleted, or CustRec now holds the
           // record that follows (or precedes) the deleted one
  kLeave,  // the record is gone and the caller has nothing to show
};

// Asks for the deletion of CustRec (customer number CurRecNo) and, on
// Enter, removes the code, name and zip entries, then the record. Esc
// deletes nothing (kStay).
//
// kListMode (the browse list): after a delete the caller's line becomes the
// deleted mark (DeletedListLine) and the answer is kLeave.
// FindMode of an order: after a delete CustRec and CurRecNo hold the first
// record whose key in that order is not less than the deleted one's ("Record
// Deleted..Next Shown"), else the last one ("..Prev Shown"), and the answer is
// kStay; with no record left, "Record Deleted..Data Base Empty" and kLeave. The
// line is not used.
//
// When an index entry cannot be removed the record stays, the entries
// already removed are put back, the failure is shown and the answer is kStay.
//
// place, when given, is the find panel's place in the mode's order (the
// record shown): after a delete it is the entry of the record shown next;
// after a delete that was refused once it had taken the record's key out
// of that order (and put it back) it is no place, so that the next step
// starts at the far end; else it stays.
DeleteAnswer VerifyDelete(PanelMode mode, std::string& line,
                          OrderPosition* place = nullptr);

// The 80-character line that marks a deleted record in the browse list:
// "*** DELETED ***" at characters 3 to 17, blanks elsewhere.
std::string DeletedListLine();

// True when characters 3 to 17 of the line read "*** DELETED ***".
bool IsDeletedListLine(const std::string& line);
