// Inside the platform layer only: what a DOS name names, and the printer
// devices behind LPT1 and LPT2. Nothing above platform/ includes this.
//
// Modules, from the bottom: drives.cpp (the start directory, drive mapping
// and name resolution), files_devices.cpp (the printer devices), files.cpp
// (the file operations of platform/files.h), printer.cpp (the print run).
#pragma once

#include <spawn.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform::internal {

// An ASCII letter in upper case; other bytes as they are. DOS names and
// device names are compared by it.
inline char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// What a DOS name names: a disk file (or directory) on a drive, or one of
// the printers.
struct Target {
  bool is_printer = false;
  int printer = 0;        // 1 for LPT1 (and PRN), 2 for LPT2
  char drive = 'C';       // the drive letter, upper case
  std::string host_path;  // disk only: the host path
  std::string real_root;  // disk only: the drive's directory, resolved
  std::string real_path;  // disk only: host_path resolved (inside real_root)
};

// Resolves name. A mapped drive whose directory is missing is a device fault
// "not ready" on that drive, retried while the handler says so. Returns 0,
// 3 (path not found: unmapped drive, a missing or non-directory directory
// component, an empty component inside the name, ".", "..", NUL bytes) or
// 152 (the fault answered with fail). A name that ends in a separator names
// its last directory. With report_faults false a drive that is not ready
// gives 152 at once, without the fault handler.
int Resolve(std::string_view name, Target& target, bool report_faults = true);

// The host directory of a drive letter (upper case): the start directory
// for C, else what RUVBASE_DRIVE_<letter> names (relative to the start
// directory unless absolute). False when the letter is no drive (not
// mapped; Z is never a drive unless mapped).
bool DriveRoot(char drive, std::string& root);

// The printer number (1 or 2) that name names as a device, or 0. A device
// name is LPT1, LPT2 or PRN in any case, in any directory, with or without
// an extension or a trailing colon.
int PrinterDeviceNumber(std::string_view name);

// "B:" for drive B.
std::string DriveDevice(char drive);

// The host error (an errno value) that a test has injected into this
// operation on this DOS name (platform/testing/fault_injection.h), or 0. The
// probe stays empty unless a test injects errors.
using ErrorProbe = int (*)(FileOperation operation, std::string_view name);
extern ErrorProbe injected_error_probe;
inline int InjectedError(FileOperation operation, std::string_view name) {
  return injected_error_probe != nullptr ? injected_error_probe(operation, name)
                                         : 0;
}

// Sets up a child process's start: every signal at its default action and
// none blocked, in the start directory. Both must be initialised.
void SetChildDefaults(posix_spawnattr_t& attributes,
                      posix_spawn_file_actions_t& actions);

// Reads RUVBASE_LPT1 and RUVBASE_LPT2 (again) and ignores SIGPIPE
// (IgnoreBrokenPipe).
void SettlePrinterTargets();
// Ignores SIGPIPE for the whole process, so that a printer command or the
// reader of a FIFO that goes away ends nothing but the writing to it.
void IgnoreBrokenPipe();

// Opens printer 1 or 2 into file (fd, spooled, device "LPT1"/"LPT2"): the
// file or device, or for a command a new spool file. A target that cannot
// be opened (a pipe without a reader included) or a spool file that cannot
// be made is a "not ready" fault on the printer. Returns 0 or 152.
int OpenPrinterDevice(int number, File& file);
// Opens the FIFO or character device at host_path for writing in place
// into file (fd, in_place, device: the name of file.name without its
// extension, FileCreateOutput), without blocking: while it cannot be opened
// for a reason that may pass (a FIFO without a reader, a device not there)
// it is waited for (WaitForDevice: "not ready" after 10 seconds). Returns
// 0, 152, or 5 when the open fails otherwise.
int OpenInPlace(File& file, const std::string& host_path);
// Writes all of data to a printer (a command's job to its spool file) or
// to a device opened in place. A device that has gone is a "not ready"
// fault (2), where retry opens it again; a device that takes nothing for 10
// seconds is "not ready" too (retry waits again); a character device that
// says ENOSPC is out of paper (9); any other failed write a write fault
// (10), retried where it failed. Returns 0, 150 + code, or 103 when the
// file is not open.
int WriteDevice(File& file, std::string_view data);
// Closes; a command's job is handed over (HandOverJob). Returns 0 or 152.
int ClosePrinterDevice(File& file);
// Closes without handing anything over: a command's job goes with its
// spool file; a file or device keeps what it was given.
void DiscardPrinterDevice(File& file);

// Whether a print run on file goes out in blocks (a regular file or a
// command's spool file) rather than line by line (a device).
bool PrinterTakesBlocks(const File& file);

// --- printer.cpp -----------------------------------------------------------

// The file of the print run on LPT1: open from the run's first line to its
// end.
extern File print_run;

// Writes the lines a print run has gathered, before the program waits for
// the user (a key, a fault box); a failure is given to the run at its next
// line or at its end.
void FlushPrinterBeforeWait();

// --- print_job.cpp ---------------------------------------------------------

// A new spool file in $TMPDIR (else /tmp), mode 0600, read and written,
// without a name from the start (nothing is left whatever ends the
// program); -1 when none can be made.
int OpenSpoolFile();
// Hands the whole spool file to sh -c command (in the start directory, in a
// process group of its own, standard output discarded, standard error
// kept) and waits for it. A command that cannot be started, exits with a
// status other than 0 or ends before it has read every byte is a "not
// ready" fault on device: retry starts it again with the job from its
// first byte. No progress for 10 seconds (the command reads nothing and
// does not end), or 60 seconds without an exit once every byte was read,
// is "not ready" too: retry waits again, fail ends its process group
// (SIGTERM, SIGKILL after a grace period). A hangup or termination signal
// meanwhile ends the group, then the program as at a key wait. The lines
// of its standard error are kept (PrinterFaultReason) and logged
// (KeepPrinterLog). Returns 0 or 152.
int HandOverJob(int spool, const std::string& command,
                const std::string& device);
// The 10-second rule of a device that takes nothing: asks ready (which may
// wait up to the milliseconds it is given) until it answers true; no
// progress for 10 seconds since last_progress is a "not ready" fault on
// device (retry waits again and moves last_progress; fail gives 152). A
// hangup or termination signal meanwhile ends the program as at a key wait
// (or, where the program goes on, gives 152). Returns 0 or 152.
int WaitForDevice(const std::function<bool(int wait_ms)>& ready,
                  const std::string& device, int64_t& last_progress);
// WaitForDevice until the device fd (non-blocking) takes bytes again.
int WaitForDevice(int fd, const std::string& device, int64_t& last_progress);
// Forgets the reason of the last job (a new job starts).
void ClearPrinterReason();

}  // namespace platform::internal
