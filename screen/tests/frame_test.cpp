/*
 * Tests of the main screen's fixed parts: the frame with its clock, the status line in row 25, the
 * message area in row 23, headings, key legends, row clearing and the reading of menu keys. A test
 * sets the global state or queues keys, calls one routine, then reads characters and attributes
 * back from the screen. Many fill a row with '#' first, so that a cell left alone can be told from
 * one written blank. CellAt and TextAt count from 1 as the screen routines do, while pt::RowText
 * and platform::GetCursorAt count from 0, so RowText(24) is row 25.
 */
#include "screen/ui/frame.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/state/settings.h"
#include "customer/state/database_state.h"
#include "dates/state/date_text.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "screen/services/screen.h"
#include "tests/support/program_test.h"

namespace {

namespace pt = platform::testing;

// Takes column and row counted from 1, like WriteAt, and subtracts one because the platform counts
// from 0.
platform::Cell CellAt(int column, int row) {
  return platform::CellAt(column - 1, row - 1);
}

// The text from 1-based column and row.
std::string TextAt(int column, int row, int count) {
  return pt::ScreenTextAt(column - 1, row - 1, count);
}

class FrameTest : public ProgramTest {};

// MessageShown starts true so that the later check proves DrawFrame resets it. The test sets no
// clock itself and relies on the starting time being 5 March 1990 14:07.
TEST_F(FrameTest, DrawFramePaintsBoxesNameClockAndStatusLine) {
  MessageShown = true;
  DrawFrame();
  EXPECT_EQ(CellAt(1, 1).ch, 201);
  EXPECT_EQ(CellAt(80, 3).ch, 188);
  EXPECT_EQ(CellAt(1, 22).ch, 201);
  EXPECT_EQ(CellAt(80, 24).ch, 188);
  EXPECT_EQ(CellAt(1, 1).attr, BoxOutlineAttr);
  // The name starts in column 35 of the upper box, which spans rows 1 to 3; the lower box spans
  // rows 22 to 24.
  EXPECT_EQ(TextAt(35, 2, 8), "RUV-BASE");
  EXPECT_EQ(CellAt(35, 2).attr, BoxInsertAttr);
  // 5 March 1990 14:07, ending in column 78.
  EXPECT_EQ(TextAt(57, 2, 22), " March 05,1990 02:07pm");
  EXPECT_EQ(CellAt(78, 2).attr, BoxInsertAttr);
  EXPECT_EQ(CellAt(79, 2).attr, 0);
  EXPECT_EQ(TextAt(3, 23, 9), "Messages:");
  EXPECT_EQ(CellAt(3, 23).attr, BoxInsertAttr);
  EXPECT_EQ(CellAt(20, 23).attr, 0);  // the box is filled with attribute 0
  EXPECT_FALSE(MessageShown);
  // The label takes columns 49 to 67 and the number is right-aligned in the seven columns 68 to
  // 74, so a 1 stands in column 74.
  EXPECT_EQ(TextAt(49, 25, 26), "Current Record # :       1");
}

TEST_F(FrameTest, StatusLineWithoutADataBaseShowsNoNameAndNoCount) {
  WriteAt(std::string(80, '#'), 1, 25, 0x1F);
  ShowStatusLine(12);
  const std::string row = pt::RowText(24);
  // The pieces add up to 79 columns: 2 + 12 + 13 puts "Records : " at column 28, 10 + 11 more puts
  // the record label at column 49, and 19 + 7 + 5 ends the row at column 79.
  const std::string expected =
      std::string(2, ' ') + "Data Base : " + std::string(13, ' ') +
      "Records : " + std::string(11, ' ') + "Current Record # : " + "     12" +
      std::string(5, ' ');
  EXPECT_EQ(row.substr(0, 79), expected);
  EXPECT_EQ(row[79], '#');  // column 80 is not written
  EXPECT_EQ(CellAt(1, 25).attr, 7);
  EXPECT_EQ(CellAt(3, 25).attr, InfoLowAttr);
  EXPECT_EQ(CellAt(28, 25).attr, InfoLowAttr);
  EXPECT_EQ(CellAt(38, 25).attr, 7);
  EXPECT_EQ(CellAt(49, 25).attr, InfoLowAttr);
  EXPECT_EQ(CellAt(74, 25).attr, InfoHighAttr);
}

// Shown again over a longer name and a count, for a closed data base: the
// row is as if blanked whole first.
TEST_F(FrameTest, StatusLineKeepsNothingOfTheLineBefore) {
  WriteAt(std::string(80, '#'), 1, 25, 0x1F);
  DataBaseOpen = true;
  OpenDataBaseName = "BANKCUST";
  CustomerFile.SlotCount = 1235;
  // Seven digits fill the whole number field and the name has eight letters, so anything the
  // second, shorter line failed to blank would show up in the comparison.
  ShowStatusLine(1234567);
  DataBaseOpen = false;
  // The name is still expected although DataBaseOpen is false: the closed state blanks the record
  // count, not the name.
  OpenDataBaseName = "AB";
  ShowStatusLine(5);
  const std::string expected = "  Data Base : AB" + std::string(11, ' ') +
                               "Records : " + std::string(11, ' ') +
                               "Current Record # :       5" +
                               std::string(5, ' ');
  EXPECT_EQ(pt::RowText(24).substr(0, 79), expected);
  // Each text in its colour, every other cell blanked in attribute 7.
  std::vector<uint8_t> want(79, 7);
  // Marks columns first to last, both included and counted from 1, hence the c - 1 for the index
  // into want.
  const auto paint = [&](int first, int last, int attr) {
    for (int c = first; c <= last; ++c) {
      want[static_cast<size_t>(c - 1)] = static_cast<uint8_t>(attr);
    }
  };
  paint(3, 14, InfoLowAttr);
  paint(15, 16, InfoHighAttr);
  paint(28, 37, InfoLowAttr);
  paint(49, 67, InfoLowAttr);
  paint(68, 74, InfoHighAttr);
  for (int column = 1; column <= 79; ++column) {
    EXPECT_EQ(CellAt(column, 25).attr, want[static_cast<size_t>(column - 1)])
        << "column " << column;
  }
}

TEST_F(FrameTest, StatusLineShowsNumbersAbove65535InFull) {
  DataBaseOpen = true;
  OpenDataBaseName = "BANKCUST";
  // The count shown leaves out the header slot and the free slots: 70026 - 1 - 25 = 70000. Both
  // numbers lie above 65535, so a 16-bit step anywhere on the way would show a wrong value.
  CustomerFile.SlotCount = 70001 + 25;  // header and 25 deleted slots
  CustomerFile.FreeCount = 25;
  ShowStatusLine(70000);
  EXPECT_EQ(TextAt(3, 25, 20), "Data Base : BANKCUST");
  EXPECT_EQ(CellAt(15, 25).attr, InfoHighAttr);
  EXPECT_EQ(TextAt(28, 25, 17), "Records :   70000");
  EXPECT_EQ(CellAt(44, 25).attr, InfoHighAttr);
  EXPECT_EQ(TextAt(68, 25, 7), "  70000");
  // The largest number that fits the seven columns, with no blank left in front.
  ShowStatusLine(9999999);
  EXPECT_EQ(TextAt(68, 25, 7), "9999999");
}

// A copy's status line: the first count at once, one in the stride after
// it, the last one at the finish; nothing for a copy that counted nothing.
TEST_F(FrameTest, WorkStatusLinePaintsOneCountInTheStrideAndTheLast) {
  WorkStatusLine none;
  ShowStatusLine(77);
  // Finish without an earlier Show must not paint, so the 77 put there just before stays.
  none.Finish();
  EXPECT_EQ(TextAt(68, 25, 7), "     77");
  WorkStatusLine status;
  status.Show(5);
  EXPECT_EQ(TextAt(68, 25, 7), "      5");
  // The loop stops one short of 5 + kWorkStatusStride, so its counts all lie within the stride
  // after the painted 5 and the row keeps showing 5.
  for (int32_t n = 6; n < 5 + kWorkStatusStride; ++n) status.Show(n);
  EXPECT_EQ(TextAt(68, 25, 7), "      5");
  status.Show(9000);
  EXPECT_EQ(TextAt(68, 25, 7), "   9000");
  // 9001 is held back because 9000 was just painted; Finish then paints it, so the final count is
  // not lost.
  status.Show(9001);
  EXPECT_EQ(TextAt(68, 25, 7), "   9000");
  status.Finish();
  EXPECT_EQ(TextAt(68, 25, 7), "   9001");
}

TEST_F(FrameTest, MessagesShowInTheMessageAreaAndBeepOnlyWhenAsked) {
  DrawFrame();
  ShowMessage("Current Data Base Is Empty", false);
  EXPECT_EQ(TextAt(13, 23, 26), "Current Data Base Is Empty");
  EXPECT_EQ(CellAt(13, 23).attr, ErrorMessageAttr);
  EXPECT_TRUE(MessageShown);
  EXPECT_EQ(pt::BeepCount(), 0);

  ShowMessage("Short", true);  // the longer message is cleared first
  EXPECT_EQ(TextAt(13, 23, 26), "Short" + std::string(21, ' '));
  EXPECT_EQ(pt::BeepCount(), 1);

  // With BeepOnError off the invalid-key message still appears, but the beep count stays at 1.
  BeepOnError = false;
  ShowInvalidKey();
  EXPECT_EQ(TextAt(13, 23, 31), " Invalid Key .. Please Re-Enter");
  EXPECT_EQ(pt::BeepCount(), 1);

  ClearMessage();
  EXPECT_FALSE(MessageShown);
  // The message area is 56 columns wide, 13 to 68. Clearing leaves it in attribute 15, which tells
  // it apart from the box's own attribute 0 on both sides.
  EXPECT_EQ(TextAt(13, 23, 56), std::string(56, ' '));
  EXPECT_EQ(CellAt(13, 23).attr, 15);
  EXPECT_EQ(CellAt(68, 23).attr, 15);
  EXPECT_EQ(CellAt(69, 23).attr, 0);  // the message area ends at column 68
  EXPECT_EQ(CellAt(12, 23).attr, 0);
}

TEST_F(FrameTest, HeadingBlanksTheRowAndCentresTheText) {
  WriteAt(std::string(80, '#'), 1, 4, 0x1F);
  // The text has 21 characters: (80 - 21) / 2 = 29.5 rounds up to column 30, so it ends in column
  // 50 with 29 blanks before it and 30 after.
  ShowHeading(" MAIN Selection Menu ", 4, HeaderAttr);
  EXPECT_EQ(pt::RowText(3), std::string(29, ' ') + " MAIN Selection Menu " +
                                std::string(30, ' '));
  EXPECT_EQ(CellAt(1, 4).attr, 7);
  EXPECT_EQ(CellAt(30, 4).attr, HeaderAttr);
  EXPECT_EQ(CellAt(50, 4).attr, HeaderAttr);
  EXPECT_EQ(CellAt(51, 4).attr, 7);
  int row = 0, col = 0;
  platform::GetCursorAt(col, row);
  // Counted from 0, so the cursor is left in column 1 of the heading's own row 4.
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 0);
}

