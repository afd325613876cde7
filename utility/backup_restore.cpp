#include "utility/backup_restore.h"

#include <string>

#include "app/app_state.h"
#include "config/settings.h"
#include "customer/database_state.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "utility/index_rebuild.h"
#include "utility/work_box.h"

namespace {

constexpr char kEnterKey = 13;
constexpr char kEscKey = 27;

// A count in five columns, blank-filled (a wider one in full).
std::string CountText(int32_t count) {
  return IntToText(static_cast<uint32_t>(count < 0 ? 0 : count), 5, ' ');
}

// Paints the VERIFY panel for a backup of n records in use whose last one
// is in CustRec.
void PaintVerifyPanel(int32_t n) {
  const bool trailer = IsBackupTrailer(CustRec);
  if (trailer) {
    ShowWorkBox(10, 10, 70, 14);
  } else {
    ShowWorkBox(10, 9, 70, 15);
  }
  ShowHeading(" Restore Data Base VERIFY Panel ", 4, Attr(HeaderAttr));
  ShowKeyLegend("\"Enter\"-CONTINUE WITH RESTORE   \"Esc\"-DO NOT RESTORE", 21);
  if (trailer) {
    const uint8_t low = Attr(DisplayLowAttr);
    const uint8_t high = Attr(DisplayHighAttr);
    WriteAt("Date Of Last Backup   : ", 18, 11, low);
    WriteAt(CustRec.Company, 42, 11, high);
    WriteAt("Number Of Used Records: ", 18, 13, low);
    WriteAt(CountText(n - 1), 42, 13, high);
    return;
  }
  const uint8_t error = Attr(ErrorMessageAttr);
  WriteCentered("Info About Backup Data Base Not Available", 10, error);
  WriteCentered(" *** WARNING ***  Backup Data Base Could Be Bad", 12, error);
  WriteCentered("Used Records In Backup Data Base : " + CountText(n), 14,
                error);
}

}  // namespace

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
    platform::FileDelete(*name);
  }
  PutInPlace(restored, DataFileName);
  // The old data file has no name any more: nothing of it is written.
  if (DataBaseOpen) ReleaseFile(CustomerFile);
  CustomerFile = restored;
  DataBaseOpen = true;
  return true;
}

void BackupDataBase() {
  ShowProgressBox(10, 70,
                  "Backup Of Data Base " + DataBaseName + " In Progress");
  if (!WriteBackup(ShowStatusLine)) {
    ShowFailureBox(10, 70, "Unable to Create Backup Files",
                   "Check Drive, Directory, And Available Space");
    return;
  }
  ShowMessage("*** Data Base Was Successfully Backed Up ***", false);
}

void RestoreDataBase() {
  ShowProgressBox(10, 70,
                  "Restore of Data Base " + DataBaseName + " In Progress");
  if (!RestoreFromBackup(ShowStatusLine)) {
    IoOk = false;
    ShowFailureBox(15, 65, "Unable to Create Data Base Files",
                   "Check to Make Sure Space Is Available");
    return;
  }
  ShowMessage("*** Data Base Was Successfully Restored ***", false);
  ShowStatusLine(1);
  IoOk = true;
}

void VerifyRestore() {
  if (BackupOpen) {
    CloseFile(BackupFile);
    BackupOpen = false;
  }
  OpenFile(BackupFile, BackupFileName, CustRecLen);
  if (!EngineOk) {
    ShowMessage("*** Backup Data Base Is Not Available ***", true);
    IoOk = false;
    return;
  }
  BackupOpen = true;
  RepairCustomerFile(BackupFile);
  // The last record of a backup made by this program is its trailer.
  const int32_t n = LiveRecs(BackupFile);
  if (n > 0 && n < RecSlots(BackupFile)) {
    GetCustRec(BackupFile, n);
  } else {
    CustRec = CustomerRecord{};
  }
  PaintVerifyPanel(n);

  for (;;) {
    char key = ' ';
    ReadMenuKey(key, 'N');
    if (key == kEscKey) {
      MenuKey = ' ';
      IoOk = false;
      return;
    }
    if (key == kEnterKey) {
      RestoreDataBase();
      if (IoOk) RebuildIndexes();
      return;
    }
    ShowInvalidKey();
  }
}
