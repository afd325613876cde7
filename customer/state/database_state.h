// The one open data base: its data file, three indexes and backup file, the
// names of the five files and the flags that say what is open. The data
// base selection fills it; record operations, the utilities, the command
// shell and shutdown work on it.
#pragma once

#include <cstdint>
#include <string>

#include "customer/customer_record.h"
#include "storage/engine.h"

extern DataFile CustomerFile;  // the .DAT file
extern IndexFile CodeIndex;    // .IXC
extern IndexFile NameIndex;    // .IXN
extern IndexFile ZipIndex;     // .IXZ
extern DataFile BackupFile;    // the .BAK file, open only during backup/restore

// Full DOS names of the five files ("C:\CUSTDAT\BANKCUST.DAT"), at most 64
// characters.
extern std::string DataFileName;
extern std::string CodeIndexName;
extern std::string NameIndexName;
extern std::string ZipIndexName;
extern std::string BackupFileName;

extern bool DataBaseOpen;    // CustomerFile is open
extern bool IndexesOpen;     // the three indexes are open
extern bool BackupOpen;      // BackupFile is open
extern bool BackupSelected;  // the backup file existed or could be created

// Base name shown on the status line; empty while no data base is open.
extern std::string OpenDataBaseName;

// The current record number shown on the status line.
extern int32_t CurRecNo;

// The index of an order: CodeIndex, NameIndex or ZipIndex.
IndexFile& OrderIndex(Order order);

// Records in use in the current data base: LiveRecs of CustomerFile, or 0
// while no data base is open.
int32_t CustomerRecordsInUse();

// Records in use in the backup as the last selection's probe left the
// handle, or 0 while no backup is selected.
int32_t BackupRecordsInUse();

// Closes whatever is open (the data file, then the three indexes, then the
// backup file) and clears the flags; OpenDataBaseName stays.
void CloseDataBaseFiles();

// CloseDataBaseFiles, and OpenDataBaseName cleared.
void CloseDataBase();

// Everything of this module as at the start: whatever handle is open given
// up unwritten (ReleaseFile, ReleaseIndex), the five handles and their names
// forgotten, the flags false, OpenDataBaseName empty, CurRecNo 1, CustRec
// blank.
void ResetDataBaseState();

// Opens the three indexes on their names (key lengths and duplicate rules
// of the customer record); false as soon as one fails, those that did open
// staying open (the rebuild closes every open handle). An index file that
// was not closed cleanly counts as one that cannot be opened: it is given
// up unwritten. IndexesOpen is the caller's to set.
bool OpenIndexFiles();

// Makes the three indexes anew on their names, empty; when one fails,
// closes those made before it and answers false. IndexesOpen is the
// caller's to set.
bool MakeIndexFiles();

// Makes the data file and the three indexes on their names; when one
// fails, closes those made before it and answers false.
bool CreateDataBaseFiles();

// Closes each of the three index handles that is open, whatever
// IndexesOpen says (an open that failed half-way leaves some open), and
// clears IndexesOpen.
void CloseIndexHandles();

// After an open failed: true when the platform said there is no file of
// that name (nor, maybe, its directory), the one case where a file may be
// created in its place.
bool LastOpenFoundNoFile();

enum class BackupProbe {
  kSelected,    // opened or created, repaired and closed again
  kRefused,     // the file exists (or may) but cannot be opened
  kNotCreated,  // there was none and it could not be created
};

// Opens the backup file, or creates it empty when there is none, repairs a
// stale free list and closes it again, setting BackupSelected; its handle
// keeps the counts (BackupRecordsInUse). A file that exists but cannot be
// opened is left alone. A damaged one (empty, too short, not a data file)
// is first renamed whole to NAME.BK! (an older one of that name replaced),
// and DamagedBackupName says so; the probe then goes on as for a missing
// backup.
BackupProbe ProbeBackupFile();

// The name a probe moved a damaged backup file to (for example
// "C:\BK\BANKCUST.BK!"), until the data base selection has said so once
// a data base is open (and emptied it); else empty.
extern std::string DamagedBackupName;

// Adds CustRec to the data file as a new record and its three keys to the
// indexes, each key only while the ones before went in; false when one did
// not (EngineOk false). The code key must be free.
bool AddCustomerWithKeys(int32_t& record_number);
