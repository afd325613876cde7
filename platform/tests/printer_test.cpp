#include "platform/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/testing.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TempDir;

std::vector<std::pair<int, std::string>> faults;
int retries_left = 0;
std::string make_on_fault;

bool RecordingHandler(int code, std::string_view device) {
  faults.emplace_back(code, std::string(device));
  if (!make_on_fault.empty()) fs::create_directories(make_on_fault);
  if (retries_left == 0) return false;
  --retries_left;
  return true;
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartDirectoryForTest(dir_.path());
    unsetenv("RUVBASE_LPT1");
    unsetenv("RUVBASE_LPT2");
    SetDeviceFaultHandler(RecordingHandler);
    faults.clear();
    retries_left = 0;
    make_on_fault.clear();
  }
  void TearDown() override {
    (void)PrinterClose();
    SetDeviceFaultHandler(nullptr);
  }

  // Sets RUVBASE_LPT1 and settles the printers again, as at start-up.
  void SetLpt1(const std::string& target) {
    setenv("RUVBASE_LPT1", target.c_str(), 1);
    PrinterSetUp();
  }

  TempDir dir_;
};

TEST_F(PrinterTest, DefaultPrinterFileIsAppendedToRunAfterRun) {
  PrinterSetUp();
  EXPECT_FALSE(PrinterIsOpen());
  ASSERT_EQ(PrinterWriteLine("FIRST RUN"), dos::kOk);  // opens the printer
  EXPECT_TRUE(PrinterIsOpen());
  ASSERT_EQ(PrinterWriteLine(std::string("\x01\xff\x0c\n", 4)), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_FALSE(PrinterIsOpen());
  ASSERT_EQ(PrinterOpen(), dos::kOk);
  ASSERT_EQ(PrinterWriteLine(""), dos::kOk);
  ASSERT_EQ(PrinterWriteLine("SECOND"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "LPT1.PRN"),
            std::string("FIRST RUN\r\n\x01\xff\x0c\n\r\n\r\nSECOND\r\n", 27));

  // The viewer's copy: the device by name, the bytes in one write, and LPT2
  // on its own file.
  File file;
  ASSERT_EQ(FileCreate(file, "lpt1"), dos::kOk);
  EXPECT_EQ(file.device, "LPT1");
  EXPECT_EQ(FileWrite(file, "DOC\r\n"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  ASSERT_EQ(FileCreate(file, "C:\\ANY\\LPT2.TXT"), dos::kOk);
  EXPECT_EQ(FileWrite(file, "TWO"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "LPT1.PRN").substr(27), "DOC\r\n");
  EXPECT_EQ(ReadHostFile(dir_ / "LPT2.PRN"), "TWO");
  EXPECT_TRUE(faults.empty());
}

TEST_F(PrinterTest, PathTargetIsCreatedAndAppendedTo) {
  SetLpt1("out/printer.txt");  // relative to the start directory
  // The directory is missing: not ready until the user makes it.
  make_on_fault = dir_ / "out";
  retries_left = 1;
  ASSERT_EQ(PrinterWriteLine("LINE"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], std::make_pair(fault::kNotReady, std::string("LPT1")));
  ASSERT_EQ(PrinterWriteLine("MORE"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "out/printer.txt"), "LINE\r\nMORE\r\n");
}

TEST_F(PrinterTest, MissingDeviceIsNotReadyAndNeverCreated) {
  SetLpt1("/dev/ruvbase-no-such-printer");
  retries_left = 1;
  EXPECT_EQ(PrinterWriteLine("LINE"), 152);
  EXPECT_FALSE(PrinterIsOpen());
  EXPECT_EQ(faults.size(), 2u);  // retried once, then failed
  EXPECT_FALSE(fs::exists("/dev/ruvbase-no-such-printer"));
  EXPECT_EQ(PrinterClose(), dos::kOk);
}

TEST_F(PrinterTest, CommandReceivesTheRunOnItsStandardInput) {
  SetLpt1("|cat > piped.txt");
  ASSERT_EQ(PrinterOpen(), dos::kOk);
  for (int i = 0; i < 2000; ++i) {  // more than a pipe holds
    ASSERT_EQ(PrinterWriteLine("LINE " + std::to_string(i)), dos::kOk);
  }
  ASSERT_EQ(PrinterClose(), dos::kOk);  // waits for the command
  std::string expected;
  for (int i = 0; i < 2000; ++i)
    expected += "LINE " + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadHostFile(dir_ / "piped.txt"), expected);
  EXPECT_TRUE(faults.empty());
}

TEST_F(PrinterTest, CommandThatExitsIsAFaultNotTheEndOfTheProgram) {
  SetLpt1("|true");
  ASSERT_EQ(PrinterOpen(), dos::kOk);
  int result = dos::kOk;
  for (int i = 0; i < 1000000 && result == dos::kOk; ++i) {
    result = PrinterWriteLine("A LINE THAT NOBODY READS");
  }
  EXPECT_EQ(result, 152);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], std::make_pair(fault::kNotReady, std::string("LPT1")));
  EXPECT_EQ(PrinterWriteLine("AGAIN"), 152);
  EXPECT_EQ(faults.size(), 2u);
  EXPECT_EQ(PrinterClose(), dos::kOk);  // the exit status was 0
  EXPECT_FALSE(PrinterIsOpen());
}

TEST_F(PrinterTest, RetryAfterTheCommandExitedStartsItAgain) {
  SetLpt1("|head -n 1 >> restarted.txt");
  retries_left = 1;
  ASSERT_EQ(PrinterWriteLine("L0"), dos::kOk);
  int line = 1;
  while (faults.empty() && line < 1000000) {
    ASSERT_EQ(PrinterWriteLine("L" + std::to_string(line)), dos::kOk);
    if (faults.empty()) ++line;
  }
  ASSERT_EQ(faults.size(), 1u);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  // The first command took the first line, the second the line that found
  // the first one gone.
  EXPECT_EQ(ReadHostFile(dir_ / "restarted.txt"),
            "L0\r\nL" + std::to_string(line) + "\r\n");
}

TEST_F(PrinterTest, CommandThatFailsIsReportedAtClose) {
  SetLpt1("|exit 3");
  ASSERT_EQ(PrinterOpen(), dos::kOk);
  retries_left = 1;  // nothing can be sent again: still a failure
  EXPECT_EQ(PrinterClose(), 152);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], std::make_pair(fault::kNotReady, std::string("LPT1")));
  EXPECT_FALSE(PrinterIsOpen());
}

}  // namespace
}  // namespace platform
