// The one open data base as the screens see it: the names of its five
// files, the flags that say what is open, the name and record number of
// the status line and its counts. The customer store (customer/state/
// customer_store.h) opens, closes and works on it; its files themselves
// are the state layer's own (customer/state/database_files.h).
#pragma once

#include <cstdint>
#include <string>

#include "customer/state/customer_record.h"

// Full DOS names of the five files ("C:\CUSTDAT\BANKCUST.DAT"), at most 64
// characters.
extern std::string DataFileName;
extern std::string CodeIndexName;
extern std::string NameIndexName;
extern std::string ZipIndexName;
extern std::string BackupFileName;

extern bool DataBaseOpen;    // the data file is open
extern bool IndexesOpen;     // the three indexes are open
extern bool BackupOpen;      // the backup file is open
extern bool BackupSelected;  // the backup file existed or could be created

// Base name shown on the status line; empty while no data base is open.
extern std::string OpenDataBaseName;

// The current record number shown on the status line.
extern int32_t CurRecNo;

// Records in use in the current data base: LiveRecs of CustomerFile, or 0
// while no data base is open.
int32_t CustomerRecordsInUse();

// Records in use in the backup as the last selection's probe left the
// handle, or 0 while no backup is selected.
int32_t BackupRecordsInUse();

// The DOS name of the index that the last OpenIndexFiles or checked walk
// found damaged; empty when none was.
extern std::string damaged_index_name;

// The DOS name of the index of that order ("C:\CUSTDAT\BANKCUST.IXN"),
// and whether it takes duplicate keys (the name and zip indexes do).
const std::string& OrderIndexName(Order order);
bool OrderTakesDuplicates(Order order);

// The first of the data base's files (the data file, the three indexes,
// and the backup file when with_backup) that exists but is not a regular
// file (a FIFO, a device, a directory), or nullptr. Such a set is refused
// before any of its files is opened or changed.
const std::string* SpecialDataBaseFile(bool with_backup);
