// The engine state, start-up, the named-operation bookkeeping, the check
// point and the fatal error path (report file and error box).

#include <cstdlib>
#include <new>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "storage/engine_internal.h"
#include "storage/engine_testing.h"

bool EngineOk = true;
uint16_t EngineStatus = 0;
uint8_t* WorkBuffer = nullptr;
PageEntry* PageStack = nullptr;
uint8_t* RecencyList = nullptr;
EngineTestState TestState;

namespace {

constexpr size_t kNameLimit = 40;
constexpr size_t kFileNameLimit = 66;
constexpr char kReportFile[] = "RUVBASE.ERR";

std::string first_level_name;
std::string nested_name;
int nesting_level = 0;
bool initialising = false;
FatalErrorHandler fatal_handler = nullptr;

const char* ErrorText(uint16_t code) {
  switch (code) {
    case 1:
      return "Invalid DOS function code";
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 6:
      return "Invalid file handle";
    case 8:
      return "Not enough memory";
    case 12:
      return "Invalid file access code";
    case 15:
      return "Invalid drive number";
    case 16:
      return "Cannot remove current directory";
    case 17:
      return "Cannot rename across drives";
    case 100:
      return "Disk read error";
    case 101:
      return "Disk write error";
    case 102:
      return "File not assigned";
    case 103:
      return "File not open";
    case 104:
      return "File not open for input";
    case 105:
      return "File not open for output";
    case 106:
      return "Invalid numeric format";
    case 200:
      return "Division by zero";
    case 201:
      return "Range check error";
    case 202:
      return "Stack overflow error";
    case 203:
      return "Heap overflow error";
    case 204:
      return "Invalid pointer operation";
    case 1000:
      return "Record size is greater than MaxDataRecSize";
    case 1001:
      return "Record size is too small";
    case 1002:
      return "Key length is greater than MaxKeyLen";
    case 1003:
      return "Data File created with different record size";
    case 1004:
      return "Index File created with different key or page size";
    case 1005:
      return "Not enough memory for page stack";
    default:
      return "";
  }
}

// The name of the operation in which the error arose, and the one the
// program called.
const std::string& InnermostName() {
  return nesting_level <= 1 ? first_level_name : nested_name;
}

// --- The report file ----------------------------------------------------

std::string TimeStampText() {
  const platform::DateTime t = platform::Now();
  return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
         std::to_string(t.second) + " " + std::to_string(t.month) + "/" +
         std::to_string(t.day) + "/" + std::to_string(t.year);
}

// Writes RUVBASE.ERR; false when it could not be created.
bool WriteReport(const std::string& message, const std::string& file_name,
                 int32_t record_number) {
  platform::File report;
  if (platform::FileCreate(report, kReportFile) != 0) return false;
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line("Database Access Fatal Error generated at  " + TimeStampText());
  line("");
  line("Error " + std::to_string(EngineStatus) + message);
  line("");
  if (!file_name.empty()) {
    line("File: " + file_name);
    line("Record: " + std::to_string(record_number));
  }
  line("");
  line("Error occured in procedure/function " + InnermostName());
  if (nesting_level >= 2)
    line("As a result from a call to " + first_level_name);
  platform::FileWrite(report, text);
  platform::FileClose(report);
  return true;
}

// --- The error box ------------------------------------------------------

constexpr uint8_t kBoxAttr = 0x0F;  // bright white on black
constexpr int kBoxLeft = 5, kBoxRight = 75, kBoxTop = 9, kBoxBottom = 22;

// Screen rows and columns count from 1 here; the grid counts from 0.
void Put(int row, int column, const std::string& text) {
  platform::PutText(row - 1, column - 1, text, kBoxAttr);
}

void PutChar(int row, int column, uint8_t ch) {
  platform::PutCell(row - 1, column - 1, platform::Cell{ch, kBoxAttr});
}

// Text row t of the box, centred.
void PutCentred(int text_row, const std::string& text) {
  Put(kBoxTop + text_row, 39 - static_cast<int>(text.size() / 2), text);
}

void DrawErrorBox(const std::string& message, const std::string& line1) {
  constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8,
                    kBottomRight = 0xBC, kHorizontal = 0xCD, kVertical = 0xBA;
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    for (int column = kBoxLeft; column <= kBoxRight; ++column) {
      const bool top = row == kBoxTop, bottom = row == kBoxBottom;
      const bool left = column == kBoxLeft, right = column == kBoxRight;
      uint8_t ch = ' ';
      if ((top || bottom) && (left || right)) {
        ch = top ? (left ? kTopLeft : kTopRight)
                 : (left ? kBottomLeft : kBottomRight);
      } else if (top || bottom) {
        ch = kHorizontal;
      } else if (left || right) {
        ch = kVertical;
      }
      PutChar(row, column, ch);
    }
  }
  const bool init_error = initialising && EngineStatus == 1005;
  const std::string title = init_error ? "RUV-BASE Initialization Error"
                                       : "Fatal Database Access Error";
  Put(kBoxTop, 39 - static_cast<int>((title.size() + 2) / 2),
      " " + title + " ");
  Put(kBoxTop + 2, 8, std::to_string(EngineStatus) + message);
  PutCentred(4, line1);
  if (EngineStatus == 101) PutCentred(6, "Your Disk is probably FULL");
  if (initialising || EngineStatus == 1005) {
    PutCentred(9, "RUV-BASE requires at least 256K of available memory.");
    PutCentred(10, "Check available memory and restart.");
  } else {
    PutCentred(8, "TO INSURE YOUR DATABASE IS RECOVERED CORRECTLY:");
    PutCentred(9, "delete all database files with the extension .IX?,");
    PutCentred(10, "be sure there is enough disk space,");
    PutCentred(11, "then restart RUVBASE.");
  }
}

}  // namespace

