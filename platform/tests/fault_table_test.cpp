// Which host failures of file and printer operations are device faults
// (the critical-error box), with which code on which device, and which are
// plain DOS results.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

using testing::ReadHostFile;
using testing::TempDir;
using testing::WriteHostFile;

// The calls of the handler in order, as (code, device) pairs.
std::vector<std::pair<int, std::string>> faults;
int retries_left = 0;

// Records the fault, then answers: true asks for a retry and uses up one of retries_left, false
// means fail. With retries_left at 0, as SetUp leaves it, the first fault is final.
bool RecordingHandler(int code, std::string_view device) {
  faults.emplace_back(code, std::string(device));
  if (retries_left == 0) return false;
  --retries_left;
  return true;
}

class FaultTableTest : public ::testing::Test {
 protected:
  // RUVBASE_LPT1 is removed before PrinterSetUp runs, so a value from the environment or from an
  // earlier test does not decide where the printer goes. DATA.DAT gets ten known digits that the
  // tests compare against later.
  void SetUp() override {
    SetStartDirectoryForTest(dir_.path());
    unsetenv("RUVBASE_LPT1");
    PrinterSetUp();
    WriteHostFile(dir_ / "DATA.DAT", "0123456789");
    ClearInjectedErrors();
    SetDeviceFaultHandler(RecordingHandler);
    faults.clear();
    retries_left = 0;
  }
  void TearDown() override {
    (void)PrinterClose();
    // The printer and the file are closed while the handler is still set and dir_ still exists,
    // since the fixture's members are destroyed after TearDown.
    if (FileIsOpen(file_)) (void)FileClose(file_);
    SetDeviceFaultHandler(nullptr);
    ClearInjectedErrors();
  }

  void SetLpt1(const char* target) {
    setenv("RUVBASE_LPT1", target, 1);
    PrinterSetUp();
  }

  TempDir dir_;
  File file_;
};

// Cannot be 0, which is a real code: the read-only rows expect it.
constexpr int kNoFault = -1;

struct Case {
  const char* what;
  FileOperation operation;
  HostError error;
  int fault;           // the code the handler sees, or kNoFault
  const char* device;  // where
  // In the rows with a fault this is the fault code plus 150: code 0 gives 150, code 11 gives 161.
  // Rows without a fault hold a plain DOS result such as 5 or 101.
  int result;          // when the handler answers fail
};

