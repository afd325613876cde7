// The engine's fatal error path with the program's box: the report file
// line by line, the error box cell by cell, the key wait, the screen and
// exit status left behind.
#include "screen/ui/fatal_box.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/testing/fault_injection.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

using platform::testing::PushTypeahead;

constexpr uint8_t kBright = 0x0F;

class FatalErrorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallFatalBox();
  }
  void TearDown() override {
    SetStoreFailureHandler(nullptr);
    EngineTest::TearDown();
  }

  // Fills the screen so that what the box leaves alone can be seen.
  void FillScreen() {
    for (int r = 0; r < platform::kScreenRows; ++r) {
      platform::PutTextAt(0, r, std::string(80, 'x'), 0x1E);
    }
  }

  // The frame, the blank inside and the title; every cell bright white on
  // black; the cells outside left alone.
  void ExpectBox(const LeftScreen& s, const std::string& title) {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const platform::Cell cell = s.CellAt(col, row);
        const bool inside_box = row >= 9 && row <= 22 && col >= 5 && col <= 75;
        if (!inside_box) {
          if (row == 24) continue;  // cleared at the end
          ASSERT_EQ(cell.ch, 'x') << row << "," << col;
          ASSERT_EQ(cell.attr, 0x1E) << row << "," << col;
          continue;
        }
        ASSERT_EQ(cell.attr, kBright) << row << "," << col;
      }
    }
    EXPECT_EQ(s.CellAt(5, 9).ch, 0xC9);
    EXPECT_EQ(s.CellAt(75, 9).ch, 0xBB);
    EXPECT_EQ(s.CellAt(5, 22).ch, 0xC8);
    EXPECT_EQ(s.CellAt(75, 22).ch, 0xBC);
    for (int row = 10; row <= 21; ++row) {
      EXPECT_EQ(s.CellAt(5, row).ch, 0xBA);
      EXPECT_EQ(s.CellAt(75, row).ch, 0xBA);
    }
    const int title_col = 39 - static_cast<int>((title.size() + 2) / 2);
    for (int col = 6; col <= 74; ++col) {
      EXPECT_EQ(s.CellAt(col, 22).ch, 0xCD);
      const bool in_title =
          col >= title_col &&
          col < title_col + static_cast<int>(title.size()) + 2;
      if (!in_title) {
        EXPECT_EQ(s.CellAt(col, 9).ch, 0xCD) << col;
      }
    }
    EXPECT_EQ(s.TextAt(title_col, 9, static_cast<int>(title.size()) + 2),
              " " + title + " ");
    // Cursor at column 1 of row 24, normal text, row 24 cleared.
    EXPECT_EQ(s.cursor_row, 23);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.text_attr, 7);
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(s.CellAt(col, 24).ch, ' ');
      EXPECT_EQ(s.CellAt(col, 24).attr, 7);
    }
    EXPECT_EQ(s.pending_keys, 0);  // the one scripted key was read
    EXPECT_EQ(s.beeps, 1);
  }

  // Text row t of the box, the text area columns 7 to 73.
  static std::string TextRow(const LeftScreen& s, int t) {
    return s.TextAt(7, 9 + t, 67);
  }
  static std::string Centred(const std::string& text) {
    const int start = 33 - static_cast<int>(text.size() / 2);  // text column
    std::string row(67, ' ');
    row.replace(start - 1, text.size(), text);
    return row;
  }
  static std::string AtColumn2(const std::string& text) {
    std::string row(67, ' ');
    row.replace(1, text.size(), text);
    return row;
  }
  void ExpectRecoveryLines(const LeftScreen& s) {
    EXPECT_EQ(TextRow(s, 8),
              Centred("TO INSURE YOUR DATABASE IS RECOVERED CORRECTLY:"));
    EXPECT_EQ(TextRow(s, 9),
              Centred("delete all database files with the extension .IX?,"));
    EXPECT_EQ(TextRow(s, 10), Centred("be sure there is enough disk space,"));
    EXPECT_EQ(TextRow(s, 11), Centred("then restart RUVBASE."));
  }
};

TEST_F(FatalErrorTest, InitialisationWithoutMemory) {
  FillScreen();
  PushTypeahead(platform::testing::EscKey());  // typed before: discarded
  SetEngineAllocationFailsForTest(true);
  EXPECT_FATAL(InitEngine());
  const LeftScreen s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  ExpectBox(s, "RUV-BASE Initialization Error");
  EXPECT_EQ(s.TextAt(8, 11, 38), "1005: Not enough memory for page stack");
  EXPECT_EQ(TextRow(s, 4), Centred("See RUVBASE.ERR for more information"));
  EXPECT_EQ(TextRow(s, 6), std::string(67, ' '));
  EXPECT_EQ(TextRow(s, 8), std::string(67, ' '));
  EXPECT_EQ(TextRow(s, 9),
            Centred("RUV-BASE requires at least 256K of available memory."));
  EXPECT_EQ(TextRow(s, 10), Centred("Check available memory and restart."));
  EXPECT_EQ(TextRow(s, 11), std::string(67, ' '));

  const std::vector<std::string> want = {
      "Database Access Fatal Error generated at  14:7:0 3/5/1990",
      "",
      "Error 1005: Not enough memory for page stack",
      "",
      "",
      "Error occured in procedure/function ",
  };
  EXPECT_EQ(ReportLines(), want);
}

