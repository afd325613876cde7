// The index rebuild: the three index files of the current data base are
// made anew from its data file. Every live record gets its code, name and
// zip key again; a record whose code key (upper-cased) is already taken by
// a record of a smaller slot number is a duplicate and is deleted from the
// data file, so that the customer codes are unique again. The program's
// UTILITY menu and the tool's rebuild both run it.
//
// This is the file work, without a screen; the panel that runs it is
// RebuildIndexes in utility/panels/rebuild_panel.h.
#pragma once

#include "customer/state/customer_store.h"

// RebuildHooks and RebuildCounts: customer/state/customer_store.h.

// The file work. CustomerFile must be open and the index file names set
// (customer/state/database_files.h). Reads every slot once, in blocks,
// through CustRec with CurRecNo as the slot counter, holding the three keys
// of each live record; the duplicates are found among the sorted code keys.
// Stopped by hooks.delete_duplicates, it has changed nothing. Otherwise it
// closes every index handle that is open (whatever IndexesOpen says), makes
// the three index files anew (emptying existing ones), deletes the
// duplicates and loads each index from its sorted keys. Afterwards the
// indexes are open with no current position, IndexesOpen is true and
// CurRecNo is RecSlots of CustomerFile. Engine faults end the program as
// everywhere.
RebuildCounts RebuildIndexFiles(const RebuildHooks& hooks);
