// The one place through which disk and printer faults reach the program.
//
// A file or printer operation of the platform that meets a device fault
// (a drive that is not ready, a write-protected disk, a printer that cannot
// be reached, a write fault) asks the installed handler whether to retry.
// Without a handler, or while the handler itself runs, the answer is fail:
// the operation then returns 150 + the fault code.
//
// Fault codes are the DOS critical-error codes: 0 write-protected, 2 not
// ready, 9 out of paper, 10 write fault, 11 read fault, 12 general failure.
// The device is a drive ("A:") or a character device ("LPT1").
#pragma once

#include <string_view>

namespace platform {

namespace fault {
constexpr int kWriteProtected = 0;
constexpr int kNotReady = 2;
constexpr int kOutOfPaper = 9;
constexpr int kWriteFault = 10;
constexpr int kReadFault = 11;
constexpr int kGeneralFailure = 12;
}  // namespace fault

// Returns true to retry the operation, false to fail it.
using DeviceFaultHandler = bool (*)(int code, std::string_view device);

// Installs the handler (nullptr: none, every fault fails) and returns the one
// it replaces.
DeviceFaultHandler SetDeviceFaultHandler(DeviceFaultHandler handler);

// True while a handler is installed to answer faults (a program with a
// screen to ask on): without one every fault fails, and an operation that
// has a fuller way to tell its failure (the tool's) may take it instead.
bool DeviceFaultHandlerInstalled();

// Called by the platform's file and printer operations. Returns true when
// the operation is to be retried.
bool ReportDeviceFault(int code, std::string_view device);

}  // namespace platform
