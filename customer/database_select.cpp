/*
 * Lets the user choose the data base and backup locations on a five-field panel, then opens or
 * creates the files there. SelectDataBase loops: it copies the settings into the panel, has the
 * fields edited and checked one by one, and on F10 writes them back and builds the file names from
 * them. The current data base is closed before the backup is probed and the new data file opened,
 * because the old and the new data base share the same global handles. When SelectDataBase
 * returns, a data base is open.
 */
#include "customer/database_select.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/shutdown.h"
#include "config/parameter_file.h"
#include "config/settings.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "customer/path_check.h"
#include "screen/field_editor.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "storage/engine.h"

namespace {

// The columns must leave room for each other: a 20-character label from 2 ends at 21, just before
// the arrow, and a 35-character directory from 27 ends at 61, short of the hint at 64.
constexpr int kValueColumn = 27;
constexpr int kLabelColumn = 2;
constexpr int kArrowColumn = 22;
constexpr int kHintColumn = 64;
constexpr int kDirLen = 35;
constexpr int kNameLen = 8;
constexpr size_t kFileNameLen = 64;
constexpr char kCursorOnFirst = 'X';  // any non-blank FieldKey
constexpr char kNoBackupDrive = 'Z';
constexpr uint8_t kDuplicatesAllowed = 1;
constexpr uint8_t kNoDuplicates = 0;

enum class Kind { kDrive, kDir, kName };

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

// One line of the panel. The member pointer names the string the line edits, so ShowValue,
// CheckField and EditPanel handle any line through panel.*value.
struct PanelField {
  std::string PanelValues::*value;
  Kind kind;
  int row;
  int capacity;
  const char* label;
  const char* hint;
};

// In screen order: field 1 is the first line.
const PanelField kFields[] = {
    {&PanelValues::drive, Kind::kDrive, 8, 1, "Data Base Drive     ",
     "(Ex: C)        "},
    {&PanelValues::dir, Kind::kDir, 10, kDirLen, "Data Base Directory ",
     "(Ex: \\CUSTDAT\\)"},
    {&PanelValues::name, Kind::kName, 12, kNameLen, "Name of Data Base   ",
     "(Ex: BANKCUST)"},
    {&PanelValues::backup_drive, Kind::kDrive, 14, 1, "Bkup Base Drive     ",
     "(Ex: B)        "},
    {&PanelValues::backup_dir, Kind::kDir, 16, kDirLen, "Bkup Base Directory ",
     "(Ex: \\CUSTBK\\)"},
};
// Must equal the number of rows in kFields, since EditPanel wraps around by it. Field numbers
// start at 1, so kNameField is kFields[2].
constexpr int kFieldCount = 5;
constexpr int kNameField = 3;

// Runs at the start of each round, so edits abandoned with Esc are lost, while values committed
// before a failed open come back for correction.
void FillPanelFromSettings() {
  panel.drive = std::string(1, DataBaseDrive);
  panel.dir = DataBaseDir;
  panel.name = DataBaseName;
  panel.backup_drive = std::string(1, BackupDrive);
  panel.backup_dir = BackupDir;
}

void ShowValue(const PanelField& f) {
  const uint8_t modify = Attr(ModifyAttr);
  // Blanks the full width first, or a shorter new value would leave the tail of the old one on
  // screen. A drive is a single character that covers itself.
  if (f.kind != Kind::kDrive) {
    WriteAt(std::string(static_cast<size_t>(f.capacity), ' '), kValueColumn,
            f.row, modify);
  }
  WriteAt(panel.*f.value, kValueColumn, f.row, modify);
}

std::string PositionMessage(std::string_view text, int position) {
  return std::string(text) + IntToText(static_cast<uint32_t>(position), 2, ' ');
}

// Checks (and completes) the value of a field just edited; shows the
// message of a failed check with a beep. True when the field passed.
bool CheckField(const PanelField& f) {
  std::string& value = panel.*f.value;
  std::string message;
  switch (f.kind) {
    case Kind::kDrive:
      // An emptied field, the backup drive included, takes the data base drive last committed, not
      // the one now on the panel.
      if (value.empty()) value = std::string(1, DataBaseDrive);
      if (value[0] < 'A' || value[0] > 'Z') {
        message = "Invalid Drive Specified .. Please Respecify";
      }
      break;
    case Kind::kDir: {
      if (value.empty()) value = "\\";
      if (value[0] != '\\') {
        message = "Dir Must Begin With \"\\\"";
      } else if (const int p = FindBadPathChar(value, 'D'); p != 0) {
        message =
            PositionMessage("Invalid Character Found In Directory..Pos ", p);
      }
      // The closing backslash is added even when a message is already set. \CUSTDAT grows from 8
      // to 9 characters; a value of 35 that ends otherwise cannot grow and is refused.
      if (value.back() != '\\') {
        if (value.size() < static_cast<size_t>(kDirLen)) {
          value += '\\';
        } else if (message.empty()) {
          // A full directory has no room for its closing backslash: the
          // last place must hold it.
          message = PositionMessage(
              "Invalid Character Found In Directory..Pos ", kDirLen);
        }
      }
      break;
    }
    case Kind::kName:
      // An emptied name falls back to the one in the settings; the second test catches the case
      // where that is empty too.
      if (value.empty()) value = DataBaseName;
      if (value.empty()) {
        message = "Data Base File Must be Specified";
      } else if (const int p = FindBadPathChar(value, 'N'); p != 0) {
        message =
            PositionMessage("Invalid Character Found In Data Base..Pos ", p);
      }
      break;
  }
  ShowValue(f);
  if (message.empty()) return true;
  ShowMessage(message, true);
  return false;
}

// Edits the fields from `field` on until F10 (true) or Esc (false).
bool EditPanel(int& field) {
  bool retry = false;
  for (;;) {
    const PanelField& f = kFields[field - 1];
    FieldKey = (f.kind == Kind::kDrive || retry) ? kCursorOnFirst : ' ';
    EditField(panel.*f.value, f.capacity, kValueColumn, f.row, FieldKey, 'U');
    if (FieldKey == kFieldKeyEsc) return false;
    // Every key but Esc goes through the check, so no field can be left with a bad value. F10
    // checks just the current field: the others passed when they were left, or still hold what the
    // settings gave.
    retry = !CheckField(f);
    if (retry) continue;
    switch (FieldKey) {
      case kFieldKeyTab:
      case kFieldKeyEnter:
      case kFieldKeyDown:
        // Steps forward and wraps: 2 % 5 + 1 gives 3, and 5 % 5 + 1 gives 1.
        field = field % kFieldCount + 1;
        break;
      case kFieldKeyShiftTab:
      case kFieldKeyUp:
        field = field == 1 ? kFieldCount : field - 1;
        break;
      case kFieldKeyF10:
        return true;
      default:
        break;
    }
  }
}

std::string FileName(char drive, const std::string& dir,
                     std::string_view extension) {
  std::string name =
      std::string(1, drive) + ":" + dir + DataBaseName + std::string(extension);
  if (name.size() > kFileNameLen) name.resize(kFileNameLen);
  return name;
}

void CommitPanel() {
  // Indexing is valid because the drive strings start with one character and CheckField refills an
  // emptied one.
  DataBaseDrive = panel.drive[0];
  DataBaseDir = panel.dir;
  DataBaseName = panel.name;
  BackupDrive = panel.backup_drive[0];
  BackupDir = panel.backup_dir;
  // Forgets the previous probe; otherwise BackupRecordsInUse would go on counting the records of
  // an earlier backup file.
  BackupSelected = false;
  DataFileName = FileName(DataBaseDrive, DataBaseDir, ".DAT");
  CodeIndexName = FileName(DataBaseDrive, DataBaseDir, ".IXC");
  NameIndexName = FileName(DataBaseDrive, DataBaseDir, ".IXN");
  ZipIndexName = FileName(DataBaseDrive, DataBaseDir, ".IXZ");
  BackupFileName = FileName(BackupDrive, BackupDir, ".BAK");
}

void CloseCurrentDataBase() {
  // Read beforehand, because CloseDataBase clears the flag.
  const bool was_open = DataBaseOpen;
  CloseDataBase();
  if (was_open) ShowStatusLine(0);
}

// Reads keys until Enter or Esc and returns which.
char ReadEnterOrEsc() {
  for (;;) {
    char key = ' ';
    ReadMenuKey(key, 'N');
    ClearMessage();
    if (key == kFieldKeyEnter || key == kFieldKeyEsc) return key;
    ShowInvalidKey();
  }
}

void DrawMessageBox(int left, int top, int right, int bottom) {
  ClearRows(4, 21);
  DrawBox(left, top, right, bottom, Attr(BoxOutlineAttr), 0, 1);
}

// Opens the backup file, or creates it, and closes it again; its handle
// keeps the counts for the not-found prompt. False when neither worked and
// the user chose to respecify.
bool ProbeBackup() {
  // Drive Z passes the panel's check but means no backup. BackupSelected stays false, so a missing
  // data file then leads to the create prompt.
  if (BackupDrive == kNoBackupDrive) return true;
  OpenFile(BackupFile, BackupFileName, CustRecLen);
  if (!EngineOk) MakeFile(BackupFile, BackupFileName, CustRecLen);
  if (EngineOk) {
    BackupSelected = true;
    CloseFile(BackupFile);
    return true;
  }
  DrawMessageBox(5, 11, 75, 13);
  WriteCentered("*** Unable To Create Bkup File: " + BackupFileName + " ***",
                12, Attr(ErrorMessageAttr));
  ShowKeyLegend("\"ENTER\"-RESPECIFY   \"Esc\"-BYPASS BKUP CREATE", 21);
  if (ReadEnterOrEsc() == kFieldKeyEnter) return false;
  // The message box cleared the panel's rows, so the panel is drawn again before the opening goes
  // on without a backup.
  PaintDataBasePanel();
  return true;
}

// Opens the three indexes in turn; when one fails, closes those opened
// before it and answers false.
bool OpenIndexFiles() {
  // EngineOk reflects the latest engine call, so it is tested after each open, before the next
  // call can overwrite it.
  OpenIndex(CodeIndex, CodeIndexName, CodeKeyLen, kNoDuplicates);
  if (!EngineOk) return false;
  OpenIndex(NameIndex, NameIndexName, NameKeyLen, kDuplicatesAllowed);
  if (!EngineOk) {
    CloseIndex(CodeIndex);
    return false;
  }
  OpenIndex(ZipIndex, ZipIndexName, ZipKeyLen, kDuplicatesAllowed);
  if (!EngineOk) {
    CloseIndex(CodeIndex);
    CloseIndex(NameIndex);
    return false;
  }
  return true;
}

// Makes the data file and the three indexes; when one fails, closes those
// made before it and answers false.
bool CreateDataBaseFiles() {
  MakeFile(CustomerFile, DataFileName, CustRecLen);
  if (!EngineOk) return false;
  MakeIndex(CodeIndex, CodeIndexName, CodeKeyLen, kNoDuplicates);
  if (EngineOk) {
    MakeIndex(NameIndex, NameIndexName, NameKeyLen, kDuplicatesAllowed);
    if (EngineOk) {
      MakeIndex(ZipIndex, ZipIndexName, ZipKeyLen, kDuplicatesAllowed);
      if (EngineOk) return true;
      // A failure falls outwards through the closes: if the zip index fails, the name index, the
      // code index and the data file are closed in that order.
      CloseIndex(NameIndex);
    }
    CloseIndex(CodeIndex);
  }
  CloseFile(CustomerFile);
  return false;
}

// The data base is open: say so, set the state, remember the locations.
void FinishOpen(std::string_view stars) {
  ShowMessage(std::string(stars) + "Data Base " + DataBaseName +
                  " Successfully Opened ***",
              false);
  // CloseDataBaseFiles goes by these two flags, so they may be set only once the data file and all
  // three indexes are open.
  IndexesOpen = true;
  OpenDataBaseName = DataBaseName;
  DataBaseOpen = true;
  ShowStatusLine(1);
  if (ParameterFileExists()) SaveParameters('N');
}

void ShowNotFoundBox(bool backup_found) {
  const std::string not_found = "*** File: " + DataFileName + " Not Found ***";
  const uint8_t error = Attr(ErrorMessageAttr);
  // The flag picks the legend, and SelectDataBase uses the same flag to decide what Enter does;
  // the two must agree.
  if (backup_found) {
    DrawMessageBox(10, 10, 70, 14);
    WriteCentered(not_found, 11, error);
    WriteCentered("*** Backup Data Base WAS Found ***", 13, error);
    ShowKeyLegend("\"ENTER\"-RESTORE   \"Esc\"-RESPECIFY", 21);
  } else {
    DrawMessageBox(10, 11, 70, 13);
    WriteCentered(not_found, 12, error);
    ShowKeyLegend("\"ENTER\"-CREATE   \"Esc\"-RESPECIFY", 21);
  }
}

void ShowCreationFailed() {
  const uint8_t error = Attr(ErrorMessageAttr);
  DrawMessageBox(10, 10, 70, 14);
  WriteCentered("*** File Creation Failed ***", 11, error);
  WriteCentered("Check Drive, Directory, And Available Space", 13, error);
  ShowKeyLegend("ANY KEY to RESPECIFY", 21);
  WaitForKey();
}

}  // namespace

