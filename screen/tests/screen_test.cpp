/*
 * Tests of the basic screen services: writing text, drawing boxes, centring, saving and restoring
 * the screen, video detection, key waits and the beep, along with the text helpers IntToText and
 * UpperCase. The screen tests write through the service and read the result back from the
 * platform's screen. WriteAt, DrawBox and CellAt count columns and rows from 1, whereas the pt and
 * platform functions count from 0, so column 10 of row 5 is read back at (9, 4).
 */
#include "screen/services/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "tests/support/program_test.h"

namespace {

namespace pt = platform::testing;

class ScreenTest : public ProgramTest {};

// The cell at 1-based column and row.
platform::Cell CellAt(int column, int row) {
  return platform::CellAt(column - 1, row - 1);
}

// Takes the character as uint8_t so that line-drawing codes above 127, such as 205, can be passed
// as plain numbers.
std::string Repeat(int count, uint8_t ch) {
  return std::string(static_cast<size_t>(count), static_cast<char>(ch));
}

TEST_F(ScreenTest, WriteAtPlacesTextAndAttributeWithoutMovingTheCursor) {
  platform::SetCursorAt(4, 3);
  WriteAt("Hello", 10, 5, 0x1E);
  EXPECT_EQ(pt::ScreenTextAt(9, 4, 5), "Hello");
  EXPECT_EQ(CellAt(10, 5).attr, 0x1E);
  EXPECT_EQ(CellAt(14, 5).attr, 0x1E);
  EXPECT_EQ(CellAt(15, 5).attr, 7);
  int row = 0, col = 0;
  platform::GetCursorAt(col, row);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 4);
}

TEST_F(ScreenTest, WriteAtOfAnEmptyTextChangesNothing) {
  const std::string before = pt::ScreenDump();
  WriteAt("", 1, 1, 0x4F);
  EXPECT_EQ(pt::ScreenDump(), before);
  EXPECT_EQ(CellAt(1, 1).attr, 7);
}

// Columns 75 to 80 hold six characters; the other four continue in columns 1 to 4 of row 4.
TEST_F(ScreenTest, WriteAtPastColumn80GoesOnAtTheNextRow) {
  WriteAt("ABCDEFGHIJ", 75, 3, 0x02);
  EXPECT_EQ(pt::ScreenTextAt(74, 2, 6), "ABCDEF");
  EXPECT_EQ(pt::ScreenTextAt(0, 3, 4), "GHIJ");
  EXPECT_EQ(CellAt(4, 4).attr, 0x02);
  EXPECT_EQ(CellAt(5, 4).ch, ' ');
}

// Only two cells are left in the last row, so 'Z' is dropped; it neither wraps to the top left
// corner nor scrolls the screen.
TEST_F(ScreenTest, WriteAtStopsAtTheEndOfTheScreen) {
  WriteAt("XYZ", 79, 25, 0x07);
  EXPECT_EQ(pt::ScreenTextAt(78, 24, 2), "XY");
  EXPECT_EQ(pt::ScreenTextAt(0, 0, 1), " ");
}

