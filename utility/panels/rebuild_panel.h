// The index rebuild panel over the file work of utility/state/index_rebuild.h.
#pragma once

// The rebuild with its panels: the progress box, the status line counting
// the slots, the duplicate box for each duplicate (a key to go on), and the
// closing message "*** Index Was Successfully Rebuilt ***".
void RebuildIndexes();

// Opens the indexes of the open data file (OpenIndexFiles of customer/
// database_state.h) with the box " Index Check In Progress " shown while
// an index without a seal (an older program closed the data base) is
// checked whole against the records. False as OpenIndexFiles: the caller
// rebuilds, or gives up the data base.
bool OpenIndexesShowingCheck();
