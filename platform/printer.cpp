// The print run on LPT1: the device of platform/files.h, opened at the first
// line and closed at the end of the run. The lines of a run that goes to a
// file or a command's spool file are gathered and written 64 KB at a time;
// a device (a character device, a FIFO) gets each line as it comes, so that
// its faults come inside the line's write.
#include "platform/printer.h"

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace platform {

namespace internal {
File print_run;
}  // namespace internal

namespace {

constexpr size_t kRunBuffer = 64 * 1024;

using internal::print_run;
bool buffered = false;
// The lines not yet written.
std::string pending;
// A failure of a write made before a wait for the user, given to the run
// at its next line or at its end.
int deferred_result = dos::kOk;

// Writes the pending lines; on failure they are dropped (the run has
// failed). They leave pending before the write, so that a fault box inside
// it (which flushes the printer before it waits) finds nothing to write
// again, while a retry there writes the rest of them.
int Flush() {
  if (pending.empty()) return dos::kOk;
  std::string lines;
  lines.swap(pending);
  return FileWrite(print_run, lines);
}

// The run's result so far, cleared once given.
int TakeDeferredResult() {
  const int result = deferred_result;
  deferred_result = dos::kOk;
  return result;
}

}  // namespace

void PrinterSetUp() { internal::SettlePrinterTargets(); }

int PrinterOpen() {
  if (FileIsOpen(print_run)) return dos::kOk;
  pending.clear();
  deferred_result = dos::kOk;
  const int opened = FileCreate(print_run, "LPT1");
  buffered = opened == dos::kOk && internal::PrinterTakesBlocks(print_run);
  return opened;
}

int PrinterWriteLine(std::string_view text) {
  if (!FileIsOpen(print_run)) {
    int opened = PrinterOpen();
    if (opened != dos::kOk) return opened;
  }
  const int deferred = TakeDeferredResult();
  if (deferred != dos::kOk) return deferred;
  pending += text;
  pending += "\r\n";
  if (buffered && pending.size() < kRunBuffer) return dos::kOk;
  return Flush();
}

int PrinterClose() {
  if (!FileIsOpen(print_run)) return dos::kOk;
  int result = TakeDeferredResult();
  if (result == dos::kOk) result = Flush();
  if (result != dos::kOk) {
    // An incomplete job is never handed to a command.
    internal::DiscardPrinterDevice(print_run);
    return result;
  }
  return FileClose(print_run);
}

void PrinterDiscard() {
  if (!FileIsOpen(print_run)) return;
  // A file keeps what the run gave it; a command's job goes whole.
  if (print_run.spooled) pending.clear();
  (void)Flush();
  deferred_result = dos::kOk;
  internal::DiscardPrinterDevice(print_run);
}

namespace internal {

void FlushPrinterBeforeWait() {
  if (!FileIsOpen(print_run) || deferred_result != dos::kOk) return;
  deferred_result = Flush();
}

}  // namespace internal

}  // namespace platform
