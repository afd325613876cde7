#include "customer/panels/database_select.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "customer/panels/location_panel.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "platform/io_status.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"
#include "utility/panels/backup_panels.h"
#include "utility/panels/rebuild_panel.h"

namespace {

constexpr int kDirLen = 35;
constexpr int kNameLen = 8;
constexpr size_t kFileNameLen = 64;

// The panel edits these copies of the five location settings; they reach
// the settings only when the user presses F10.
struct PanelValues {
  std::string drive;
  std::string dir;
  std::string name;
  std::string backup_drive;
  std::string backup_dir;
};
PanelValues panel;

// In screen order: field 1 is the first line.
const LocationField kFields[] = {
    {&panel.drive, LocationKind::kDrive, 8, 1, "Data Base Drive     ",
     "(Ex: C)        "},
    {&panel.dir, LocationKind::kDir, 10, kDirLen, "Data Base Directory ",
     "(Ex: \\CUSTDAT\\)"},
    {&panel.name, LocationKind::kName, 12, kNameLen, "Name of Data Base   ",
     "(Ex: BANKCUST)"},
    {&panel.backup_drive, LocationKind::kDrive, 14, 1, "Bkup Base Drive     ",
     "(Ex: B)        "},
    {&panel.backup_dir, LocationKind::kDir, 16, kDirLen, "Bkup Base Directory ",
     "(Ex: \\CUSTBK\\)"},
};
constexpr int kNameField = 3;

const LocationPanel kPanel = {kFields, "Data Base File Must be Specified",
                              "Invalid Character Found In Data Base..Pos "};

void FillPanelFromSettings() {
  panel.drive = std::string(1, DataBaseDrive);
  panel.dir = DataBaseDir;
  panel.name = DataBaseName;
  panel.backup_drive = std::string(1, BackupDrive);
  panel.backup_dir = BackupDir;
}

std::string FileName(char drive, const std::string& dir,
                     std::string_view extension) {
  std::string name =
      std::string(1, drive) + ":" + dir + DataBaseName + std::string(extension);
  if (name.size() > kFileNameLen) name.resize(kFileNameLen);
  return name;
}

void CommitPanel() {
  DataBaseDrive = panel.drive[0];
  DataBaseDir = panel.dir;
  DataBaseName = panel.name;
  BackupDrive = panel.backup_drive[0];
  BackupDir = panel.backup_dir;
  BackupSelected = false;
  DataFileName = FileName(DataBaseDrive, DataBaseDir, ".DAT");
  CodeIndexName = FileName(DataBaseDrive, DataBaseDir, ".IXC");
  NameIndexName = FileName(DataBaseDrive, DataBaseDir, ".IXN");
  ZipIndexName = FileName(DataBaseDrive, DataBaseDir, ".IXZ");
  BackupFileName = FileName(BackupDrive, BackupDir, ".BAK");
}

void CloseCurrentDataBase() {
  const bool was_open = DataBaseOpen;
  Customers().Close();
  if (was_open) ShowStatusLine(0);
}

// A box with two lines and "ANY KEY to RESPECIFY", waiting for the key.
void ShowFailureBox(const std::string& line1, const std::string& line2) {
  const uint8_t error = Attr(ErrorMessageAttr);
  ShowWorkBox(10, 10, 70, 14);
  WriteCentered(line1, 11, error);
  WriteCentered(line2, 13, error);
  ShowKeyLegend("ANY KEY to RESPECIFY", 21);
  WaitForKey();
}

// Another running copy of the program holds the file.
void ShowInUse(const std::string& name) {
  ShowFailureBox("*** File: " + name + " Is In Use ***",
                 "Another Copy Of RUV-BASE Has This Data Base Open");
}

// The file exists (or may: a fault answered with abort) but the platform
// refused to open it: nothing is created over it.
void ShowCannotOpen(const std::string& name) {
  ShowFailureBox("*** File: " + name + " Cannot Be Opened ***",
                 "Nothing Was Created Or Changed");
}

// The file exists (or may: a fault answered with abort) but could not be
// opened: the box that says why (held by another copy, refused by the
// platform).
void ShowRefusal(const std::string& name, bool in_use) {
  if (in_use) {
    ShowInUse(name);
  } else {
    ShowCannotOpen(name);
  }
}

// Tests the files before anything touches them: shows the box and answers
// false when one of them is no regular file (a FIFO, a device, a
// directory), or another copy of the program holds the data file or the
// backup file.
bool DataBaseFree() {
  const FilesCheck check =
      Customers().CheckFiles(BackupDrive != kNoBackupDrive);
  if (check.refusal == FilesRefusal::kNone) return true;
  ShowRefusal(check.file_name, check.refusal == FilesRefusal::kInUse);
  return false;
}

// Opens the backup file, or creates it when there is none, and closes it
// again; the store keeps its count for the not-found prompt. False when
// the user is to respecify: the file exists but cannot be opened, or it
// could not be created and the user chose so.
bool ProbeBackup() {
  if (BackupDrive == kNoBackupDrive) return true;
  const BackupProbe probe = Customers().ProbeBackup();
  if (probe == BackupProbe::kSelected) return true;
  if (probe != BackupProbe::kNotCreated) {
    ShowRefusal(BackupFileName, probe == BackupProbe::kInUse);
    ShowMessage("** Warning ** No Data Base Open", true);
    return false;
  }
  ShowWorkBox(5, 11, 75, 13);
  WriteCentered("*** Unable To Create Bkup File: " + BackupFileName + " ***",
                12, Attr(ErrorMessageAttr));
  ShowKeyLegend("\"ENTER\"-RESPECIFY   \"Esc\"-BYPASS BKUP CREATE", 21);
  if (ReadEnterOrEsc() == kFieldKeyEnter) return false;
  PaintDataBasePanel();
  return true;
}

// The data base is open: say so, set the state, remember the locations.
void FinishOpen(std::string_view stars) {
  ShowMessage(std::string(stars) + "Data Base " + DataBaseName +
                  " Successfully Opened ***",
              false);
  Customers().CompleteOpen(DataBaseName);
  ShowStatusLine(1);
  if (ParameterFileExists()) SaveParameters(ParameterGroups::kNone);
  const std::string damaged = Customers().TakeDamagedBackupName();
  if (!damaged.empty()) {
    const std::string name = damaged.substr(damaged.find_last_of("\\:") + 1);
    ShowMessage("Damaged Backup File Kept As " + name, true);
  }
}

void ShowNotFoundBox(bool backup_found) {
  const std::string not_found = "*** File: " + DataFileName + " Not Found ***";
  const uint8_t error = Attr(ErrorMessageAttr);
  if (backup_found) {
    ShowWorkBox(10, 10, 70, 14);
    WriteCentered(not_found, 11, error);
    WriteCentered("*** Backup Data Base WAS Found ***", 13, error);
    ShowKeyLegend("\"ENTER\"-RESTORE   \"Esc\"-RESPECIFY", 21);
  } else {
    ShowWorkBox(10, 11, 70, 13);
    WriteCentered(not_found, 12, error);
    ShowKeyLegend("\"ENTER\"-CREATE   \"Esc\"-RESPECIFY", 21);
  }
}

void ShowCreationFailed() {
  ShowFailureBox("*** File Creation Failed ***",
                 "Check Drive, Directory, And Available Space");
}

}  // namespace