TEST_F(FaultTableTest, DiskFailures) {
  using Op = FileOperation;
  using E = HostError;
  // The same host failure can give different codes: an I/O error is 11 on a read but 10 on a write
  // or an open. A full disk is no fault here, while PrinterFailures expects one for the same
  // error.
  const Case cases[] = {
      {"create, read-only", Op::kOpen, E::kReadOnlyFileSystem, 0, "C:", 150},
      {"write, read-only", Op::kWrite, E::kReadOnlyFileSystem, 0, "C:", 150},
      {"delete, read-only", Op::kDelete, E::kReadOnlyFileSystem, 0, "C:", 150},
      {"read, I/O error", Op::kRead, E::kInputOutput, 11, "C:", 161},
      {"write, I/O error", Op::kWrite, E::kInputOutput, 10, "C:", 160},
      {"open, I/O error", Op::kOpen, E::kInputOutput, 10, "C:", 160},
      {"open, no medium", Op::kOpen, E::kNoMedium, 2, "C:", 152},
      {"write, device gone", Op::kWrite, E::kNoDevice, 2, "C:", 152},
      {"write, disk full", Op::kWrite, E::kNoSpace, kNoFault, "", 101},
      {"open, access denied", Op::kOpen, E::kAccessDenied, kNoFault, "", 5},
      {"open, not found", Op::kOpen, E::kNotFound, kNoFault, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    faults.clear();
    // Rules go before the file of the previous row is closed, so that neither this close nor the
    // open below can meet a leftover failure.
    ClearInjectedErrors();
    if (FileIsOpen(file_)) (void)FileClose(file_);
    if (c.operation != FileOperation::kOpen) {
      // Opened before the rule is added, so the failure is kept for the operation under test. The
      // lower-case name still fits the rule, as Probe compares in upper case.
      ASSERT_EQ(FileOpen(file_, "\\data.dat", OpenMode::kReadWrite), 0);
    }
    InjectHostError(c.operation, "DATA.DAT", c.error);
    char buffer[4];
    size_t transferred = 0;
    int result = 0;
    switch (c.operation) {
      case FileOperation::kOpen:
        // The read-only row tests creation, the other open rows an existing file. A create that
        // got through would empty DATA.DAT, which the check after the loop would show.
        result = c.error == E::kReadOnlyFileSystem
                     ? FileCreate(file_, "DATA.DAT")
                     : FileOpen(file_, "DATA.DAT", OpenMode::kReadWrite);
        break;
      case FileOperation::kRead:
        result = FileReadAt(file_, 0, buffer, sizeof buffer, transferred);
        break;
      case FileOperation::kWrite:
        result = FileWriteAt(file_, 0, "ab", 2, transferred);
        break;
      case FileOperation::kDelete:
        result = FileDelete("C:\\DATA.DAT");
        break;
    }
    EXPECT_EQ(result, c.result);
    // One failure was injected, so 0 left proves that the operation met it; a rule that matched
    // nothing would leave 1.
    EXPECT_EQ(InjectedErrorsLeft(), 0);
    if (c.fault == kNoFault) {
      EXPECT_TRUE(faults.empty());
    } else {
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_EQ(faults[0], std::make_pair(c.fault, std::string(c.device)));
    }
  }
  // Nothing was written or deleted on the way.
  EXPECT_EQ(ReadHostFile(dir_ / "DATA.DAT"), "0123456789");
}

// A drive letter that is not mapped is a drive that does not exist, and a
// missing file is just missing: plain results, no fault.
TEST_F(FaultTableTest, UnmappedDriveAndMissingFileAreNoFaults) {
  // Q must be unmapped whatever the environment of the test run holds.
  unsetenv("RUVBASE_DRIVE_Q");
  EXPECT_EQ(FileCreate(file_, "Q:\\NEW.DAT"), dos::kPathNotFound);
  EXPECT_EQ(FileOpen(file_, "Q:\\DATA.DAT", OpenMode::kReadOnly),
            dos::kPathNotFound);
  EXPECT_EQ(FileDelete("Q:\\DATA.DAT"), dos::kPathNotFound);
  EXPECT_EQ(FileOpen(file_, "MISSING.DAT", OpenMode::kReadOnly),
            dos::kFileNotFound);
  EXPECT_TRUE(faults.empty());
}

// Three failures meet three retries: the handler answers true while retries_left goes 3, 2, 1, and
// the fourth attempt succeeds. A fourth fault would find retries_left at 0 and fail the write. The
// two bytes at offset 2 turn 0123456789 into 01AB456789, so the repeated attempts leave a single
// write behind.
TEST_F(FaultTableTest, RetryMakesTheStepAgainUntilItGoesThrough) {
  ASSERT_EQ(FileOpen(file_, "DATA.DAT", OpenMode::kReadWrite), 0);
  InjectHostError(FileOperation::kWrite, "data", HostError::kInputOutput, 3);
  retries_left = 3;
  size_t transferred = 0;
  EXPECT_EQ(FileWriteAt(file_, 2, "AB", 2, transferred), 0);
  EXPECT_EQ(transferred, 2u);
  EXPECT_EQ(faults.size(), 3u);
  EXPECT_EQ(FileClose(file_), 0);
  EXPECT_EQ(ReadHostFile(dir_ / "DATA.DAT"), "01AB456789");

  // A rule for another name or another operation is left alone.
  InjectHostError(FileOperation::kRead, "OTHER.DAT", HostError::kInputOutput);
  faults.clear();
  ASSERT_EQ(FileOpen(file_, "DATA.DAT", OpenMode::kReadOnly), 0);
  char buffer[10];
  EXPECT_EQ(FileReadAt(file_, 0, buffer, sizeof buffer, transferred), 0);
  EXPECT_TRUE(faults.empty());
  // The 1 is the unmet failure for OTHER.DAT; the write rule is still in the list but was used up
  // and adds 0.
  EXPECT_EQ(InjectedErrorsLeft(), 1);
}

TEST_F(FaultTableTest, PrinterFailures) {
  using Op = FileOperation;
  using E = HostError;
  struct PrinterCase {
    Case fault;
    const char* target;  // RUVBASE_LPT1
    bool at_close;       // a printer file's lines are written at the end
  };
  // Failures that are plain results on a disk are device faults on the printer: access denied on
  // open gives code 2, not result 5. No space depends on the target: code 9 for a device, code 10
  // for a printer file.
  const PrinterCase cases[] = {
      {{"open refused", Op::kOpen, E::kAccessDenied, 2, "LPT1", 152},
       "",
       false},
      {{"write, command gone", Op::kWrite, E::kBrokenPipe, 2, "LPT1", 152},
       "",
       true},
      {{"write, device gone", Op::kWrite, E::kNoDevice, 2, "LPT1", 152},
       "",
       true},
      {{"write, I/O error", Op::kWrite, E::kInputOutput, 10, "LPT1", 160},
       "",
       true},
      {{"device out of paper", Op::kWrite, E::kNoSpace, 9, "LPT1", 159},
       "/dev/null",
       false},
      {{"printer file, disk full", Op::kWrite, E::kNoSpace, 10, "LPT1", 160},
       "",
       true},
  };
  for (const PrinterCase& p : cases) {
    const Case& c = p.fault;
    SCOPED_TRACE(c.what);
    faults.clear();
    ClearInjectedErrors();
    (void)PrinterClose();
    // The print run of the previous row is closed before the target changes, and the new rule is
    // added after the change, so the set-up cannot use up the failure.
    SetLpt1(p.target);
    InjectHostError(c.operation, "LPT1", c.error);
    int result = PrinterWriteLine("LINE");
    // In these rows the line is accepted with result 0 and no fault, and the failure shows at
    // PrinterClose. In the others PrinterWriteLine itself returns it.
    if (p.at_close) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(faults.empty());
      result = PrinterClose();
    }
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], std::make_pair(c.fault, std::string(c.device)));
  }
}

// One failure and one retry, so all three calls return 0 and one fault is recorded. The file must
// hold both lines once and in order: the retry may neither lose nor repeat a line.
TEST_F(FaultTableTest, PrinterRetriedAfterItWentAwayGetsTheLine) {
  InjectHostError(FileOperation::kWrite, "LPT1", HostError::kNoDevice);
  retries_left = 1;
  ASSERT_EQ(PrinterWriteLine("FIRST"), 0);
  ASSERT_EQ(PrinterWriteLine("SECOND"), 0);
  ASSERT_EQ(PrinterClose(), 0);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_EQ(ReadHostFile(dir_ / "LPT1.PRN"), "FIRST\r\nSECOND\r\n");
}

}  // namespace
}  // namespace platform
