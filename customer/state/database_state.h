// The one open data base: its data file, three indexes and backup file, the
// names of the five files and the flags that say what is open. The data
// base selection fills it; record operations, the utilities, the command
// shell and shutdown work on it.
#pragma once

#include <cstdint>
#include <string>

#include "customer/state/customer_record.h"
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

// Opens the three indexes on their names (key lengths and duplicate rules
// of the customer record); false as soon as one fails, those that did open
// staying open (the rebuild closes every open handle). An index file that
// was not closed cleanly counts as one that cannot be opened: it is given
// up unwritten. So does one closed cleanly whose entries, counted from its
// file (CountIndexEntries), are not as many as the data file's records in
// use, or whose tree cannot be walked, or whose seal is broken (storage/
// engine.h, IndexSealVerdict: its pages or header changed since its clean
// close, or it was sealed beside another data file or another state of
// this one): damaged_index_name names it then. An index without a seal that
// holds (an older program closed the data base) is believed only after
// IndexAgreesWithRecords; check_starts, when given, is called once before
// the first such check (a progress box). CustomerFile must be open.
// IndexesOpen is the caller's to set.
//
// The seals: CloseDataBaseFiles seals the four files of a data base open
// with its indexes (storage/engine.h) with one new stamp whenever any of
// them was written, or their seals were not all found holding at the open;
// a data base opened and closed unchanged keeps the seals it had.
bool OpenIndexFiles(void (*check_starts)() = nullptr);

// The whole check of the open index of that order against the records:
// its file read apart (the header, its free list, every tree rule, the
// keys in order, storage/file_check.h ScanIndexFile) and every entry as a
// checked walk checks it (WalkCheck), the keys of the records read from
// the data file in blocks. False (damaged_index_name set) at the first
// fault.
bool IndexAgreesWithRecords(Order order);

// The DOS name of the index that the last OpenIndexFiles or checked walk
// found damaged; empty when none was.
extern std::string damaged_index_name;

// The DOS name of the index of that order ("C:\CUSTDAT\BANKCUST.IXN"),
// and whether it takes duplicate keys (the name and zip indexes do).
const std::string& OrderIndexName(Order order);
bool OrderTakesDuplicates(Order order);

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

// The first of the data base's files (the data file, the three indexes,
// and the backup file when with_backup) that exists but is not a regular
// file (a FIFO, a device, a directory), or nullptr. Such a set is refused
// before any of its files is opened or changed.
const std::string* SpecialDataBaseFile(bool with_backup);

// Deletes what a backup or restore killed before its end left beside the
// data base's files: the replacement (storage/engine.h, ReplacementName) of
// the data file and, with_backup, of the backup file, each unless another
// program holds it (its backup or restore still at work).
void RemoveLeftReplacements(bool with_backup);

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
// and damaged_backup_name says so; the probe then goes on as for a missing
// backup.
BackupProbe ProbeBackupFile();

// The name a probe moved a damaged backup file to (for example
// "C:\BK\BANKCUST.BK!"), until the data base selection has said so once
// a data base is open (and emptied it); else empty.
extern std::string damaged_backup_name;

// Adds CustRec to the data file as a new record and its three keys to the
// indexes, each key only while the ones before went in; false when one did
// not (EngineOk false). The code key must be free.
bool AddCustomerWithKeys(int32_t& record_number);

// Moves the record's entry in the index from old_key to new_key: the old
// one deleted, the new one added only when that worked. Equal keys are
// left alone. Answers EngineOk (true for equal keys).
bool MoveKey(IndexFile& index, int32_t record_number, const KeyString& old_key,
             const KeyString& new_key);
