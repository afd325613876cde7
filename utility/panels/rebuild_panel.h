// The index rebuild panel over the file work of utility/state/index_rebuild.h.
#pragma once

// The rebuild with its panels: the progress box, the status line counting
// the slots, the duplicate box for each duplicate (a key to go on), and the
// closing message "*** Index Was Successfully Rebuilt ***".
void RebuildIndexes();
