// The files of the open data base, inside the state layer: the data file,
// its three indexes and the backup file as engine handles, and the work on
// them that the customer store (customer/state/file_customer_store.h), the
// utilities' file work and the tool's maintenance commands do. Nothing
// above the state layer includes this; the rest of the program goes
// through the customer store.
#pragma once

#include <cstdint>
#include <string>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "storage/engine.h"

extern DataFile CustomerFile;  // the .DAT file
extern IndexFile CodeIndex;    // .IXC
extern IndexFile NameIndex;    // .IXN
extern IndexFile ZipIndex;     // .IXZ
extern DataFile BackupFile;    // the .BAK file, open only during backup/restore

// The index of an order: CodeIndex, NameIndex or ZipIndex.
IndexFile& OrderIndex(Order order);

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

// Deletes what a backup or restore killed before its end left beside the
// data base's files: the replacement (storage/engine.h, ReplacementName) of
// the data file and, with_backup, of the backup file, each unless another
// program holds it (its backup or restore still at work).
void RemoveLeftReplacements(bool with_backup);

// After an open failed: true when the platform said there is no file of
// that name (nor, maybe, its directory), the one case where a file may be
// created in its place.
bool LastOpenFoundNoFile();

// Opens the backup file, or creates it empty when there is none, repairs a
// stale free list and closes it again, setting BackupSelected; its handle
// keeps the counts (BackupRecordsInUse). A file that exists but cannot be
// opened is left alone. A damaged one (empty, too short, not a data file)
// is first renamed whole to NAME.BK! (an older one of that name replaced),
// and damaged_backup_name says so; the probe then goes on as for a missing
// backup.
BackupProbe ProbeBackupFile();

// The name a probe moved a damaged backup file to (for example
// "C:\BK\BANKCUST.BK!"), until the store's TakeDamagedBackupName empties
// it (the data base selection, once a data base is open); else empty.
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