TEST_F(FrameTest, KeyLegendStartsPressAtTheCentredColumn) {
  WriteAt(std::string(80, '#'), 1, 21, 0x1F);
  ShowKeyLegend("\"F10\"-ENTER   \"Esc\"-ABORT", 21);
  // " Press " takes 7 columns, the legend 25 and the appended blank 1, which makes 33: columns 24
  // to 56. Column 31 is the first character of the legend itself.
  EXPECT_EQ(TextAt(24, 21, 33), " Press \"F10\"-ENTER   \"Esc\"-ABORT ");
  EXPECT_EQ(TextAt(1, 21, 23), std::string(23, ' '));
  EXPECT_EQ(CellAt(23, 21).attr, 7);
  EXPECT_EQ(CellAt(24, 21).attr, PromptAttr);
  EXPECT_EQ(CellAt(31, 21).attr, PromptAttr);
  EXPECT_EQ(CellAt(56, 21).attr, PromptAttr);  // the appended blank
  EXPECT_EQ(CellAt(57, 21).attr, 7);
}

TEST_F(FrameTest, ClearRowsBlanksWholeRowsInWhite) {
  for (int row = 1; row <= 25; ++row) WriteAt(std::string(80, '#'), 1, row, 3);
  // Both ends are included: rows 4 and 21 are blanked, while rows 3 and 21 + 1 keep their '#'.
  ClearRows(4, 21);
  EXPECT_EQ(pt::RowText(2), std::string(80, '#'));
  EXPECT_EQ(pt::RowText(3), std::string(80, ' '));
  EXPECT_EQ(pt::RowText(20), std::string(80, ' '));
  EXPECT_EQ(pt::RowText(21), std::string(80, '#'));
  EXPECT_EQ(CellAt(80, 21).attr, 15);
  const std::string before = pt::ScreenDump();
  // A last row above the first is an empty range and changes nothing.
  ClearRows(10, 9);
  EXPECT_EQ(pt::ScreenDump(), before);
}