// Draws from the panel copies, not from the settings, so FillPanelFromSettings must have run
// before the first call.
void PaintDataBasePanel() {
  ClearRows(4, 21);
  ShowClock();
  ShowHeading(" DATA BASE Entry Panel ", 4, Attr(HeaderAttr));
  for (const PanelField& f : kFields) {
    WriteAt(f.label, kLabelColumn, f.row, Attr(DisplayLowAttr));
    WriteAt(PromptArrow, kArrowColumn, f.row, Attr(ArrowAttr));
    ShowValue(f);
    WriteAt(f.hint, kHintColumn, f.row, Attr(DisplayLowAttr));
  }
  ShowKeyLegend("\"F10\"-ENTER   \"Esc\"-ABORT", 21);
}

void SelectDataBase() {
  int field = kNameField;
  for (;;) {
    FillPanelFromSettings();
    PaintDataBasePanel();
    // Setting the flag here keeps the notice from coming back on later rounds of the loop.
    if (!ParamsLoaded) {
      ShowMessage("Parameter File Not Found .. Defaults Used", false);
      ParamsLoaded = true;
    }
    if (!EditPanel(field)) {
      // Esc returns to the caller only while a data base is open. After a failed attempt the old
      // one is already closed, so Esc then leads to Shutdown.
      if (DataBaseOpen) return;
      Shutdown();
    }

    CommitPanel();
    CloseCurrentDataBase();
    if (!ProbeBackup()) continue;

    OpenFile(CustomerFile, DataFileName, CustRecLen);
    if (EngineOk) {
      // If this fails, the data file has to be closed here: DataBaseOpen is still false, so
      // CloseDataBaseFiles would pass over it.
      if (OpenIndexFiles()) {
        FinishOpen("*** ");
        return;
      }
      // An index file is missing or unreadable: the data base stays closed.
      CloseFile(CustomerFile);
      ShowMessage("** Warning ** No Data Base Open", true);
      continue;
    }

    // Works on the closed backup file, whose handle keeps its counts. A backup just created by the
    // probe holds no records and so counts as not found.
    const bool backup_found = BackupRecordsInUse() > 0;
    ShowNotFoundBox(backup_found);
    if (ReadEnterOrEsc() == kFieldKeyEnter) {
      if (backup_found) {
        // Restoring from the backup is not offered here yet: it fails.
        ShowMessage("ERROR Restoring Data Base", true);
      } else if (CreateDataBaseFiles()) {
        FinishOpen("***  ");
        return;
      } else {
        ShowCreationFailed();
      }
    }
    ShowMessage("** Warning ** No Data Base Open", true);
  }
}
