// What the terminal driver sends: code page 437 glyphs, the PC palette on
// colour and monochrome screens, the last screen drawn at the end.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/palette.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// Checks the table in both directions, code to glyph and glyph back to code.
TEST(Cp437Test, GlyphsOfBoxesBlocksArrowsAndControlCodes) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'☺'},   {3, U'♥'},   {7, U'•'},   {16, U'►'},
      {17, U'◄'},       {24, U'↑'},  {25, U'↓'},  {26, U'→'},  {27, U'←'},
      {30, U'▲'},       {31, U'▼'},  {'A', U'A'}, {127, U'⌂'}, {130, U'é'},
      {154, U'Ü'},      {176, U'░'}, {178, U'▓'}, {179, U'│'}, {186, U'║'},
      {187, U'╗'},      {188, U'╝'}, {196, U'─'}, {200, U'╚'}, {201, U'╔'},
      {205, U'═'},      {206, U'╬'}, {218, U'┌'}, {219, U'█'}, {220, U'▄'},
      {223, U'▀'},      {225, U'ß'}, {227, U'π'}, {248, U'°'}, {254, U'■'},
      {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << "code " << int{c.code};
    // Code 0 shows as a space, and a glyph can lead back to one code only, so the way back isn't
    // checked for it.
    if (c.code != 0) {
      EXPECT_EQ(UnicodeToCp437(c.glyph), c.code) << "code " << int{c.code};
    }
  }
  // A character with no place in the code page gives -1, which can't be mistaken for a code.
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), -1);
}

// A glyph of any other width would shift the rest of its row on the terminal. The way back proves
// the glyphs distinct: if two codes shared one, at least one of them would come back wrong.
TEST(Cp437Test, EveryGlyphIsOneColumnWideAndDistinct) {
  // wcwidth goes by the LC_CTYPE locale, so a UTF-8 one must be set before the loop.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int code = 1; code < 256; ++code) {
    const char32_t g = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1) << "code " << code;
    EXPECT_EQ(UnicodeToCp437(g), code) << "code " << code;
  }
}

TEST(Cp437Test, NearestAscii) {
  EXPECT_EQ(Cp437ToAscii(201), '+');
  EXPECT_EQ(Cp437ToAscii(205), '=');
  EXPECT_EQ(Cp437ToAscii(196), '-');
  EXPECT_EQ(Cp437ToAscii(186), '|');
  EXPECT_EQ(Cp437ToAscii(219), '#');
  EXPECT_EQ(Cp437ToAscii(130), 'e');
  EXPECT_EQ(Cp437ToAscii(26), '>');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
  for (int code = 0; code < 256; ++code) {
    const char a = Cp437ToAscii(static_cast<uint8_t>(code));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "code " << code;
  }
}

// One, two and three bytes: U+0041 is 41, U+00E9 is C3 A9, U+2550 is E2 95 90.
TEST(Cp437Test, Utf8Encoding) {
  std::string s;
  AppendUtf8(s, U'A');
  AppendUtf8(s, U'é');
  AppendUtf8(s, U'═');
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x95\x90");
}

// The PC has blue in bit 0 and red in bit 2, the terminal the other way round, so these two bits
// swap while green (2) and bright (8) stay. Yellow 14 is binary 1110 and becomes 1011, which is
// 11.
TEST(PaletteTest, PcColoursInTerminalOrder) {
  // blue 1 <-> terminal 4, red 4 <-> 1, cyan 3 <-> 6, brown 6 <-> 3.
  const int expected[16] = {0, 4,  2,  6,  1, 5,  3,  7,
                            8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColor(pc), expected[pc]);

  // The low digit E is the foreground, 14 to 11; the high digit 1 is the background, 1 to 4.
  CellStyle s = StyleOf(0x1E, ColorMode::kColor16);  // yellow on blue
  EXPECT_EQ(s.fg, 11);
  EXPECT_EQ(s.bg, 4);
  EXPECT_FALSE(s.bold);
  // Without the bright bit 14 is 6, terminal colour 3, and bold stands for the lost brightness.
  s = StyleOf(0x1E, ColorMode::kColor8);  // bright as bold on 8 colours
  EXPECT_EQ(s.fg, 3);
  EXPECT_EQ(s.bg, 4);
  EXPECT_TRUE(s.bold);
  // 0xC is the blink bit 8 plus background 4, which is terminal colour 1.
  s = StyleOf(0xC7, ColorMode::kColor16);  // blink bit, background red
  EXPECT_TRUE(s.blink);
  EXPECT_EQ(s.bg, 1);
  EXPECT_EQ(s.fg, 7);
}

