// Backup and restore of the current data base.
//
// A backup is an engine data file of customer records (NAME.BAK on the
// backup drive and directory) that holds, compacted and in slot order, the
// live records of the data file, followed by a trailer record: a live
// record whose code is 15 right braces and whose Company field holds the
// date and time the backup was finished. A restore re-creates the data file
// from the backup (records with the brace code are never restored); the
// index rebuild then makes the indexes anew.
//
// This is the file work, without a screen; the panels that run it are in
// utility/panels/backup_panels.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"

// The customer code of the trailer record.
constexpr std::string_view kBackupTrailerCode = "}}}}}}}}}}}}}}}";

// True for a record whose code is the trailer code.
bool IsBackupTrailer(const CustomerRecord& record);

// CopyProgress, told the counter of the status line after every record
// number: customer/state/customer_store.h.

// The file work of a backup. Closes BackupFile if it is open and makes the
// new backup with MakeReplacement(BackupFileName) (storage/engine.h);
// false (nothing copied, BackupOpen false) when it cannot be created. Then
// copies every live record of CustomerFile, slot
// by slot through CustRec with CurRecNo as the slot counter (progress gets
// the number of records copied so far, 0 before the first), adds the
// trailer stamped with DateTimeText (progress gets its number), puts the
// new backup in the old one's place (so an end at any moment leaves the old
// backup whole, and a fatal failure leaves no new one half made beside it),
// sets BackupSelected and closes the backup.
bool WriteBackup(const CopyProgress& progress);

// The file work of a restore; BackupFile must be open. Makes the restored
// data file with MakeReplacement(DataFileName); false when it cannot be
// created (CustomerFile closed, DataBaseOpen false). Then copies every live
// record of the backup that is not a trailer, in backup order, into slots 1
// and up (progress gets CurRecNo, which takes each new record number), puts
// the restored file in the place of the data file (which stays whole until
// then) and leaves it open as CustomerFile (DataBaseOpen true). The index
// files of the old data file are given up unwritten and deleted before
// (IndexesOpen false): the index rebuild makes them anew.
bool RestoreFromBackup(const CopyProgress& progress);

// Hands the customers of a data base whose customers are not in a data
// file (a server's), in the order of their numbers, each to put.
using BackupSource = std::function<void(
    const std::function<void(const CustomerRecord& customer)>& put)>;

// The backup of WriteBackup made of the customers source hands out, in
// that order (progress gets the number copied so far): the same file, byte
// for byte but the trailer's date, as the backup of a data file that holds
// the same customers in that order.
bool WriteBackupOf(const BackupSource& source, const CopyProgress& progress);

// Hands every customer of the open BackupFile that a restore restores (the
// live records but the trailer), in backup order, to visit.
void ReadBackupCustomers(
    const std::function<void(const CustomerRecord& customer)>& visit);
