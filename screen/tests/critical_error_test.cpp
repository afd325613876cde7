/*
 * Raises device faults, some reported directly and some injected under file, printer and engine
 * calls, and checks the error box, its answer and what the failed call leaves behind. When the box
 * waits for a key and none is queued, the handler given to SetExhaustedHandler stores the screen
 * in boxes_, runs on_box_ and pushes the next entry of answers_. A test therefore calls Answer
 * before the fault and reads boxes_ after it. SetUp paints a pattern and keeps it in before_,
 * which ExpectUntouched compares with the screen once the box is gone.
 */
#include "screen/ui/critical_error.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"
#include "screen/services/screen.h"
#include "storage/engine.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
namespace pt = platform::testing;
using platform::Cell;
using platform::FileOperation;
using platform::HostError;
using platform::kScreenCells;
using platform::kScreenCols;

constexpr uint8_t kErrorAttr = 0x4E;  // yellow on red
// Differs from the start-up shape 0607h, so a box that put the start-up shape back instead of the
// one it found would fail ExpectUntouched.
constexpr uint16_t kShape = 0x0B0C;
constexpr int kCursorRow = 7;  // 1-based
constexpr int kCursorColumn = 33;
constexpr uint8_t kTextAttr = 0x9A;

using Screen = std::vector<Cell>;

Screen Grab() {
  Screen cells(kScreenCells);
  // The cells lie row by row and CellAt counts from 0. With 80 columns, index 657 is column 17 of
  // row 8, which At reads as (18, 9), the top left corner of the box.
  for (int i = 0; i < kScreenCells; ++i) {
    cells[i] = platform::CellAt(i % kScreenCols, i / kScreenCols);
  }
  return cells;
}

// Both screens must hold kScreenCells cells, as those from Grab do; the loop indexes them without
// looking at their sizes.
bool Same(const Screen& a, const Screen& b) {
  for (int i = 0; i < kScreenCells; ++i) {
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  }
  return true;
}

// 1-based, as the box is placed.
Cell At(const Screen& s, int column, int row) {
  return s[(row - 1) * kScreenCols + (column - 1)];
}

std::string Text(const Screen& s, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += static_cast<char>(At(s, column + i, row).ch);
  }
  return text;
}

// A screen in which every cell differs from its neighbours, character and
// attribute, so that any cell the box leaves behind shows.
void PaintPattern() {
  // Characters run from 33 to 122, so no cell is blank and a blank left by the box shows up. Cell
  // 0 is 33 with attribute 0 and cell 1 is 34 with attribute 7. The cell below is 80 further on,
  // which is no multiple of 90, so it differs as well.
  for (int i = 0; i < kScreenCells; ++i) {
    platform::PutCellAt(i % kScreenCols, i / kScreenCols,
                        Cell{static_cast<uint8_t>(33 + i % 90),
                             static_cast<uint8_t>(i * 7 % 256)});
  }
}

class CriticalErrorTest : public ProgramTest {
 protected:
  // The order matters. The drive and printer variables are cleared before PrinterSetUp, and the
  // handler is installed while the start-up cursor shape still stands, because that is the shape
  // EndTerminal brings back. Pattern, cursor and attribute follow, and only then is before_ taken.
  void SetUp() override {
    ProgramTest::SetUp();
    unsetenv("RUVBASE_DRIVE_B");
    unsetenv("RUVBASE_LPT1");
    platform::PrinterSetUp();
    ErrorMessageAttr = kErrorAttr;
    InstallCriticalErrorHandler();
    PaintPattern();
    platform::SetCursorShape(kShape);
    platform::SetCursorAt(kCursorColumn - 1, kCursorRow - 1);
    platform::SetTextAttr(kTextAttr);
    before_ = Grab();
    // Each time the box waits for a key: the screen as the box shows it,
    // then the next answer.
    pt::SetExhaustedHandler([this] {
      // The grab comes before on_box_, so inside the hook boxes_.size() already counts the box now
      // on the screen.
      boxes_.push_back(Grab());
      if (on_box_) on_box_();
      // A box the test did not script fails here instead of reading past the end of answers_. The
      // assertion leaves only this lambda, so no key is pushed then.
      ASSERT_LT(next_answer_, answers_.size()) << pt::ScreenDump();
      pt::PushKey(answers_[next_answer_++]);
    });
  }
  // Injected errors are cleared because a test may leave some unused: one asks for five failures
  // and aborts at the first.
  void TearDown() override {
    (void)platform::PrinterClose();
    platform::EndTerminal();  // the program's end: the handler goes
    platform::ClearInjectedErrors();
    ProgramTest::TearDown();
  }

