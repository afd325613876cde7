// The print run on LPT1: the device of platform/files.h, opened at the first
// line and closed at the end of the run.
#include "platform/printer.h"

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace platform {
namespace {

File printer;

}  // namespace

void PrinterSetUp() { internal::SettlePrinterTargets(); }

int PrinterOpen() {
  if (FileIsOpen(printer)) return dos::kOk;
  return FileCreate(printer, "LPT1");
}

int PrinterWriteLine(std::string_view text) {
  if (!FileIsOpen(printer)) {
    int opened = PrinterOpen();
    if (opened != dos::kOk) return opened;
  }
  std::string line(text);
  line += "\r\n";
  return FileWrite(printer, line);
}

int PrinterClose() {
  if (!FileIsOpen(printer)) return dos::kOk;
  return FileClose(printer);
}

void PrinterDiscard() {
  if (FileIsOpen(printer)) internal::DiscardPrinterDevice(printer);
}

bool PrinterIsOpen() { return FileIsOpen(printer); }

}  // namespace platform