// --- Start-up ----------------------------------------------------------

bool AllocateEngineMemory() {
  if (TestState.allocation_fails) return false;
  if (PageStack == nullptr) {
    PageStack = new (std::nothrow) PageEntry[PageStackPages + 1];
    RecencyList = new (std::nothrow) uint8_t[PageStackPages + 1];
    WorkBuffer = new (std::nothrow) uint8_t[WorkBufferSize];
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
  for (int i = 0; i < WorkBufferSize; ++i) WorkBuffer[i] = 0;
  return true;
}

void InitEngine() {
  initialising = true;
  EngineOk = true;
  EngineStatus = 0;
  first_level_name.clear();
  nested_name.clear();
  nesting_level = 0;
  if (!AllocateEngineMemory()) {
    EngineStatus = 1005;
    FatalError("", 0);
  }
  initialising = false;
}

// --- Named operations, check point, fatal path -----------------------

void EnterOperation(std::string_view name) {
  ++nesting_level;
  std::string& slot = nesting_level == 1 ? first_level_name : nested_name;
  slot.assign(name.substr(0, kNameLimit));
}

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

void FatalError(const std::string& file_name, int32_t record_number) {
  if (fatal_handler != nullptr) {
    fatal_handler(EngineFailure{EngineStatus, ErrorText(EngineStatus),
                                file_name, record_number, InnermostName()});
    std::abort();  // a handler ends the program
  }
  platform::Beep(220, 200);
  std::string message = ErrorText(EngineStatus);
  if (!message.empty()) message = ": " + message;
  const bool created = WriteReport(message, file_name, record_number);
  const std::string line1 =
      created ? std::string("See ") + kReportFile + " for more information"
              : std::string("Could not create error file ") + kReportFile;
  DrawErrorBox(message, line1);
  // The files are left as the failure found them (their open marks tell
  // the next start): a hangup here closes nothing.
  const platform::HangupEndsAtOnce failed;
  platform::DiscardKeys();
  platform::ReadKey();
  platform::SetCursorPos(23, 0);
  platform::SetTextAttr(7);
  platform::ClearToEndOfRow();
  platform::EndTerminal();
  std::exit(0);
}

// --- Test hooks ---------------------------------------------------------

void SetEngineAllocationFailsForTest(bool fails) {
  TestState.allocation_fails = fails;
}

EngineIoCounts EngineIoCountsForTest() {
  return EngineIoCounts{TestState.reads, TestState.writes};
}

void ResetEngineIoCountsForTest() {
  TestState.reads = 0;
  TestState.writes = 0;
}

void SetEngineWritesLeftForTest(int64_t writes) {
  TestState.writes_left = writes;
}

uint16_t EngineStatusForTest() { return EngineStatus; }

void SetEngineSyncsOffForTest(bool off) { TestState.syncs_off = off; }
