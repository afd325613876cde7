/*
 * Puts the backup and restore of the customer store on the screen: the store does the work, and
 * the panels show progress, failure and success. A restore starts in VerifyRestore, which opens
 * the backup, paints what its last record tells and waits for Enter or Esc. IoOk carries the
 * outcome from RestoreDataBase to VerifyRestore, where it decides whether the indexes are rebuilt,
 * and on to the caller.
 */
#include "utility/panels/backup_panels.h"

#include <string>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/customer_store.h"
#include "platform/io_status.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "utility/panels/rebuild_panel.h"
#include "utility/panels/work_box.h"
#include "utility/state/backup_restore.h"

namespace {

constexpr char kEnterKey = 13;
constexpr char kEscKey = 27;

// A count in five columns, blank-filled (a wider one in full).
std::string CountText(int32_t count) {
  return IntToText(NotNegative(count), 5, ' ');
}

// Paints the VERIFY panel for a backup of n records in use whose last one
// is last.
void PaintVerifyPanel(int32_t n, const CustomerRecord& last) {
  const bool trailer = IsBackupTrailer(last);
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
    WriteAt(last.Company, 42, 11, high);
    WriteAt("Number Of Used Records: ", 18, 13, low);
    // The trailer is itself a record in use, so it is taken off: 101 records in use are shown as
    // 100. Without a trailer, the warning below shows n as it is.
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

void BackupDataBase() {
  // A backup does not count as writing, so a data base open read-only can still be backed up.
  if (UtilityRefused(false)) return;
  ShowProgressBox(10, 70,
                  "Backup Of Data Base " + DataBaseName + " In Progress");
  WorkStatusLine status;
  const bool backed_up =
      Customers().Backup([&status](int32_t n) { status.Show(n); });
  status.Finish();
  if (!backed_up) {
    ShowFailureBox(10, 70, "Unable to Create Backup Files",
                   "Check Drive, Directory, And Available Space");
    return;
  }
  ShowMessage("*** Data Base Was Successfully Backed Up ***", false);
}

// Asks neither UtilityRefused nor the user: VerifyRestore has done both, and opened the backup,
// before it calls this.
void RestoreDataBase() {
  ShowProgressBox(10, 70,
                  "Restore of Data Base " + DataBaseName + " In Progress");
  if (!Customers().Restore(ShowStatusLine)) {
    // Set before the failure box waits for its key; VerifyRestore then skips the rebuild.
    IoOk = false;
    ShowFailureBox(15, 65, "Unable to Create Data Base Files",
                   "Check to Make Sure Space Is Available");
    return;
  }
  ShowMessage("*** Data Base Was Successfully Restored ***", false);
  ShowStatusLine(1);
  // Set explicitly, because IoOk can still be false from something earlier and VerifyRestore would
  // then leave out the rebuild.
  IoOk = true;
}

void VerifyRestore() {
  if (UtilityRefused(true)) {
    IoOk = false;
    return;
  }
  const BackupContents backup = Customers().OpenBackup();
  if (!backup.opened) {
    ShowMessage("*** Backup Data Base Is Not Available ***", true);
    IoOk = false;
    return;
  }
  PaintVerifyPanel(backup.records_in_use, backup.last);

  for (;;) {
    char key = ' ';
    ReadMenuKey(key, MenuKeyMode::kNoReturn);
    // Esc leaves IoOk false just as a refusal, a missing backup or a failed restore does, so the
    // caller cannot tell these apart by IoOk.
    if (key == kEscKey) {
      MenuKey = ' ';
      IoOk = false;
      return;
    }
    if (key == kEnterKey) {
      RestoreDataBase();
      // The indexes are built from the restored data file, so this must follow a successful
      // restore.
      if (IoOk) RebuildIndexes();
      return;
    }
    ShowInvalidKey();
  }
}
