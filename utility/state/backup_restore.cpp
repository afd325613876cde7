#include "utility/backup_restore.h"

#include <string>

#include "customer/database_state.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/clock_text.h"

bool IsBackupTrailer(const CustomerRecord& record) {
  return record.CustCode == BackupTrailerCode;
}

bool WriteBackup(const CopyProgress& progress) {
  // Until the new backup is complete the files are half made: a hangup
  // ends the program without closing them.
  const platform::HangupEndsAtOnce half_made;
  if (BackupOpen) {
    CloseFile(BackupFile);
    BackupOpen = false;
  }
  // The old backup stays whole until the new one has taken its place, and
  // so does its handle: a new backup that cannot be made leaves the counts
  // of the old one (BackupRecordsInUse) for the restore.
  DataFile fresh;
  MakeFile(fresh, ReplacementName(BackupFileName), CustRecLen);
  if (!EngineOk) return false;
  BackupFile = fresh;
  BackupOpen = true;

  int32_t copied = 0;
  const int32_t slots = RecSlots(CustomerFile);
  for (CurRecNo = 1; CurRecNo < slots; ++CurRecNo) {
    GetCustRec(CustomerFile, CurRecNo);
    if (CustRec.Status == 0) AddCustRec(BackupFile, copied);
    if (progress) progress(copied);
  }

  // The trailer's other fields are left blank.
  CustRec = CustomerRecord{};
  CustRec.CustCode = std::string(BackupTrailerCode);
  CustRec.Company = DateTimeText().substr(0, kCompanyLen);
  int32_t trailer = 0;
  AddCustRec(BackupFile, trailer);
  if (progress) progress(trailer);

  PutInPlace(BackupFile, BackupFileName);
  BackupSelected = true;
  CloseFile(BackupFile);
  BackupOpen = false;
  return true;
}

bool RestoreFromBackup(const CopyProgress& progress) {
  const platform::HangupEndsAtOnce half_made;
  // The data file stays whole (and held) until the restored one is complete
  // and has taken its place.
  DataFile restored;
  MakeFile(restored, ReplacementName(DataFileName), CustRecLen);
  if (!EngineOk) {
    if (DataBaseOpen) CloseFile(CustomerFile);
    DataBaseOpen = false;
    return false;
  }
  const int32_t slots = RecSlots(BackupFile);
  for (int32_t slot = 1; slot < slots; ++slot) {
    GetCustRec(BackupFile, slot);
    if (CustRec.Status == 0 && !IsBackupTrailer(CustRec)) {
      AddCustRec(restored, CurRecNo);
    }
    if (progress) progress(CurRecNo);
  }
  // The index files belong to the old data file: they go, unwritten, before
  // the restored one takes its place, so that an end before the rebuild
  // has them made anew at the next open instead of used.
  for (IndexFile* index : {&CodeIndex, &NameIndex, &ZipIndex}) {
    ReleaseIndex(*index);
  }
  IndexesOpen = false;
  for (const std::string* name :
       {&CodeIndexName, &NameIndexName, &ZipIndexName}) {
    // An index file that is not there is as good as deleted; one that
    // stays is made anew by the rebuild all the same.
    (void)platform::FileDelete(*name);
  }
  PutInPlace(restored, DataFileName);
  // The old data file has no name any more: nothing of it is written.
  if (DataBaseOpen) ReleaseFile(CustomerFile);
  CustomerFile = restored;
  DataBaseOpen = true;
  return true;
}
