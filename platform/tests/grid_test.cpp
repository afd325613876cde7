// The grid and the console's text output, seen through the headless driver.
#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "platform/testing.h"

namespace platform {
namespace {

using testing::RowText;
using testing::TextAt;

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseHeadless(); }
};

TEST_F(GridTest, StartsBlankWithDefaults) {
  EXPECT_EQ(RowText(0), std::string(80, ' '));
  EXPECT_EQ(GetCell(24, 79).attr, 7);
  int r = -1, c = -1;
  GetCursorPos(r, c);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(GetCursorShape(), 0x0607);
  EXPECT_EQ(GetTextAttr(), 7);
  EXPECT_TRUE(ColorTerminal());
  testing::SetColorTerminal(false);
  EXPECT_FALSE(ColorTerminal());
  EXPECT_EQ(GetCursorShape(), 0x0C0D);  // a monochrome screen's cursor
}

TEST_F(GridTest, OutOfRangeCellsAreIgnored) {
  PutCell(-1, 0, Cell{'X', 0x1F});
  PutCell(25, 0, Cell{'X', 0x1F});
  PutCell(0, 80, Cell{'X', 0x1F});
  EXPECT_EQ(testing::ScreenDump().find('X'), std::string::npos);
  const Cell outside = GetCell(3, -1);
  EXPECT_EQ(outside.ch, ' ');
  EXPECT_EQ(outside.attr, 7);
}

TEST_F(GridTest, PutTextWrapsToNextRowAndStopsAtTheEnd) {
  PutText(2, 75, "0123456789", 0x1E);
  EXPECT_EQ(TextAt(2, 75, 5), "01234");
  EXPECT_EQ(TextAt(3, 0, 5), "56789");
  EXPECT_EQ(GetCell(3, 4).attr, 0x1E);
  EXPECT_EQ(GetCell(3, 5).attr, 7);

  PutText(24, 78, "ABCD", 0x70);  // C and D fall off the screen
  EXPECT_EQ(TextAt(24, 78, 2), "AB");
  EXPECT_EQ(TextAt(0, 0, 2), "  ");
}

TEST_F(GridTest, SaveAndRestoreAllCells) {
  PutText(0, 0, "saved", 0x4F);
  Cell buffer[kScreenCells];
  SaveCells(buffer);
  EXPECT_EQ(buffer[0].ch, 's');
  EXPECT_EQ(buffer[0].attr, 0x4F);
  ClearScreen();
  EXPECT_EQ(TextAt(0, 0, 5), "     ");
  RestoreCells(buffer);
  EXPECT_EQ(TextAt(0, 0, 5), "saved");
  EXPECT_EQ(GetCell(0, 4).attr, 0x4F);
}

TEST_F(GridTest, ClearScreenAndRowUseTheTextAttribute) {
  SetTextAttr(0x1F);
  SetCursorPos(5, 10);
  ClearScreen();
  int r = -1, c = -1;
  GetCursorPos(r, c);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(GetCell(24, 79).attr, 0x1F);

  PutText(3, 0, std::string(80, 'x'), 7);
  SetTextAttr(0x20);
  SetCursorPos(3, 70);
  ClearToEndOfRow();
  EXPECT_EQ(TextAt(3, 68, 12), "xx          ");
  EXPECT_EQ(GetCell(3, 79).attr, 0x20);
  EXPECT_EQ(GetCell(3, 69).attr, 7);
  GetCursorPos(r, c);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 70);
  EXPECT_EQ(TextAt(4, 0, 1), " ");
}

