// Reading a data base without changing it, for the commands that only read
// (export, and the label and list commands): the data file is opened
// read-only and holds its lock meanwhile (so that a running ruvbase cannot
// open it, and one that runs is refused), and nothing is written: no open
// mark, no header, no sync. It works on a read-only medium.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "customer/state/customer_record.h"
#include "platform/files.h"
#include "storage/file_check.h"
#include "tool/files/data_base.h"

enum class ExportOrder { kCode, kName, kZip };

struct ReadOnlyDataBase {
  DataBasePath path;
  platform::File data;  // the .DAT file, read-only, locked
  int32_t slots = 0;    // whole records, the header included
};

// Opens the data file of the data base read-only under its lock. kOpened,
// kInUse (another program holds it), kNotRegular (one of the four files is
// a FIFO, a device or a directory: nothing is opened) or kNoDataFile.
OpenOutcome OpenReadOnly(const DataBasePath& db, ReadOnlyDataBase& base);
void CloseReadOnly(ReadOnlyDataBase& base);

// The data base a command names (a host path or a DOS-form name, as
// options.h HostFileName takes it), with the engine started and opened
// read-only. False with a one-line reason: a name that is no data base's,
// no such data file, one another program holds.
bool OpenNamedReadOnly(const std::string& name, ReadOnlyDataBase& base,
                       std::string& error);

// The live customer in slot n; false when n is outside the file, the slot
// is free or cannot be read.
bool ReadCustomer(ReadOnlyDataBase& base, int32_t n, CustomerRecord& customer);

struct WalkCounts {
  int64_t customers = 0;  // customers handed to visit
  bool damaged = false;   // the walk stopped on a damaged index
};

// Hands every live customer of the key range (all of them for an open
// range) to visit in the order of the code, name or zip index, reading
// only the index pages on the way (storage/file_check.h,
// VisitIndexRange), each entry checked as every output walk checks it
// (WalkCheck of output/state/walk_check.h; the count only for an open
// range). False, with a one-line reason, when the index is missing, was
// not closed cleanly or cannot be read (the rebuild makes it anew), or a
// record cannot be read; and when the index is damaged (its seal broken,
// before anything is handed out; an entry that leads to no live customer
// of its key or comes out of order, a customer reached twice, or in a
// whole walk fewer or more customers than the data file holds):
// counts.damaged then, the reason IndexDamagedText, and what visit was
// given is not to be used.
bool WalkCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   const KeyRange& range,
                   const std::function<void(const CustomerRecord&)>& visit,
                   WalkCounts& counts, std::string& error);

// The keys of the code, name or zip index and their record numbers, in key
// order, without reading a record. False with a one-line reason as
// WalkCustomers.
bool WalkIndexKeys(
    const ReadOnlyDataBase& base, ExportOrder order,
    const std::function<void(const KeyString& key, int32_t record)>& visit,
    std::string& error);
