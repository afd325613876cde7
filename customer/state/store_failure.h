// A failure that the customer store cannot hand back to its caller: a disk
// that fails in the middle of a write, a file whose content it cannot make
// sense of, a shortfall of memory at its start. Such a failure ends the
// program through the handler the program installs here: ruvbase shows its
// error box (screen/ui/fatal_box.h), the command-line companion writes to
// standard error. The handler must end the program; without one the store
// writes the report file, gives the terminal back and ends the program
// with kFailureExitStatus.
#pragma once

#include <cstdint>
#include <string>

struct StoreFailure {
  uint16_t code = 0;
  std::string text;       // the error text, empty for a code without one
  std::string file_name;  // empty when no file was involved
  int32_t record_number = 0;
  std::string operation;      // where the failure arose (the innermost name)
  std::string called_from;    // the operation the program called, when the
                              // failure arose in another one inside it
  bool initialising = false;  // the failure came from StartCustomerStore
  // The connection to a data base server went away (text is libpq's first
  // line of it) and nobody could be asked to retry, or the user gave up an
  // operation that cannot stop half way.
  bool connection_lost = false;
};

// The codes the error box words apart.
constexpr uint16_t kFailureDiskFull = 101;
constexpr uint16_t kFailureNoMemory = 1005;

// The exit status of a program ended by such a failure: a script that runs
// it tells the failure from an orderly end (0).
constexpr int kFailureExitStatus = 3;

// The report file of a failure, in the current directory.
constexpr char kFailureReportName[] = "RUVBASE.ERR";

using StoreFailureHandler = void (*)(const StoreFailure& failure);

// Ends the program with a failure of the store itself (one the engine did
// not meet, e.g. a server that refused a statement): through the installed
// handler, else the report file, the terminal given back and
// kFailureExitStatus.
[[noreturn]] void EndWithStoreFailure(const StoreFailure& failure);
// Installed before StartCustomerStore, whose failure is the first that can
// come; nullptr puts the store's own ending back.
void SetStoreFailureHandler(StoreFailureHandler handler);

enum class FailureReport {
  kWritten,     // the file holds the whole report
  kNotCreated,  // the file could not be created: nothing was written
  kNotWritten,  // created, but not written whole (a full disk): deleted again
};
// Writes the report file: the time, the error, the file and record when
// there is one, the operations, each line ending in CR LF.
FailureReport WriteFailureReport(const StoreFailure& failure);
// The same report on standard error, each line ending in LF: for a report
// file that could not be written, once the terminal is given back.
void PrintFailureReport(const StoreFailure& failure);