// The attribute picks an effect instead of a colour: foreground 1 underlines, 0x70 reverses, 0x00
// hides. Bit 0x08 adds bold to 0x07 and 0x01, and bit 0x80 adds blink without changing the rest.
TEST(PaletteTest, MonochromeLooksLikeAMonochromeDisplay) {
  struct Case {
    uint8_t attr;
    bool bold, underline, reverse, invisible, blink;
  };
  const Case cases[] = {
      {0x07, false, false, false, false, false},
      {0x0F, true, false, false, false, false},
      {0x70, false, false, true, false, false},
      {0x01, false, true, false, false, false},
      {0x09, true, true, false, false, false},
      {0x00, false, false, false, true, false},
      {0x87, false, false, false, false, true},
      {0xF0, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    const CellStyle s = StyleOf(c.attr, ColorMode::kMono);
    EXPECT_EQ(s.bold, c.bold) << std::hex << int{c.attr};
    EXPECT_EQ(s.underline, c.underline) << std::hex << int{c.attr};
    EXPECT_EQ(s.reverse, c.reverse) << std::hex << int{c.attr};
    EXPECT_EQ(s.invisible, c.invisible) << std::hex << int{c.attr};
    EXPECT_EQ(s.blink, c.blink) << std::hex << int{c.attr};
  }
}

// Each sequence starts with 0, which clears the style before it. Colours 0 to 7 are sent as 30 to
// 37, or 40 to 47 for the background, and bright ones from 90: yellow 11 is 90 + 3. Mono sends no
// colour numbers at all.
TEST(PaletteTest, SgrSequences) {
  EXPECT_EQ(SgrOf(StyleOf(0x1E, ColorMode::kColor16), ColorMode::kColor16),
            "\033[0;93;44m");
  EXPECT_EQ(SgrOf(StyleOf(0x9E, ColorMode::kColor8), ColorMode::kColor8),
            "\033[0;1;5;33;44m");
  EXPECT_EQ(SgrOf(StyleOf(0x70, ColorMode::kMono), ColorMode::kMono),
            "\033[0;7m");
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Cell& c : cells) c = Cell{' ', 7};
  }
  Cell cells[kScreenCells];
};

// A blank shows no foreground, so even bright white blanks on black aren't drawn. With nothing
// drawn the cursor goes to the top left, not to (10, 10).
TEST_F(RenderTest, BlankGridLeavesOnlyAClearedScreen) {
  for (Cell& c : cells) c = Cell{' ', 0x0F};
  EXPECT_EQ(GridSequences(cells, 10, 10, ColorMode::kColor16, true, 80, 25),
            "\033[0m\033[H\033[2J\033[H");
}

// Cells of the same attribute share one style sequence. Blanks before the z are sent, those after
// it aren't, and the empty row 2 is skipped. The terminal counts from 1 with the row first, so
// cursor column 5, row 4 becomes 5;6.
TEST_F(RenderTest, DrawsRowsWithColoursAndPutsTheCursorBack) {
  cells[0] = Cell{201, 0x1E};
  cells[1] = Cell{'A', 0x1E};
  cells[2 * kScreenCols + 3] = Cell{'z', 7};
  const std::string out =
      GridSequences(cells, 5, 4, ColorMode::kColor16, true, 80, 25);
  EXPECT_EQ(out,
            "\033[0m\033[H\033[2J"
            "\033[1;1H\033[0;93;44m\xE2\x95\x94"
            "A\033[0m"
            "\033[3;1H\033[0;37;40m   z\033[0m"
            "\033[5;6H");
  const std::string ascii =
      GridSequences(cells, 5, 4, ColorMode::kColor16, false, 80, 25);
  EXPECT_NE(ascii.find("+A"), std::string::npos);
}

// A blank in 0x70 is visible by its background, so the last row must be drawn for the sake of its
// last cell.
TEST_F(RenderTest, ColouredBackgroundsCountAsContent) {
  cells[24 * kScreenCols + 79] = Cell{' ', 0x70};
  const std::string out =
      GridSequences(cells, 0, 0, ColorMode::kColor16, true, 80, 25);
  EXPECT_NE(out.find("\033[25;1H"), std::string::npos);
  EXPECT_NE(out.find("\033[0;30;47m \033[0m"), std::string::npos);
}

// Rows and columns beyond 40 by 10 are cut off, not wrapped, and the cursor at (79, 24) is held to
// the last cell that exists, row 10, column 40.
TEST_F(RenderTest, SmallerTerminalGetsWhatFits) {
  for (Cell& c : cells) c = Cell{'x', 7};
  const std::string out =
      GridSequences(cells, 79, 24, ColorMode::kMono, true, 40, 10);
  EXPECT_EQ(out.find("\033[11;1H"), std::string::npos);
  EXPECT_NE(out.find("\033[10;1H"), std::string::npos);
  EXPECT_NE(out.find(std::string(40, 'x')), std::string::npos);
  EXPECT_EQ(out.find(std::string(41, 'x')), std::string::npos);
  // The closing cursor sequence is 8 bytes long, with the escape as one.
  EXPECT_EQ(out.substr(out.size() - 8), "\033[10;40H");
}

}  // namespace
}  // namespace platform
