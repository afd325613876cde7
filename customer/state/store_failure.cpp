/*
 * Passes failures between the engine's form and the store's, so that one installed handler
 * receives both kinds. Engine failures arrive through RelayFailure, the store's own through
 * EndWithStoreFailure, which without a handler reports through the engine's writers and exits.
 */
#include "customer/state/store_failure.h"

#include <cstdlib>
#include <string_view>

#include "platform/terminal.h"

#include "storage/engine.h"

// The store's failures are the engine's.
static_assert(kFailureExitStatus == kFatalExitStatus);
// As string_view the characters are compared; == on two arrays would compare addresses.
static_assert(std::string_view(kFailureReportName) == kFatalReportName);

namespace {

StoreFailureHandler installed = nullptr;

// The engine has no counterpart of connection_lost, which stays false here.
StoreFailure FromEngine(const EngineFailure& failure) {
  StoreFailure out;
  out.code = failure.Code;
  out.text = failure.Text;
  out.file_name = failure.FileName;
  out.record_number = failure.RecordNumber;
  out.operation = failure.Operation;
  out.called_from = failure.CalledFrom;
  out.initialising = failure.Initialising;
  return out;
}

EngineFailure ToEngine(const StoreFailure& failure) {
  EngineFailure out;
  out.Code = failure.code;
  out.Text = failure.text;
  out.FileName = failure.file_name;
  out.RecordNumber = failure.record_number;
  out.Operation = failure.operation;
  out.CalledFrom = failure.called_from;
  out.Initialising = failure.initialising;
  return out;
}

// Needs no null check: SetStoreFailureHandler registers it only along with a non-null handler.
void RelayFailure(const EngineFailure& failure) {
  installed(FromEngine(failure));
}

}  // namespace

void SetStoreFailureHandler(StoreFailureHandler handler) {
  installed = handler;
  SetFatalErrorHandler(handler == nullptr ? nullptr : RelayFailure);
}

void EndWithStoreFailure(const StoreFailure& failure) {
  if (installed != nullptr) {
    installed(failure);
    // Reached only if the handler returns, which would break [[noreturn]].
    std::abort();  // a handler ends the program
  }
  const FailureReport report = WriteFailureReport(failure);
  platform::EndTerminal();
  // Both kNotCreated and kNotWritten lead here, after EndTerminal has given the terminal back.
  if (report != FailureReport::kWritten) PrintFailureReport(failure);
  std::exit(kFailureExitStatus);
}

FailureReport WriteFailureReport(const StoreFailure& failure) {
  switch (WriteFatalReport(ToEngine(failure))) {
    case FatalReport::kWritten:
      return FailureReport::kWritten;
    case FatalReport::kNotCreated:
      return FailureReport::kNotCreated;
    case FatalReport::kNotWritten:
      break;
  }
  // kNotWritten breaks out to here, so every path returns a value.
  return FailureReport::kNotWritten;
}

void PrintFailureReport(const StoreFailure& failure) {
  PrintFatalReport(ToEngine(failure));
}
