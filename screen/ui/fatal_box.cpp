#include "screen/ui/fatal_box.h"

#include <cstdlib>
#include <string>

#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"

namespace {

constexpr uint8_t kBoxAttr = 0x0F;  // bright white on black
constexpr int kBoxLeft = 5, kBoxRight = 75, kBoxTop = 9, kBoxBottom = 22;

void PutAt(int column, int row, const std::string& text) {
  WriteAt(text, column, row, kBoxAttr);
}

// Text row t of the box, centred.
void PutCentred(int text_row, const std::string& text) {
  // A text of 26 characters starts at column 39 - 13 = 26 and ends at column 51.
  PutAt(39 - static_cast<int>(text.size() / 2), kBoxTop + text_row, text);
}

// A double-line frame filled with blanks of the box's attribute.
void DrawFrame() {
  DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kBoxAttr, kBoxAttr, 1);
}

void DrawErrorBox(const StoreFailure& failure, const std::string& line1) {
  DrawFrame();
  const bool init_error =
      failure.initialising && failure.code == kFailureNoMemory;
  const std::string title = init_error ? "RUV-BASE Initialization Error"
                                       : "Fatal Database Access Error";
  PutAt(39 - static_cast<int>((title.size() + 2) / 2), kBoxTop,
        " " + title + " ");
  PutAt(8, kBoxTop + 2,
        std::to_string(failure.code) +
            (failure.text.empty() ? "" : ": " + failure.text));
  PutCentred(4, line1);
  if (failure.code == kFailureDiskFull)
    PutCentred(6, "Your Disk is probably FULL");
  if (failure.initialising || failure.code == kFailureNoMemory) {
    PutCentred(9, "RUV-BASE requires at least 256K of available memory.");
    PutCentred(10, "Check available memory and restart.");
  } else {
    PutCentred(8, "TO INSURE YOUR DATABASE IS RECOVERED CORRECTLY:");
    PutCentred(9, "delete all database files with the extension .IX?,");
    PutCentred(10, "be sure there is enough disk space,");
    PutCentred(11, "then restart RUVBASE.");
  }
}

// Text row 4: where the report is, or why there is none.
std::string ReportLine(FailureReport report) {
  switch (report) {
    case FailureReport::kWritten:
      return std::string("See ") + kFailureReportName + " for more information";
    case FailureReport::kNotCreated:
      return std::string("Could not create error file ") + kFailureReportName;
    case FailureReport::kNotWritten:
      break;
  }
  return std::string("Could not write error file ") + kFailureReportName;
}

}  // namespace

void InstallFatalBox() { SetStoreFailureHandler(ShowFatalError); }

void ShowFatalError(const StoreFailure& failure) {
  // The files are left as the failure found them (their open marks tell
  // the next start): a hangup here closes nothing.
  const platform::HangupEndsAtOnce failed(kFailureExitStatus);
  platform::Beep(220, 200);
  const FailureReport report = WriteFailureReport(failure);
  DrawErrorBox(failure, ReportLine(report));
  platform::DiscardKeys();
  platform::ReadKey();
  platform::SetCursorAt(0, 23);
  platform::SetTextAttr(7);
  platform::ClearToEndOfRow();
  platform::EndTerminal();
  // A report the file could not take is not lost.
  if (report != FailureReport::kWritten) PrintFailureReport(failure);
  std::exit(kFailureExitStatus);
}
