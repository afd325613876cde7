// The index rebuild: the three index files of the current data base are
// made anew from its data file. Every live record gets its code, name and
// zip key again; a record whose code key (upper-cased) is already taken by
// a record of a smaller slot number is a duplicate and is deleted from the
// data file, so that the customer codes are unique again.
//
// This is the file work, without a screen; the panel that runs it is
// RebuildIndexes in utility/panels/rebuild_panel.h.
#pragma once

#include "customer/state/customer_store.h"

// RebuildHooks and RebuildCounts: customer/state/customer_store.h.

// The file work. CustomerFile must be open and the index file names set
// (customer/state/database_files.h). Closes every index handle that is open
// (whatever IndexesOpen says), makes the three index files anew (emptying
// existing ones) and keys every live record, slot by slot, through CustRec
// with CurRecNo as the slot counter. Afterwards the indexes are open with
// no current position, IndexesOpen is true and CurRecNo is RecSlots of
// CustomerFile. Engine faults end the program as everywhere.
RebuildCounts RebuildIndexFiles(const RebuildHooks& hooks);