TEST_F(FatalErrorTest, WrongRecordSizeAtOpen) {
  DataFile file;
  MakeFile(file, "C:\\CUST.DAT", 146);
  uint8_t record[146] = {};
  int32_t n = 0;
  AddRec(file, n, record);  // 292 bytes: the header read succeeds
  CloseFile(file);
  platform::testing::SetClock(platform::DateTime{2024, 11, 9, 8, 5, 3, 0});
  FillScreen();
  EXPECT_FATAL(OpenFile(file, "C:\\CUST.DAT", 282));
  const LeftScreen s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  ExpectBox(s, "Fatal Database Access Error");
  EXPECT_EQ(TextRow(s, 2),
            AtColumn2("1003: Data File created with different record size"));
  EXPECT_EQ(TextRow(s, 4), Centred("See RUVBASE.ERR for more information"));
  EXPECT_EQ(TextRow(s, 6), std::string(67, ' '));
  EXPECT_EQ(TextRow(s, 7), std::string(67, ' '));
  ExpectRecoveryLines(s);

  const std::vector<std::string> want = {
      "Database Access Fatal Error generated at  8:5:3 11/9/2024",
      "",
      "Error 1003: Data File created with different record size",
      "",
      "File: C:\\CUST.DAT",
      "Record: 0",
      "",
      "Error occured in procedure/function OpenFile",
  };
  EXPECT_EQ(ReportLines(), want);
}

TEST_F(FatalErrorTest, DiskFullInsideCloseIndex) {
  IndexFile index;
  MakeIndex(index, "T.IXC", 15, 0);
  KeyString key = "ABC";
  AddKey(index, 1, key);
  SetEngineWritesLeftForTest(1);  // the dirty page goes out, the header not
  FillScreen();
  EXPECT_FATAL(CloseIndex(index));
  const LeftScreen s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  ExpectBox(s, "Fatal Database Access Error");
  EXPECT_EQ(TextRow(s, 2), AtColumn2("101: Disk write error"));
  EXPECT_EQ(TextRow(s, 6), Centred("Your Disk is probably FULL"));
  ExpectRecoveryLines(s);
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[2], "Error 101: Disk write error");
  EXPECT_EQ(lines[4], "File: T.IXC");
  EXPECT_EQ(lines[5], "Record: 0");
  EXPECT_EQ(lines[7], "Error occured in procedure/function PutRec");
  EXPECT_EQ(lines[8], "As a result from a call to CloseIndex");
}

TEST_F(FatalErrorTest, CodeWithoutText) {
  // A mapped drive whose directory is missing is not ready; with no fault
  // handler installed the create fails with 150 + 2.
  setenv("RUVBASE_DRIVE_B", (dir_ / "unplugged").c_str(), 1);
  IndexFile index;
  EXPECT_FATAL(MakeIndex(index, "B:\\T.IXC", 10, 0));
  unsetenv("RUVBASE_DRIVE_B");
  const LeftScreen s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  EXPECT_EQ(TextRow(s, 2), AtColumn2("152"));
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2], "Error 152");
  EXPECT_EQ(lines[4], "File: B:\\T.IXC");
  EXPECT_EQ(lines[7], "Error occured in procedure/function MakeIndex");
}

// A report file that cannot be created, or created but not written (a full
// disk): the box says which, no report file is left, and the report goes to
// standard error once the terminal is given back.
TEST_F(FatalErrorTest, ReportFileCannotBeCreatedOrWritten) {
  const auto the_report = ::testing::ContainsRegex(
      "Database Access Fatal Error generated at  14:7:0 3/5/1990\n\n"
      "Error 1000: Record size is greater than MaxDataRecSize\n\n"
      "File: F.DAT\nRecord: 0\n\n"
      "Error occured in procedure/function MakeFile\n");
  ASSERT_EQ(mkdir((dir_ / "RUVBASE.ERR").c_str(), 0755), 0);
  FillScreen();
  DataFile file;
  EXPECT_FATAL_SAYING(MakeFile(file, "F.DAT", 300), the_report);
  LeftScreen s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  ExpectBox(s, "Fatal Database Access Error");
  EXPECT_EQ(TextRow(s, 4), Centred("Could not create error file RUVBASE.ERR"));
  EXPECT_EQ(TextRow(s, 2),
            AtColumn2("1000: Record size is greater than MaxDataRecSize"));

  ASSERT_EQ(rmdir((dir_ / "RUVBASE.ERR").c_str()), 0);
  platform::InjectHostError(platform::FileOperation::kWrite, "RUVBASE.ERR",
                            platform::HostError::kNoSpace);
  FillScreen();
  EXPECT_FATAL_SAYING(MakeFile(file, "F.DAT", 300), the_report);
  s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  ExpectBox(s, "Fatal Database Access Error");
  EXPECT_EQ(TextRow(s, 4), Centred("Could not write error file RUVBASE.ERR"));
  EXPECT_EQ(TextRow(s, 6), std::string(67, ' '));
  ExpectRecoveryLines(s);
  EXPECT_FALSE(platform::FileExists("RUVBASE.ERR"));
}

TEST_F(FatalErrorTest, NamesOfNestedOperations) {
  // A read failing inside AddRec (the free list points at a record the file
  // does not hold) names GetRec, called from AddRec.
  DataFile file;
  MakeFile(file, "F.DAT", 20);
  int32_t n = 0;
  uint8_t record[20] = {};
  AddRec(file, n, record);
  file.FreeHead = 17;
  file.FreeCount = 1;
  file.SlotCount = 18;  // as if the file had been cut short
  EXPECT_FATAL(AddRec(file, n, record));
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[2], "Error 100: Disk read error");
  EXPECT_EQ(lines[5], "Record: 17");
  EXPECT_EQ(lines[7], "Error occured in procedure/function GetRec");
  EXPECT_EQ(lines[8], "As a result from a call to AddRec");
}

}  // namespace
}  // namespace engine_test
