#include "output/panels/export_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "customer/panels/location_panel.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_state.h"
#include "output/panels/esc_poll.h"
#include "output/state/output_run.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

std::string ExportFileName;

namespace {

constexpr size_t kExportNameLen = 60;
constexpr size_t kPanelTextLen = 80;
constexpr char kEnterKey = 13;
constexpr char kEscKey = 27;
constexpr int kNameField = 3;

platform::File export_file;

// Lines not yet sent to the file: written 64 KB at a time, and at the end
// of the run.
constexpr size_t kExportBuffer = 64 * 1024;
std::string pending;

// Sends the lines held back to the file. False when the write failed
// (write_failed tells a fault answered with abort from the others).
bool FlushExport(bool& write_failed) {
  if (pending.empty()) return true;
  IoOk = true;
  IoStep(platform::FileWrite(export_file, pending));
  pending.clear();
  if (IoOk) return true;
  write_failed = LastIoResult < platform::dos::kDeviceFaultBase;
  return false;
}

// The values being edited on the panel.
struct PanelValues {
  std::string drive;
  std::string dir;
  std::string name;
};
PanelValues panel;

const LocationField kFields[] = {
    {&panel.drive, LocationKind::kDrive, 8, 1, "Drive For File      ",
     "(Ex: C)        "},
    {&panel.dir, LocationKind::kDir, 10, kMaxDirLength, "Directory For File  ",
     "(Ex: \\CUSTDAT\\)"},
    {&panel.name, LocationKind::kName, 12, kMaxNameLength,
     "Name of Data Base   ", "(Ex: BANKCUST)"},
};

const LocationPanel kPanel = {kFields, "File Must be Specified",
                              "Invalid Character Found In File Name..Pos "};

// The twelve fields of a customer, in the order of the file.
std::array<const std::string*, 12> ExportFields(const CustomerRecord& r) {
  return {&r.CustCode, &r.Date,      &r.LastName,  &r.FirstName,
          &r.Company,  &r.Street,    &r.CityState, &r.Zip,
          &r.BusPhone, &r.HomePhone, &r.Comments,  &r.Attn};
}

// Creates the file empty (a FIFO or a device is written in place); on
// success remembers the location in the parameter file (when there is
// one). IoOk tells whether the file is open.
void CreateExportFile() {
  IoOk = true;
  if (!IoStep(platform::FileCreateOutput(export_file, ExportFileName))) return;
  if (ParameterFileExists()) SaveParameters(ParameterGroups::kNone);
  // The file is open whatever became of the parameter file.
  IoOk = true;
}

// The box of the export's own panels with three centred texts.
void ShowExportBox(std::string_view first, std::string_view second,
                   std::string_view third, uint16_t role) {
  ShowWorkBox(10, 8, 70, 16);
  WriteCentered(first, 10, Attr(role));
  WriteCentered(second, 12, Attr(role));
  WriteCentered(third, 14, Attr(role));
}

void ShowFileBox(std::string_view first, std::string_view third,
                 uint16_t role) {
  ShowExportBox(first, ExportFileName, third, role);
}

// The walk over the chosen index. False when it stopped early: Esc, or a
// write that failed (write_failed tells the fault answered with abort from
// the others).
bool WriteCustomers(bool& write_failed) {
  write_failed = false;
  pending.clear();
  StartWalk();
  int32_t exported = 0;
  for (;;) {
    const RunStep step = NextRunStep();
    // What was written before Esc (or a damaged index) stays in the file.
    if (step == RunStep::kStopped) {
      FlushExport(write_failed);
      return false;
    }
    if (step == RunStep::kEnd) return FlushExport(write_failed);
    for (const std::string* field : ExportFields(CustRec)) ExportLine(*field);
    if (pending.size() >= kExportBuffer && !FlushExport(write_failed)) {
      return false;
    }
    ++exported;
    ShowStatusLine(exported);
  }
}

}  // namespace

void PaintExportPanel() {
  ClearRows(4, 21);
  ShowClock();
  ShowHeading(" NU-FORMS File Entry Panel ", 4, Attr(HeaderAttr));
  PaintLocationFields(kPanel);
  WriteAt("NOTE: An extension of \".NUF\" will automatically be added", 2, 14,
          Attr(DisplayLowAttr));
  ShowKeyLegend("\"F10\"-ENTER   \"Esc\"-ABORT", 21);
}

void EnterExportFile() {
  int field = kNameField;
  for (;;) {
    IoOk = true;
    panel.drive = std::string(1, ExportDrive);
    panel.dir = ExportDir;
    panel.name = ExportName;
    PaintExportPanel();
    if (!EditLocationFields(kPanel, field)) {
      IoOk = false;
      return;
    }
    ExportDrive = panel.drive[0];
    ExportDir = panel.dir;
    ExportName = panel.name;
    std::string name(1, ExportDrive);
    name += ":";
    name += ExportDir;
    name += ExportName;
    name += ".NUF";
    ExportFileName = CutText(name, kExportNameLen);
    if (!platform::FileExists(ExportFileName)) {
      CreateExportFile();
      return;
    }
    ShowWorkBox(20, 11, 60, 13);
    ShowClock();
    WriteCentered("Selected File Already Exists", 12, Attr(DisplayHighAttr));
    ShowKeyLegend("\"ENTER\"-REPLACE FILE   \"Esc\"-RESPECIFY", 21);
    if (ReadEnterOrEsc() == kEnterKey) {
      CreateExportFile();
      return;
    }
  }
}

void ExportLine(std::string_view text) {
  IoOk = true;
  ClearMessage();
  pending += text;
  pending += "\r\n";
}

void ExportList() {
  for (;;) {
    EnterExportFile();
    if (FieldKey == kEscKey) return;
    if (IoOk) break;
    ShowFileBox(
        "Error Creating File:", "Check Drive, Directory, and Available Space",
        ErrorMessageAttr);
    ShowKeyLegend("\"Enter\" To RESPECIFY or \"ESC\" To ABORT", 21);
    if (ReadEnterOrEsc() == kEscKey) return;
  }

  ShowExportBox(
      CutText("Data Base " + DataBaseName + " Is Being Written To File:",
              kPanelTextLen),
      ExportFileName, "Sorted By " + std::string(SortCaption()),
      DisplayLowAttr);
  ShowKeyLegend("\"Esc\" To ABORT", 21);
  bool write_failed = false;
  const bool complete = WriteCustomers(write_failed);
  EndWalk();
  const int closed = platform::FileClose(export_file);
  if (WalkFoundDamage()) {
    ShowIndexDamaged();
    return;
  }
  if (!complete && !write_failed) return;
  if (complete) IoStep(closed);

  ClearRows(4, 21);
  if (write_failed || !IoOk || LastIoResult != 0) {
    ShowFileBox(
        "Error Closing File:", "Check Drive, Directory, and Available Space",
        ErrorMessageAttr);
    ShowKeyLegend("\"Any Key\" To CONTINUE", 21);
    WaitForKey();
    return;
  }
  ShowFileBox("NU-FORMS File:", "Successfully Created", DisplayLowAttr);
  ShowKeyLegend("\"Any Key\" To CONTINUE", 21);
  ClearMessage();
  WaitForKey();
  ClearRows(4, 21);
}
