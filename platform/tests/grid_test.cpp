// The grid and the console's text output, seen through the headless driver.
#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"

namespace platform {
namespace {

using testing::RowText;
using testing::ScreenTextAt;

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseHeadless(); }
};

TEST_F(GridTest, StartsBlankWithDefaults) {
  EXPECT_EQ(RowText(0), std::string(80, ' '));
  EXPECT_EQ(CellAt(79, 24).attr, 7);
  int r = -1, c = -1;
  GetCursorAt(c, r);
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
  PutCellAt(0, -1, Cell{'X', 0x1F});
  PutCellAt(0, 25, Cell{'X', 0x1F});
  PutCellAt(80, 0, Cell{'X', 0x1F});
  EXPECT_EQ(testing::ScreenDump().find('X'), std::string::npos);
  const Cell outside = CellAt(-1, 3);
  EXPECT_EQ(outside.ch, ' ');
  EXPECT_EQ(outside.attr, 7);
}

TEST_F(GridTest, PutTextWrapsToNextRowAndStopsAtTheEnd) {
  PutTextAt(75, 2, "0123456789", 0x1E);
  EXPECT_EQ(ScreenTextAt(75, 2, 5), "01234");
  EXPECT_EQ(ScreenTextAt(0, 3, 5), "56789");
  EXPECT_EQ(CellAt(4, 3).attr, 0x1E);
  EXPECT_EQ(CellAt(5, 3).attr, 7);

  PutTextAt(78, 24, "ABCD", 0x70);  // C and D fall off the screen
  EXPECT_EQ(ScreenTextAt(78, 24, 2), "AB");
  EXPECT_EQ(ScreenTextAt(0, 0, 2), "  ");
}

TEST_F(GridTest, SaveAndRestoreAllCells) {
  PutTextAt(0, 0, "saved", 0x4F);
  Cell buffer[kScreenCells];
  SaveCells(buffer);
  EXPECT_EQ(buffer[0].ch, 's');
  EXPECT_EQ(buffer[0].attr, 0x4F);
  ClearScreen();
  EXPECT_EQ(ScreenTextAt(0, 0, 5), "     ");
  RestoreCells(buffer);
  EXPECT_EQ(ScreenTextAt(0, 0, 5), "saved");
  EXPECT_EQ(CellAt(4, 0).attr, 0x4F);
}

TEST_F(GridTest, ClearScreenAndRowUseTheTextAttribute) {
  SetTextAttr(0x1F);
  SetCursorAt(10, 5);
  ClearScreen();
  int r = -1, c = -1;
  GetCursorAt(c, r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(CellAt(79, 24).attr, 0x1F);

  PutTextAt(0, 3, std::string(80, 'x'), 7);
  SetTextAttr(0x20);
  SetCursorAt(70, 3);
  ClearToEndOfRow();
  EXPECT_EQ(ScreenTextAt(68, 3, 12), "xx          ");
  EXPECT_EQ(CellAt(79, 3).attr, 0x20);
  EXPECT_EQ(CellAt(69, 3).attr, 7);
  GetCursorAt(c, r);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 70);
  EXPECT_EQ(ScreenTextAt(0, 4, 1), " ");
}

TEST_F(GridTest, WriteTextActsLikeATeletype) {
  SetTextAttr(0x0E);
  SetCursorAt(78, 0);
  WriteText("ab");  // wraps to the start of row 1
  int r = -1, c = -1;
  GetCursorAt(c, r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  WriteText("line\r\nnext\rN\a");
  EXPECT_EQ(ScreenTextAt(0, 1, 4), "line");
  EXPECT_EQ(ScreenTextAt(0, 2, 4), "Next");
  EXPECT_EQ(CellAt(0, 2).attr, 0x0E);
  EXPECT_EQ(testing::BeepCount(), 1);

  // A line feed on the last row scrolls the screen up.
  PutTextAt(0, 24, "bottom", 7);
  SetCursorAt(6, 24);
  WriteText("\n!");
  EXPECT_EQ(ScreenTextAt(0, 23, 6), "bottom");
  EXPECT_EQ(ScreenTextAt(0, 24, 7), "      !");
  EXPECT_EQ(CellAt(0, 24).attr, 0x0E);
  EXPECT_EQ(ScreenTextAt(0, 0, 4), "line");  // row 1 moved up to row 0
}

TEST_F(GridTest, ScrollRegionsUpAndDown) {
  for (int row = 0; row < 5; ++row) {
    PutTextAt(0, row, std::string(1, static_cast<char>('A' + row)), 7);
  }
  ScrollUp(1, 3, 0x30);
  EXPECT_EQ(ScreenTextAt(0, 0, 1) + ScreenTextAt(0, 1, 1) +
                ScreenTextAt(0, 2, 1) + ScreenTextAt(0, 3, 1) +
                ScreenTextAt(0, 4, 1),
            "ACD E");
  EXPECT_EQ(CellAt(40, 3).attr, 0x30);
  ScrollDown(0, 2, 0x40);
  EXPECT_EQ(ScreenTextAt(0, 0, 1) + ScreenTextAt(0, 1, 1) +
                ScreenTextAt(0, 2, 1) + ScreenTextAt(0, 3, 1),
            " AC ");
  EXPECT_EQ(CellAt(79, 0).attr, 0x40);
  EXPECT_EQ(ScreenTextAt(0, 4, 1), "E");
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
  PutTextAt(0, 0, "x", 7);
  Present();
  Present();
  EXPECT_EQ(testing::PresentCount(), 1);
  PutTextAt(0, 0, "x", 7);  // the same cell again changes nothing shown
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
  PutTextAt(0, 5, "box", 7);
  PutTextAt(0, 6, "text", 7);
  EXPECT_EQ(testing::PresentCount(), 0) << "drawn in one go: not yet sent";
  testing::SetMonotonicMs(1015);
  PutTextAt(0, 7, "count 1", 7);
  EXPECT_EQ(testing::PresentCount(), 0) << "oldest change 15 ms old";
  testing::SetMonotonicMs(1016);
  PutTextAt(0, 7, "count 2", 7);
  EXPECT_EQ(testing::PresentCount(), 1) << "a frame old: sent";
  // Many steps within the next frame send nothing more.
  for (int i = 0; i < 100; ++i) {
    testing::SetMonotonicMs(1016 + i / 10);
    PutTextAt(0, 7, "count " + std::to_string(i), 7);
  }
  EXPECT_EQ(testing::PresentCount(), 1);
  testing::SetMonotonicMs(1032);
  PutTextAt(0, 7, "count last", 7);
  EXPECT_EQ(testing::PresentCount(), 2);
  // A present made meanwhile (a key wait) sends the rest at once.
  PutTextAt(0, 8, "more", 7);
  Present();
  EXPECT_EQ(testing::PresentCount(), 3);
}

}  // namespace
}  // namespace platform
