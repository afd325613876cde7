// The engine state, start-up, the named-operation bookkeeping, the check
// point and the fatal error path (the handler, the report file).

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "storage/engine_internal.h"

bool EngineOk = true;
uint16_t EngineStatus = 0;
uint8_t* WorkBuffer = nullptr;
PageEntry* PageStack = nullptr;
uint8_t* RecencyList = nullptr;
EngineTestHooks test_hooks;

namespace {

constexpr size_t kNameLimit = 40;
constexpr size_t kFileNameLimit = 66;

std::string first_level_name;
std::string nested_name;
// 0 outside any operation, 1 inside the one the program called, 2 or more inside operations
// entered from there. All levels from 2 down share nested_name, so only two names are ever kept.
int nesting_level = 0;
bool initialising = false;
FatalErrorHandler fatal_handler = nullptr;

// The texts of the error codes; a code not in the table has none.
struct ErrorCodeText {
  uint16_t code;
  const char* text;
};
constexpr ErrorCodeText kErrorTexts[] = {
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {1000, "Record size is greater than MaxDataRecSize"},
    {1001, "Record size is too small"},
    {1002, "Key length is greater than MaxKeyLen"},
    {1003, "Data File created with different record size"},
    {1004, "Index File created with different key or page size"},
    {1005, "Not enough memory for page stack"},
};

const char* ErrorText(uint16_t code) {
  for (const ErrorCodeText& e : kErrorTexts) {
    if (e.code == code) return e.text;
  }
  return "";
}

// The name of the operation in which the error arose, and the one the
// program called.
const std::string& InnermostName() {
  // Level 0 also lands on first_level_name, which InitEngine has cleared, so a failure during
  // start-up carries an empty operation name.
  return nesting_level <= 1 ? first_level_name : nested_name;
}

// --- The report file ----------------------------------------------------

std::string TimeStampText() {
  const platform::DateTime t = platform::Now();
  // Numbers are not padded and the month precedes the day: five past nine on 2 March prints as
  // 9:5:0 3/2 and the year.
  return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
         std::to_string(t.second) + " " + std::to_string(t.month) + "/" +
         std::to_string(t.day) + "/" + std::to_string(t.year);
}

}  // namespace

// --- Start-up ----------------------------------------------------------

bool AllocateEngineMemory() {
  EndBlockReads();
  if (test_hooks.allocation_fails != nullptr && test_hooks.allocation_fails()) {
    return false;
  }
  if (PageStack == nullptr) {
    PageStack = new (std::nothrow) PageEntry[PageStackPages + 1];
    RecencyList = new (std::nothrow) uint8_t[PageStackPages + 1];
    WorkBuffer = new (std::nothrow) uint8_t[kWorkBufferSize];
    if (PageStack == nullptr || RecencyList == nullptr ||
        WorkBuffer == nullptr) {
      delete[] PageStack;
      delete[] RecencyList;
      delete[] WorkBuffer;
      PageStack = nullptr;
      RecencyList = nullptr;
      WorkBuffer = nullptr;
      return false;
    }
  }
  ResetPageCache();
  ForgetOpenIndexes();
  for (int e = 0; e <= PageStackPages; ++e) PageStack[e] = PageEntry{};
  for (int i = 0; i <= PageStackPages; ++i) {
    RecencyList[i] = static_cast<uint8_t>(i);
  }
  for (int i = 0; i < kWorkBufferSize; ++i) WorkBuffer[i] = 0;
  return true;
}

void InitEngine() {
  initialising = true;
  EngineOk = true;
  EngineStatus = 0;
  first_level_name.clear();
  nested_name.clear();
  nesting_level = 0;
  ForgetUnfinishedReplacement();
  if (!AllocateEngineMemory()) {
    EngineStatus = 1005;
    FatalError("", 0);
  }
  initialising = false;
}

// --- Named operations, check point, fatal path -----------------------

void EnterOperation(std::string_view name) {
  ++nesting_level;
  // Entering at level 1 overwrites the first name, any deeper level the nested one. Each call
  // needs a matching LeaveOperation, or later operations would be reported as nested.
  std::string& slot = nesting_level == 1 ? first_level_name : nested_name;
  slot.assign(name.substr(0, kNameLimit));
}

// The stored names stay; the next EnterOperation replaces them.
void LeaveOperation() { --nesting_level; }

void CheckStatus(const DataFile& file, int32_t record_number) {
  if (EngineStatus == 0) return;
  FatalError(file.Stream.name.substr(0, kFileNameLimit), record_number);
}

void FailWith(const DataFile& file, uint16_t code, int32_t record_number) {
  EngineStatus = code;
  CheckStatus(file, record_number);
  std::abort();  // not reached: the check point ends the program
}

void SetFatalErrorHandler(FatalErrorHandler handler) {
  fatal_handler = handler;
}

std::vector<std::string> FatalReportLines(const EngineFailure& failure) {
  std::vector<std::string> lines;
  lines.push_back("Database Access Fatal Error generated at  " +
                  TimeStampText());
  lines.emplace_back();
  lines.push_back("Error " + std::to_string(failure.Code) +
                  (failure.Text.empty() ? "" : ": " + failure.Text));
  lines.emplace_back();
  if (!failure.FileName.empty()) {
    lines.push_back("File: " + failure.FileName);
    lines.push_back("Record: " + std::to_string(failure.RecordNumber));
  }
  lines.emplace_back();
  lines.push_back("Error occured in procedure/function " + failure.Operation);
  if (!failure.CalledFrom.empty()) {
    lines.push_back("As a result from a call to " + failure.CalledFrom);
  }
  return lines;
}

FatalReport WriteFatalReport(const EngineFailure& failure) {
  platform::File report;
  if (platform::FileCreate(report, kFatalReportName) != 0) {
    return FatalReport::kNotCreated;
  }
  std::string text;
  for (const std::string& line : FatalReportLines(failure)) {
    text += line + "\r\n";
  }
  const int written = platform::FileWrite(report, text);
  const int closed = platform::FileClose(report);
  if (written == 0 && closed == 0) return FatalReport::kWritten;
  // A report cut short (an empty file on a full disk) would tell less than
  // the report on standard error: it goes.
  (void)platform::FileDeleteLeftover(kFatalReportName, true);
  return FatalReport::kNotWritten;
}

void PrintFatalReport(const EngineFailure& failure) {
  for (const std::string& line : FatalReportLines(failure)) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  std::fflush(stderr);
}

void FatalError(const std::string& file_name, int32_t record_number) {
  const EngineFailure failure{
      EngineStatus,    ErrorText(EngineStatus),
      file_name,       record_number,
      InnermostName(), nesting_level >= 2 ? first_level_name : std::string(),
      initialising};
  // The files are left as the failure found them (their open marks tell
  // the next start), but for a replacement not yet in place, which is of
  // no use to anyone: a hangup from here on closes nothing.
  const platform::HangupEndsAtOnce failed(kFatalExitStatus);
  DeleteUnfinishedReplacement();
  if (fatal_handler != nullptr) {
    fatal_handler(failure);
    std::abort();  // a handler ends the program
  }
  const FatalReport report = WriteFatalReport(failure);
  platform::EndTerminal();
  if (report != FatalReport::kWritten) PrintFatalReport(failure);
  std::exit(kFatalExitStatus);
}