TEST_F(GridTest, WriteTextActsLikeATeletype) {
  SetTextAttr(0x0E);
  SetCursorPos(0, 78);
  WriteText("ab");  // wraps to the start of row 1
  int r = -1, c = -1;
  GetCursorPos(r, c);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  WriteText("line\r\nnext\rN\a");
  EXPECT_EQ(TextAt(1, 0, 4), "line");
  EXPECT_EQ(TextAt(2, 0, 4), "Next");
  EXPECT_EQ(GetCell(2, 0).attr, 0x0E);
  EXPECT_EQ(testing::BeepCount(), 1);

  // A line feed on the last row scrolls the screen up.
  PutText(24, 0, "bottom", 7);
  SetCursorPos(24, 6);
  WriteText("\n!");
  EXPECT_EQ(TextAt(23, 0, 6), "bottom");
  EXPECT_EQ(TextAt(24, 0, 7), "      !");
  EXPECT_EQ(GetCell(24, 0).attr, 0x0E);
  EXPECT_EQ(TextAt(0, 0, 4), "line");  // row 1 moved up to row 0
}

TEST_F(GridTest, ScrollRegionsUpAndDown) {
  for (int row = 0; row < 5; ++row) {
    PutText(row, 0, std::string(1, static_cast<char>('A' + row)), 7);
  }
  ScrollUp(1, 3, 0x30);
  EXPECT_EQ(TextAt(0, 0, 1) + TextAt(1, 0, 1) + TextAt(2, 0, 1) +
                TextAt(3, 0, 1) + TextAt(4, 0, 1),
            "ACD E");
  EXPECT_EQ(GetCell(3, 40).attr, 0x30);
  ScrollDown(0, 2, 0x40);
  EXPECT_EQ(
      TextAt(0, 0, 1) + TextAt(1, 0, 1) + TextAt(2, 0, 1) + TextAt(3, 0, 1),
      " AC ");
  EXPECT_EQ(GetCell(0, 79).attr, 0x40);
  EXPECT_EQ(TextAt(4, 0, 1), "E");
}

TEST_F(GridTest, BeepRingsOnceUnlessItHasNoDuration) {
  Beep(300, 100);
  Beep(300, 0);
  EXPECT_EQ(testing::BeepCount(), 1);
  testing::ResetBeepCount();
  EXPECT_EQ(testing::BeepCount(), 0);
}

TEST_F(GridTest, PresentCountsOnlyPresentsWithChanges) {
  Present();
  EXPECT_EQ(testing::PresentCount(), 0);
  PutText(0, 0, "x", 7);
  Present();
  Present();
  EXPECT_EQ(testing::PresentCount(), 1);
  PutText(0, 0, "x", 7);  // the same cell again changes nothing shown
  Present();
  EXPECT_EQ(testing::PresentCount(), 1);
  InvalidateTerminal();
  Present();
  EXPECT_EQ(testing::PresentCount(), 2);
}

// Work that draws while it runs: a change reaches the terminal once the
// oldest change not yet shown is a frame (16 ms) old, never more often
// than once a frame; a screen drawn in one go is sent whole.
TEST_F(GridTest, DrawingIsShownPacedByFrames) {
  testing::SetMonotonicMs(1000);
  Present();  // nothing changed yet: nothing sent
  PutText(5, 0, "box", 7);
  PutText(6, 0, "text", 7);
  EXPECT_EQ(testing::PresentCount(), 0) << "drawn in one go: not yet sent";
  testing::SetMonotonicMs(1015);
  PutText(7, 0, "count 1", 7);
  EXPECT_EQ(testing::PresentCount(), 0) << "oldest change 15 ms old";
  testing::SetMonotonicMs(1016);
  PutText(7, 0, "count 2", 7);
  EXPECT_EQ(testing::PresentCount(), 1) << "a frame old: sent";
  // Many steps within the next frame send nothing more.
  for (int i = 0; i < 100; ++i) {
    testing::SetMonotonicMs(1016 + i / 10);
    PutText(7, 0, "count " + std::to_string(i), 7);
  }
  EXPECT_EQ(testing::PresentCount(), 1);
  testing::SetMonotonicMs(1032);
  PutText(7, 0, "count last", 7);
  EXPECT_EQ(testing::PresentCount(), 2);
  // A present made meanwhile (a key wait) sends the rest at once.
  PutText(8, 0, "more", 7);
  Present();
  EXPECT_EQ(testing::PresentCount(), 3);
}

}  // namespace
}  // namespace platform
