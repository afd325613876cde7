// Customer records in the engine's data files (the .DAT and .BAK files):
// the state layer's own, for the store and the utilities' file work, and
// the command-line companion's maintenance commands that read the files
// directly.
#pragma once

#include <cstdint>

#include "customer/state/customer_record.h"
#include "storage/engine.h"

// GetRec, PutRec and AddRec on a file of customer records, through CustRec.
void GetCustRec(DataFile& file, int32_t record_number);
void PutCustRec(DataFile& file, int32_t record_number);
// Adds in two writes, so that a write cut short leaves the slot free.
void AddCustRec(DataFile& file, int32_t& record_number);

// After an unclean end (DataFile::Unclean) the file's free list may name
// live records: makes it agree with the slots again (CustomerSlotIsFree).
// Does nothing to a cleanly closed file.
void RepairCustomerFile(DataFile& file);