  // Replaces the answers but leaves next_answer_ where it is. A test that calls it a second time
  // must set next_answer_ to 0 first, or the new answers are skipped.
  void Answer(std::vector<platform::Key> keys) { answers_ = std::move(keys); }

  // The screen, cursor and text attribute are exactly as before the box.
  void ExpectUntouched() {
    EXPECT_TRUE(Same(Grab(), before_)) << pt::ScreenDump();
    int row = 0;
    int column = 0;
    // This GetCursorAt counts from 1, unlike platform::SetCursorAt in SetUp, which is why the
    // constants are compared here without subtracting 1.
    GetCursorAt(column, row);
    EXPECT_EQ(row, kCursorRow);
    EXPECT_EQ(column, kCursorColumn);
    EXPECT_EQ(platform::GetCursorShape(), kShape);
    EXPECT_EQ(platform::GetTextAttr(), kTextAttr);
  }

  std::string Host(const std::string& name) { return dir_ / name; }

  Screen before_;
  std::vector<Screen> boxes_;
  std::vector<platform::Key> answers_;
  size_t next_answer_ = 0;
  // Runs while the box is up, after the grab and before the answer is pushed. Empty means nothing
  // happens in between.
  std::function<void()> on_box_;
};

platform::Key Char(char c) { return platform::Key{static_cast<uint8_t>(c), 0}; }
const platform::Key kRetry = Char('R');
const platform::Key kAbort = Char('A');

// A line inside the box: its text and the blanks in front of it.
struct Line {
  const char* text;
  int blanks_before;
};

// Code and device are what ReportDeviceFault is given. Both are needed to choose the text: code 2
// gives one box for "A:" and another for "LPT1".
struct Layout {
  const char* name;
  int code;
  const char* device;
  std::vector<Line> lines;  // between the top and the bottom border
};

const Line kBlank = {"", 0};
// Lines are centred in 44 columns, and an odd blank goes in front. This text has 35 characters,
// which leaves 9 blanks, 5 before and 4 behind; "to RETRY" has 8, which leaves 18 on either side.
const Line kPressA = {"Press 'A' to ABORT or any other key", 5};
const Line kToRetry = {"to RETRY", 18};

// For a code without a text the box still shows "Problem is " with its trailing blank. That blank
// counts in the centring: 11 characters leave 33 blanks, 17 of them in front.
const Layout kLayouts[] = {
    {"write-protected A:",
     0,
     "A:",
     {kBlank,
      {"You cannot write to the disk in drive A:", 2},
      {"because it has a write protect tab", 5},
      {"attached.  Remove the tab to continue.", 3},
      kBlank,
      kPressA,
      kToRetry}},
    {"not-ready disk",
     2,
     "A:",
     {kBlank,
      {"Drive A: is not ready.", 11},
      {"Check the disk and close the door.", 5},
      kBlank,
      kPressA,
      kToRetry}},
    {"not-ready printer",
     2,
     "LPT1",
     {kBlank,
      {"Printer is not ready.  Check device LPT1", 2},
      kBlank,
      kPressA,
      kToRetry}},
    {"out of paper",
     9,
     "LPT1",
     {kBlank,
      {"Printer (LPT1) is out of paper.", 7},
      kBlank,
      kPressA,
      kToRetry}},
    {"disk fault with a text",
     6,
     "C:",
     {kBlank,
      {"Error with disk drive C:", 10},
      kBlank,
      {"Problem is Seek error", 12},
      kBlank,
      kPressA,
      kToRetry}},
    {"printer fault with a text",
     10,
     "LPT1",
     {kBlank,
      {"Check the printer. (LPT1)", 10},
      kBlank,
      {"Problem is Write fault", 11},
      kBlank,
      kPressA,
      kToRetry}},
    {"code without a text",
     13,
     "B:",
     {kBlank,
      {"Error with disk drive B:", 10},
      kBlank,
      {"Problem is ", 17},
      kBlank,
      kPressA,
      kToRetry}},
};