TEST_F(FrameTest, ReadMenuKeyInModeNRefusesF9AndOtherExtendedKeys) {
  pt::PushExtended(platform::scan::kF9);
  pt::PushExtended(platform::scan::kUp);
  pt::PushChar('a');
  char key = ' ';
  // Refused keys do not end the call: F9 and the up arrow each beep, and reading goes on until 'a'
  // arrives.
  ReadMenuKey(key, MenuKeyMode::kNoReturn);
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(pt::BeepCount(), 2);  // two refusals
  EXPECT_FALSE(MessageShown);     // cleared when the key came
  EXPECT_EQ(TextAt(13, 23, 31), std::string(31, ' '));
  int row = 0, col = 0;
  platform::GetCursorAt(col, row);
  // Column 13 of row 23 counted from 1, the start of the message area.
  EXPECT_EQ(row, 22);
  EXPECT_EQ(col, 12);
}

// In this mode F9 is the one extended key shown to be accepted; it comes back as character 30,
// while F10 is refused as before.
TEST_F(FrameTest, ReadMenuKeyInModeRReturnsF9AsCode30) {
  pt::PushExtended(platform::scan::kF10);
  pt::PushExtended(platform::scan::kF9);
  char key = ' ';
  ReadMenuKey(key, MenuKeyMode::kReturn);
  EXPECT_EQ(key, 30);
  EXPECT_EQ(pt::BeepCount(), 1);  // F10 was refused
}

