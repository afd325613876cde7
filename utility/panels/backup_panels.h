// The backup and restore panels over the customer store's Backup,
// OpenBackup and Restore (customer/state/customer_store.h).
#pragma once

// The backup with its progress box, failure box and closing message.
void BackupDataBase();

// The VERIFY panel: what the backup's trailer says (or a warning when its
// last record is no trailer); Enter restores and rebuilds the indexes, Esc
// changes nothing. IoOk afterwards: true when the data file was re-created
// from the backup.
void VerifyRestore();

// The restore with its progress box, failure box and closing message;
// IoOk false when the data file could not be created.
void RestoreDataBase();