std::string Repeat(int count, uint8_t ch) {
  return std::string(static_cast<size_t>(count), static_cast<char>(ch));
}

// Builds the expected box as strings, one for each screen row, and compares all 80 by 25 cells, so
// a box that is too large or misplaced fails as surely as a wrong text.
TEST_F(CriticalErrorTest, EveryLayoutCellByCell) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    boxes_.clear();
    next_answer_ = 0;
    Answer({kAbort});
    // The count runs on from one layout to the next, so it must start again for the single beep to
    // be checked.
    pt::ResetBeepCount();
    EXPECT_FALSE(platform::ReportDeviceFault(layout.code, layout.device));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(pt::BeepCount(), 1);
    const Screen& box = boxes_[0];

    // The top border is on row 9 and the lines start on row 10. The write-protect box has 7 lines,
    // on rows 10 to 16, and its bottom border on row 17.
    const int bottom = 10 + static_cast<int>(layout.lines.size());
    // 26 entries let the 1-based screen row serve as index; entry 0 stays unused.
    std::vector<std::string> rows(26);
    rows[9] = "\xC9" + Repeat(44, 205) + "\xBB";
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const Line& line = layout.lines[i];
      std::string inside = Repeat(line.blanks_before, ' ') + line.text;
      ASSERT_LE(inside.size(), 44u) << line.text;
      inside += Repeat(44 - static_cast<int>(inside.size()), ' ');
      rows[10 + i] = "\xBA" + inside + "\xBA";
    }
    rows[bottom] = "\xC8" + Repeat(44, 205) + "\xBC";

    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // 46 columns, 18 to 63: two borders and the 44 places between them. Column 18 is therefore
        // character 0 of the row's string.
        const bool in_box =
            row >= 9 && row <= bottom && column >= 18 && column <= 63;
        const Cell got = At(box, column, row);
        if (in_box) {
          ASSERT_EQ(got.ch, static_cast<uint8_t>(rows[row][column - 18]))
              << "row " << row << " column " << column << "\n"
              << Text(box, 18, row, 46);
          ASSERT_EQ(got.attr, kErrorAttr) << "row " << row;
        } else {
          const Cell was = At(before_, column, row);
          ASSERT_TRUE(got.ch == was.ch && got.attr == was.attr)
              << "row " << row << " column " << column;
        }
      }
    }
    ExpectUntouched();
  }
}

// Only A, in either case, aborts. Every other key tried here retries, Esc and a function key
// included.
TEST_F(CriticalErrorTest, TheAnswerKeys) {
  struct Case {
    platform::Key key;
    bool retry;
  } cases[] = {
      {Char('A'), false},
      {Char('a'), false},
      {Char('R'), true},
      {Char('r'), true},
      {pt::EscKey(), true},
      {pt::EnterKey(), true},
      {pt::ExtKey(platform::scan::kF1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key.ch));
    next_answer_ = 0;
    Answer({c.key});
    // An abort in the case before has left IoOk false, and a retry does not set it again.
    IoOk = true;
    EXPECT_EQ(platform::ReportDeviceFault(2, "LPT1"), c.retry);
    EXPECT_EQ(IoOk, c.retry);  // only abort clears IoOk
    EXPECT_EQ(pt::PendingKeys(), 0u);
    ExpectUntouched();
  }
}