TEST_F(FrameTest, ReadMenuKeyReturnsControlKeysAsThemselves) {
  for (platform::Key k :
       {pt::EscKey(), pt::EnterKey(), pt::TabKey(),
        platform::Key{8, platform::scan::kBackspace}, platform::Key{3, 0x2E}}) {
    pt::PushKey(k);
    char key = ' ';
    ReadMenuKey(key, MenuKeyMode::kReturn);
    // The cast compares the key as an unsigned byte, as k.ch is, whether or not char is signed.
    EXPECT_EQ(static_cast<uint8_t>(key), k.ch);
  }
  EXPECT_EQ(pt::BeepCount(), 0);
}

TEST_F(FrameTest, ReadMenuKeyDropsTypeaheadAndClearsTheMessage) {
  ShowMessage("Invalid Option .. Select One Of The Options Above", true);
  // The 'x' counts as typed before the call and is thrown away; the 'u' arrives afterwards and is
  // the answer.
  pt::PushTypeahead(platform::Key{'x', 0x2D});
  pt::PushChar('u');
  char key = ' ';
  ReadMenuKey(key, MenuKeyMode::kNoReturn);
  EXPECT_EQ(key, 'u');
  EXPECT_FALSE(MessageShown);
  EXPECT_EQ(TextAt(13, 23, 56), std::string(56, ' '));
}

TEST_F(FrameTest, ReadMenuKeyLeavesTheClockAloneWhenNotAsked) {
  UpdateClock = false;
  pt::PushChar('y');
  char key = ' ';
  ReadMenuKey(key, MenuKeyMode::kNoReturn);
  // Row 2, where the clock would be painted, must stay blank.
  EXPECT_EQ(pt::RowText(1), std::string(80, ' '));
}

// The hour runs on a 12-hour clock, but the hour after midnight is written 00 and the hour after
// noon 12; day, hour and minute have two digits.
TEST_F(FrameTest, DateTimeTextFollowsTheClock) {
  const struct {
    platform::DateTime now;
    const char* text;
  } cases[] = {
      {{1990, 3, 5, 14, 7, 0, 0}, "March 05,1990 02:07pm"},
      {{1992, 2, 29, 0, 30, 0, 0}, "Feburary 29,1992 00:30am"},
      {{1989, 12, 31, 12, 15, 0, 0}, "December 31,1989 12:15pm"},
      {{2024, 1, 1, 23, 59, 59, 0}, "January 01,2024 11:59pm"},
      {{2000, 9, 10, 11, 0, 0, 0}, "September 10,2000 11:00am"},
  };
  for (const auto& c : cases) {
    pt::SetClock(c.now);
    EXPECT_EQ(DateTimeText(), c.text);
  }
  pt::SetClock({1990, 3, 5, 14, 7, 0, 0});
  EXPECT_EQ(DateText(), "03/05/1990");
}

TEST_F(FrameTest, ShowClockEndsInColumn78AndLeavesTheLeftAlone) {
  WriteAt(std::string(80, '#'), 1, 2, 0x07);
  pt::SetClock({1992, 2, 3, 9, 4, 0, 0});
  ShowClock();
  // The text has 24 characters and so fills columns 55 to 78; the '#' on either side, in columns
  // 54 and 79, must survive.
  EXPECT_EQ(TextAt(54, 2, 26), "#Feburary 03,1992 09:04am#");
  EXPECT_EQ(CellAt(55, 2).attr, BoxInsertAttr);
}

}  // namespace
