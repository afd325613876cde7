// The index rebuild panel over the customer store's Rebuild (customer/
// state/customer_store.h), and the box of the index check at an open.
#pragma once

// The rebuild with its panels: the progress box, the status line counting
// the record numbers, the duplicate box for each duplicate (a key to go on),
// and the closing message "*** Index Was Successfully Rebuilt ***".
void RebuildIndexes();

// The box " Index Check In Progress ", shown while an index without a seal
// (an older program closed the data base) is checked whole against the
// records: the check_starts of the store's OpenIndexes and Reopen.
void ShowIndexCheckBox();

// Opens the indexes of the open data file (the store's OpenIndexes) with
// ShowIndexCheckBox. False when they are not opened (missing, not closed
// cleanly, damaged): the caller rebuilds, or gives up the data base.
bool OpenIndexesShowingCheck();