// The hook is called directly with retry already true, as if an earlier handler had settled the
// fault. It must leave the answer alone and show nothing.
TEST_F(CriticalErrorTest, HookGivenRetryReturnsAtOnce) {
  bool retry = true;
  CriticalErrorHook(retry, 2, "A:");
  EXPECT_TRUE(retry);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(pt::BeepCount(), 0);
  EXPECT_TRUE(IoOk);
}

// Either typed key would abort if the box read it. The handler runs only when no key is queued, so
// one box and a retry show that both were thrown away before the wait.
TEST_F(CriticalErrorTest, KeysTypedBeforeTheBoxAreIgnored) {
  pt::PushTypeahead(kAbort);
  pt::PushTypeahead(Char('a'));
  Answer({kRetry});
  EXPECT_TRUE(platform::ReportDeviceFault(0, "A:"));
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(boxes_.size(), 1u);
  ExpectUntouched();
}

TEST_F(CriticalErrorTest, AFaultWhileTheBoxIsUpFailsWithoutASecondBox) {
  bool inner_retry = true;
  on_box_ = [&inner_retry] {
    // The outer box has beeped by now. Counting from here leaves only what the inner fault would
    // add.
    pt::ResetBeepCount();
    inner_retry = platform::ReportDeviceFault(10, "C:");
  };
  Answer({kRetry});
  EXPECT_TRUE(platform::ReportDeviceFault(2, "LPT1"));
  EXPECT_FALSE(inner_retry);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(pt::BeepCount(), 0);  // the inner fault showed nothing
  // And the box is back in service afterwards.
  next_answer_ = 0;
  // Without this the hook would raise the inner fault again and write to inner_retry a second
  // time.
  on_box_ = nullptr;
  EXPECT_TRUE(platform::ReportDeviceFault(2, "LPT1"));
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(CriticalErrorTest, RetriedWriteGoesOnAbortedWriteFails) {
  platform::File file;
  ASSERT_EQ(platform::FileCreate(file, "NOTES.TXT"), 0);

  // Write-protected once: R, and the write is made again.
  platform::InjectHostError(FileOperation::kWrite, "notes.txt",
                            HostError::kReadOnlyFileSystem, 1);
  // One answer for each of the two writes below; next_answer_ runs on from the first to the
  // second.
  Answer({kRetry, kAbort});
  EXPECT_EQ(platform::FileWrite(file, "first "), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  // Column 19 is the first place inside the left border and row 11 the second line, as row 10 is
  // blank. A file name without a drive is reported as drive C:.
  EXPECT_EQ(Text(boxes_[0], 19, 11, 44),
            "  You cannot write to the disk in drive C:  ");
  EXPECT_TRUE(IoOk);
  ExpectUntouched();

  // Still write-protected: A, and the write fails with 150.
  platform::InjectHostError(FileOperation::kWrite, "NOTES",
                            HostError::kReadOnlyFileSystem, 5);
  // The result is 150 plus the fault code, and the write-protect fault has code 0. Only one more
  // box appears, although five failures were injected, since an abort does not try again.
  EXPECT_EQ(platform::FileWrite(file, "second"), 150);
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_FALSE(IoOk);
  ExpectUntouched();
  EXPECT_EQ(platform::FileClose(file), 0);
  EXPECT_EQ(pt::ReadHostFile(Host("NOTES.TXT")), "first ");
}

TEST_F(CriticalErrorTest, StickPluggedInAndRetried) {
  const std::string stick = Host("stick");
  setenv("RUVBASE_DRIVE_B", stick.c_str(), 1);
  Answer({kRetry, kRetry});
  // The directory is missing for the first two attempts. It is made while the second box is up,
  // before that box gets its R, so the third attempt finds the drive.
  on_box_ = [&] {
    if (boxes_.size() == 2) fs::create_directory(stick);
  };
  platform::File file;
  EXPECT_EQ(platform::FileCreate(file, "B:\\SAVE.BAK"), 0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(Text(boxes_[0], 19, 11, 44),
            "           Drive B: is not ready.           ");
  EXPECT_EQ(platform::FileWrite(file, "kept"), 0);
  EXPECT_EQ(platform::FileClose(file), 0);
  EXPECT_EQ(pt::ReadHostFile(stick + "/SAVE.BAK"), "kept");
  EXPECT_TRUE(IoOk);
  ExpectUntouched();
  unsetenv("RUVBASE_DRIVE_B");
}

TEST_F(CriticalErrorTest, PrinterNotThereRetriedThenAborted) {
  setenv("RUVBASE_LPT1", "/dev/no-such-printer", 1);
  // Called again after the variable has changed, so that the printer is set up with the new
  // device.
  platform::PrinterSetUp();
  Answer({kRetry, kAbort});
  // 152 is 150 plus code 2, not ready. The first R leads to the same fault and a second box, and
  // the A ends it.
  EXPECT_EQ(platform::PrinterWriteLine("LABEL"), 152);
  ASSERT_EQ(boxes_.size(), 2u);
  for (const Screen& box : boxes_) {
    EXPECT_EQ(Text(box, 19, 11, 44),
              "  Printer is not ready.  Check device LPT1  ");
  }
  EXPECT_FALSE(IoOk);
  EXPECT_FALSE(platform::PrinterIsOpen());
  ExpectUntouched();
}

TEST_F(CriticalErrorTest, PrinterOutOfPaperRetriedGoesOn) {
  setenv("RUVBASE_LPT1", "/dev/null", 1);
  platform::PrinterSetUp();
  // The device takes any output, so the single failure comes from the injection alone: a full
  // device is shown as a printer out of paper.
  platform::InjectHostError(FileOperation::kWrite, "LPT1", HostError::kNoSpace,
                            1);
  Answer({kRetry});
  EXPECT_EQ(platform::PrinterWriteLine("LABEL"), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Text(boxes_[0], 19, 11, 44),
            "       Printer (LPT1) is out of paper.      ");
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(platform::PrinterClose(), 0);
}

TEST_F(CriticalErrorTest, AbortReachesTheParameterFileSave) {
  platform::InjectHostError(FileOperation::kOpen, "RUVBASE1.PRM",
                            HostError::kReadOnlyFileSystem, 1);
  Answer({kAbort});
  // Returns nothing, so the aborted open can be seen only in IoOk and LastIoResult.
  SaveParameters(ParameterGroups::kAll);
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(LastIoResult, 150);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(fs::exists(Host("RUVBASE1.PRM")));

  // Retried, the save goes through.
  next_answer_ = 0;
  Answer({kRetry});
  platform::InjectHostError(FileOperation::kWrite, "RUVBASE1.PRM",
                            HostError::kInputOutput, 1);
  SaveParameters(ParameterGroups::kAll);
  // IoOk was still false from the aborted save, so the second save must have set it.
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(boxes_.size(), 2u);
  // The text with the problem is the fourth line of its layout, after a blank, the drive and
  // another blank, hence row 13.
  EXPECT_EQ(Text(boxes_[1], 19, 13, 44),
            "           Problem is Write fault           ");
  // The full length shows that the retried write neither lost nor doubled a part.
  EXPECT_EQ(fs::file_size(Host("RUVBASE1.PRM")), 229u);
}

TEST_F(CriticalErrorTest, StartUpCursorShapeAndHandlerComeBackAtTheEnd) {
  // Installed at start-up with the shape 0607h (SetUp changed it later).
  platform::SetCursorShape(0x2000);  // hidden by some panel
  // Neither the shape just set nor the one from SetUp comes back, but the one found when the
  // handler was installed.
  platform::EndTerminal();
  EXPECT_EQ(platform::GetCursorShape(), 0x0607);
  // The previous handler (none) answers again: the fault fails unseen.
  EXPECT_FALSE(platform::ReportDeviceFault(2, "A:"));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(IoOk);

  // Installed again, the end comes once more.
  pt::SetColorTerminal(false);
  // The display type has to be settled before the handler is installed, as the shape it keeps is
  // read for that display.
  DetectVideo();
  InstallCriticalErrorHandler();
  platform::SetCursorShape(0x0607);
  EXPECT_EQ(GetCursorShape(), 0x0C0D);  // as a monochrome display reads
  platform::EndTerminal();
  EXPECT_EQ(platform::GetCursorShape(), 0x0C0D);
}

}  // namespace

// The engine: an open is no check point, so an aborted fault there is an
// open that failed; inside any other step the fatal error follows.
class CriticalErrorEngineTest : public CriticalErrorTest {
 protected:
  // The file is made and closed here without a fault, so the tests open one that exists and a
  // failure comes from the injection.
  void SetUp() override {
    CriticalErrorTest::SetUp();
    InitEngine();
    DataFile file;
    MakeFile(file, "CUST.DAT", 20);
    ASSERT_TRUE(EngineOk);
    CloseFile(file);
  }
};

TEST_F(CriticalErrorEngineTest, AbortedOpenIsEngineOkFalse) {
  // One answer for each injected fault, in order: data file open, data file creation, index open,
  // and the open that is retried.
  Answer({kAbort, kAbort, kAbort, kRetry});
  DataFile file;
  platform::InjectHostError(FileOperation::kOpen, "CUST.DAT",
                            HostError::kReadOnlyFileSystem, 1);
  OpenFile(file, "CUST.DAT", 20);
  EXPECT_FALSE(EngineOk);
  EXPECT_FALSE(IoOk);

  platform::InjectHostError(FileOperation::kOpen, "NEW.DAT",
                            HostError::kReadOnlyFileSystem, 1);
  MakeFile(file, "NEW.DAT", 20);
  EXPECT_FALSE(EngineOk);

  IndexFile index;
  platform::InjectHostError(FileOperation::kOpen, "CUST.IXC",
                            HostError::kReadOnlyFileSystem, 1);
  OpenIndex(index, "CUST.IXC", 10, 0);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(boxes_.size(), 3u);
  ExpectUntouched();

  // Retried, the open goes through.
  platform::InjectHostError(FileOperation::kOpen, "CUST.DAT",
                            HostError::kReadOnlyFileSystem, 1);
  OpenFile(file, "CUST.DAT", 20);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(boxes_.size(), 4u);
  CloseFile(file);
}

// Read record by record, and from blocks (an output run's walk): the
// injected fault meets the record's own read either way.
class AbortedReadTest : public CriticalErrorEngineTest,
                        public ::testing::WithParamInterface<bool> {};

TEST_P(AbortedReadTest, AbortedFaultInsideAStepIsFatal) {
  // In this style the child is a plain fork, so it starts with the open file, the scripted answers
  // and the injected error already in place.
  GTEST_FLAG_SET(death_test_style, "fast");
  DataFile file;
  OpenFile(file, "CUST.DAT", 20);
  ASSERT_TRUE(EngineOk);
  const char record[20] = "RECORD";
  int32_t number = 0;
  AddRec(file, number, record);
  if (GetParam()) StartBlockReads(file);
  Answer({kAbort, pt::EnterKey()});  // the box, then the fatal error's key
  platform::InjectHostError(FileOperation::kRead, "CUST.DAT",
                            HostError::kInputOutput, 1);
  char read[20];
  // GetRec runs in the child, so the parent's answers and boxes_ do not change. Status 99 would
  // mean that GetRec came back instead of ending the program.
  EXPECT_EXIT(
      {
        GetRec(file, number, read);
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(kFatalExitStatus), "");
  const std::string report = pt::ReadHostFile(Host("RUVBASE.ERR"));
  // The transfer's own code is not used: a record that did not come is 100.
  EXPECT_NE(report.find("\r\nError 100: Disk read error\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("procedure/function GetRec"), std::string::npos);
  CloseFile(file);
}

// False reads the record by itself, true after StartBlockReads.
INSTANTIATE_TEST_SUITE_P(RecordsAndBlocks, AbortedReadTest, ::testing::Bool());
