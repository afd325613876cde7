// The index rebuild: the three index files of the current data base are
// made anew from its data file. Every live record gets its code, name and
// zip key again; a record whose code key (upper-cased) is already taken by
// a record of a smaller slot number is a duplicate and is deleted from the
// data file, so that the customer codes are unique again.
//
// This is the file work, without a screen; the panel that runs it is
// RebuildIndexes in utility/panels/rebuild_panel.h.
#pragma once

#include <cstdint>
#include <functional>

#include "storage/engine.h"

// What the file work tells its caller; every member may be left empty.
struct RebuildHooks {
  // After each slot is read, live or deleted, with its number.
  std::function<void(int32_t slot)> slot_read;
  // A duplicate, before it is deleted; CustRec holds it.
  std::function<void(int32_t slot, const KeyString& code_key,
                     const KeyString& name_key)>
      duplicate_found;
  // The duplicate in that slot has been deleted.
  std::function<void(int32_t slot)> duplicate_deleted;
};

struct RebuildCounts {
  int32_t keyed = 0;          // live records now in all three indexes
  int32_t duplicates = 0;     // live records deleted as duplicates
  int32_t deleted_slots = 0;  // slots that were free already
};

// The file work. CustomerFile must be open and the index file names set
// (customer/state/database_state.h). Closes every index handle that is open
// (whatever IndexesOpen says), makes the three index files anew (emptying
// existing ones) and keys every live record, slot by slot, through CustRec
// with CurRecNo as the slot counter. Afterwards the indexes are open with
// no current position, IndexesOpen is true and CurRecNo is RecSlots of
// CustomerFile. Engine faults end the program as everywhere.
RebuildCounts RebuildIndexFiles(const RebuildHooks& hooks);