// The row of 'x' shows that the inside is blanked. The outline takes the first attribute, 0x04,
// and the inside the second, 0.
TEST_F(ScreenTest, DrawBoxStyle1DrawsAFilledDoubleBox) {
  WriteAt(std::string(80, 'x'), 1, 2, 0x07);
  DrawBox(1, 1, 80, 3, 0x04, 0, 1);
  EXPECT_EQ(pt::RowText(0), "\xC9" + Repeat(78, 205) + "\xBB");
  EXPECT_EQ(pt::RowText(1), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(pt::RowText(2), "\xC8" + Repeat(78, 205) + "\xBC");
  EXPECT_EQ(CellAt(1, 1).attr, 0x04);
  EXPECT_EQ(CellAt(80, 2).attr, 0x04);
  EXPECT_EQ(CellAt(40, 2).attr, 0x00);
}

// Style 101 draws the same outline as style 1 but keeps the text and attributes inside. The
// critical-error box uses it, as its lines fill the inside themselves.
TEST_F(ScreenTest, DrawBoxStyle101LeavesTheInsideUntouched) {
  WriteAt(std::string(80, 'x'), 1, 2, 0x07);
  DrawBox(1, 1, 80, 3, 0x04, 0, 101);
  EXPECT_EQ(pt::RowText(0), "\xC9" + Repeat(78, 205) + "\xBB");
  EXPECT_EQ(pt::RowText(1), "\xBA" + std::string(78, 'x') + "\xBA");
  EXPECT_EQ(pt::RowText(2), "\xC8" + Repeat(78, 205) + "\xBC");
  EXPECT_EQ(CellAt(40, 2).attr, 0x07);
}

// None of these numbers selects a box, and DrawBox must then leave the screen alone, not fall back
// to some default.
TEST_F(ScreenTest, DrawBoxOfNoStyleDrawsNothing) {
  const std::string before = pt::ScreenDump();
  for (int style : {0, 21, 121, -3}) {
    DrawBox(5, 5, 20, 10, 0x04, 0, style);
    EXPECT_EQ(pt::ScreenDump(), before) << "style " << style;
  }
}

TEST_F(ScreenTest, DrawBoxJunctionStyles) {
  DrawBox(2, 2, 5, 4, 0x07, 0, 16);  // bottom corners are junctions
  EXPECT_EQ(pt::ScreenTextAt(1, 1, 4), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(pt::ScreenTextAt(1, 3, 4), "\xCC\xCD\xCD\xB9");
  DrawBox(2, 6, 5, 8, 0x07, 0, 9);  // top corners are junctions
  EXPECT_EQ(pt::ScreenTextAt(1, 5, 4), "\xC3\xC4\xC4\xB4");
  EXPECT_EQ(pt::ScreenTextAt(1, 6, 4), "\xB3  \xB3");
}

// The column is (80 - length) / 2 with halves rounded up, and never less than 1: length 21 gives
// 29.5 and so 30, length 79 gives 0.5 and so 1, and length 95, wider than the screen, also gives
// 1.
TEST_F(ScreenTest, CenteringRoundsHalvesUp) {
  const struct {
    int length;
    int column;
  } cases[] = {{21, 30}, {20, 30}, {79, 1}, {24, 28},
               {80, 1},  {95, 1},  {0, 40}, {1, 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(CenteredColumn(c.length), c.column) << "length " << c.length;
  }
  WriteAt(std::string(80, '.'), 1, 7, 0x07);
  WriteCentered("Colors Have Been Updated", 7, 0x0D);
  EXPECT_EQ(pt::ScreenTextAt(27, 6, 24), "Colors Have Been Updated");
  EXPECT_EQ(pt::ScreenTextAt(26, 6, 1), ".");  // the rest of the row is kept
  EXPECT_EQ(pt::ScreenTextAt(51, 6, 1), ".");
  EXPECT_EQ(CellAt(28, 7).attr, 0x0D);
}

TEST_F(ScreenTest, SaveAndRestoreScreenCopyEveryCell) {
  DrawBox(1, 1, 80, 25, 0x1F, 0x30, 1);
  ScreenBuffer saved;
  SaveScreen(saved);
  const std::string before = pt::ScreenDump();
  // Wiping the screen in between makes sure that the equal dump comes from RestoreScreen. Outline
  // and inside have different attributes, so the checks below show that attributes return too.
  platform::ClearScreen();
  RestoreScreen(saved);
  EXPECT_EQ(pt::ScreenDump(), before);
  EXPECT_EQ(CellAt(40, 12).attr, 0x30);
  EXPECT_EQ(CellAt(80, 25).attr, 0x1F);
}

// The width is a minimum: 123 in width 2 is not cut. The largest unsigned 32-bit value must come
// out as a positive number, and zero gives one digit even in width 0.
TEST(IntToTextTest, FillsOnTheLeftUpToTheWidth) {
  EXPECT_EQ(IntToText(7, 2, '0'), "07");
  EXPECT_EQ(IntToText(1990, 4, '0'), "1990");
  EXPECT_EQ(IntToText(123, 2, ' '), "123");
  EXPECT_EQ(IntToText(65535, 7, ' '), "  65535");
  EXPECT_EQ(IntToText(70000, 7, ' '), "  70000");
  EXPECT_EQ(IntToText(9999999, 7, ' '), "9999999");
  EXPECT_EQ(IntToText(4294967295U, 7, ' '), "4294967295");
  EXPECT_EQ(IntToText(0, 0, ' '), "0");
}

TEST(UpperCaseTest, TurnsOnlyAsciiLettersIntoCapitals) {
  EXPECT_EQ(UpperCase("abc xyz-09{}"), "ABC XYZ-09{}");
  // The escape \xA4 ends before 'z' because z is no hex digit; a letter from a to f there would be
  // read as part of the number.
  EXPECT_EQ(UpperCase("\x81\xA4z"), "\x81\xA4Z");  // ü, ñ stay as they are
  EXPECT_EQ(UpperCase(""), "");
}

// DetectVideo is called again after each change of terminal, before Video() is read. Mode 7
// matters elsewhere: GetCursorShape in critical_error.cpp tests for it to translate the cursor
// shape.
TEST_F(ScreenTest, DetectVideoAnswersColourOrMonochrome) {
  pt::SetColorTerminal(true);
  DetectVideo();
  EXPECT_EQ(Video().segment, 0xB800);
  EXPECT_EQ(Video().adapter_class, 4);
  EXPECT_FALSE(Video().snow_handling);
  pt::SetColorTerminal(false);
  DetectVideo();
  EXPECT_EQ(Video().mode, 7);
  EXPECT_EQ(Video().segment, 0xB000);
  EXPECT_FALSE(Video().snow_handling);
}

TEST_F(ScreenTest, WaitForKeyDropsTypeaheadAndWaitsForOneKey) {
  pt::PushTypeahead(platform::Key{'a', 0x1E});
  pt::PushExtended(platform::scan::kF1);
  pt::PushChar('q');
  WaitForKey();  // the typed-ahead 'a' is dropped, F1 is the key
  // Reading 'q' next proves that WaitForKey took F1 whole and nothing after it.
  EXPECT_EQ(platform::ReadKeyCode(), 'q');
}

// Checks just the number of rings, not the two arguments.
TEST_F(ScreenTest, BeepRingsOnce) {
  Beep(300, 100);
  EXPECT_EQ(pt::BeepCount(), 1);
}

}  // namespace
