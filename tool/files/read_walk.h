// Reading a data base without changing it, for the commands that only read
// (export, the label and list commands, a dry run of the import): the
// customer store opened for reading (customer/state/customer_store.h,
// OpenForReading): the data file read-only and locked meanwhile (so that a
// running ruvbase cannot open it, and one that runs is refused), nothing
// written: no open mark, no header, no sync. It works on a read-only
// medium.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "tool/files/data_base.h"

// The order of a walk: by code, name or zip.
using ExportOrder = Order;

struct ReadOnlyDataBase {
  DataBasePath path;
  bool open = false;  // the store is open for reading
};

// Opens the data base read-only under its lock. kOpened, kInUse (another
// program holds it), kNotRegular (one of the four files is a FIFO, a
// device or a directory: nothing is opened) or kNoDataFile.
OpenOutcome OpenReadOnly(const DataBasePath& db, ReadOnlyDataBase& base);
void CloseReadOnly(ReadOnlyDataBase& base);

// The data base a command names (a host path or a DOS-form name, as
// options.h HostFileName takes it), with the engine started and opened
// read-only. False with a one-line reason: a name that is no data base's,
// no such data file, one another program holds.
bool OpenNamedReadOnly(const std::string& name, ReadOnlyDataBase& base,
                       std::string& error);

struct WalkCounts {
  int64_t customers = 0;  // customers handed to visit
  bool damaged = false;   // the walk stopped on a damaged index
};

// Hands every live customer of the key range (all of them for an open
// range) and its number to visit in the order of the code, name or zip
// index: the store's walk of the data base open for reading, each entry
// checked as every walk checks it (OrderWalk). False, with a one-line
// reason, when the index is missing, was not closed cleanly or cannot be
// read (the rebuild makes it anew), or a record cannot be read; and when
// the index is damaged (its seal broken, before anything is handed out; an
// entry that leads to no live customer of its key or comes out of order, a
// customer reached twice, or in a whole walk fewer or more customers than
// the data file holds): counts.damaged then, the reason IndexDamagedText,
// and what visit was given is not to be used.
bool WalkCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   const OrderRange& range,
                   const std::function<void(const CustomerRecord& customer,
                                            int32_t record_number)>& visit,
                   WalkCounts& counts, std::string& error);