void PaintDataBasePanel() {
  ClearRows(4, 21);
  ShowClock();
  ShowHeading(" DATA BASE Entry Panel ", 4, Attr(HeaderAttr));
  PaintLocationFields(kPanel);
  ShowKeyLegend("\"F10\"-ENTER   \"Esc\"-ABORT", 21);
}

void SelectDataBase() {
  int field = kNameField;
  for (;;) {
    FillPanelFromSettings();
    PaintDataBasePanel();
    if (!ParamsLoaded) {
      ShowMessage("Parameter File Not Found .. Defaults Used", false);
      ParamsLoaded = true;
    }
    if (!EditLocationFields(kPanel, field)) {
      if (DataBaseOpen) return;
      EndProgram();
    }

    CommitPanel();
    CloseCurrentDataBase();
    if (!DataBaseFree()) {
      ShowMessage("** Warning ** No Data Base Open", true);
      continue;
    }
    Customers().RemoveLeftovers(BackupDrive != kNoBackupDrive);
    if (!ProbeBackup()) continue;

    const DataFileOutcome data = Customers().OpenDataFile(false);
    if (DataFileOpened(data)) {
      // An index file that is missing, cannot be opened or cannot be
      // believed is made anew; a rebuild that cannot create the files ends
      // the program.
      if (!OpenIndexesShowingCheck()) RebuildIndexes();
      FinishOpen("*** ");
      return;
    }

    // A data file that exists is never offered for creation or restore.
    if (data != DataFileOutcome::kNoFile) {
      ShowRefusal(DataFileName, data == DataFileOutcome::kInUse);
      ShowMessage("** Warning ** No Data Base Open", true);
      continue;
    }
    const bool backup_found = Customers().BackupCount() > 0;
    ShowNotFoundBox(backup_found);
    if (ReadEnterOrEsc() == kFieldKeyEnter) {
      if (backup_found) {
        VerifyRestore();
        if (IoOk) {
          FinishOpen("***  ");
          return;
        }
        ShowMessage("ERROR Restoring Data Base", true);
      } else if (Customers().Create() == CreateOutcome::kCreated) {
        FinishOpen("***  ");
        return;
      } else {
        ShowCreationFailed();
      }
    }
    ShowMessage("** Warning ** No Data Base Open", true);
  }
}
