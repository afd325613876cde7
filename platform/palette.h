// How a PC attribute byte looks on a terminal.
//
// Colour screens use the PC palette (0 black, 1 blue, 2 green, 3 cyan,
// 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 bright), which orders
// blue/red and cyan/yellow the other way round from the terminal colours.
// A terminal with 16 colours shows bright foregrounds as its colours 8-15;
// one with 8 shows them bold. Monochrome screens show what a monochrome
// display did: normal, bright (bold), reverse (black on light grey),
// underline (foreground 1 on black), nothing (black on black).
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal.h"

namespace platform {

enum class ColorMode { kMono, kColor8, kColor16 };

struct CellStyle {
  int fg = 7;  // terminal colour number (0-15), ignored in monochrome
  int bg = 0;  // terminal colour number (0-7)
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // shows as a blank
};

// The terminal colour number of a PC colour 0-15.
int TerminalColor(int pc_color);

CellStyle StyleOf(uint8_t attr, ColorMode mode);

// The ECMA-48 SGR sequence that selects the style from the default one
// ("\033[0;...m").
std::string SgrOf(const CellStyle& style, ColorMode mode);

// How many of the count cells show something: up to the last that is not
// a blank (or hidden cell) on the default black background.
int ShownWidth(const Cell* cells, int count, ColorMode mode);

// Appends the count cells in their styles (an SGR sequence where the
// attribute changes), then the default style.
void AppendStyledCells(std::string& out, const Cell* cells, int count,
                       ColorMode mode, bool utf8);

// The grid drawn with plain ECMA-48 sequences: the screen cleared, the rows
// written in their styles (trailing blanks of rows and blank rows at the
// bottom left out), the default style, the cursor put at (cursor_column,
// cursor_row). Used to leave the last screen on the terminal's normal
// screen, which is width columns wide and height rows high: at most that much
// of the grid is drawn. A grid of blanks on black gives only the clearing (and
// the cursor at the top left).
std::string GridSequences(const Cell* cells, int cursor_column, int cursor_row,
                          ColorMode mode, bool utf8, int width, int height);

}  // namespace platform
