/*
 * Translates PC attribute bytes into terminal styles and draws cells as escape sequences. StyleOf
 * decodes an attribute for the colour mode and SgrOf spells the style out. GridSequences measures
 * each row with ShownWidth, then has AppendStyledCells write just that much, all into one string
 * that the caller gets back.
 */
#include "platform/palette.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {
namespace {

// PC colour order to terminal colour order within a group of 8.
constexpr int kToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsBlankChar(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// A cell that shows nothing but the default black background.
bool ShowsNothing(const Cell& cell, ColorMode mode) {
  const CellStyle s = StyleOf(cell.attr, mode);
  // Reverse and underline are visible even on a blank character, so such a cell counts as shown.
  if (s.reverse || s.underline) return false;
  if (mode != ColorMode::kMono && s.bg != 0) return false;
  return s.invisible || IsBlankChar(cell.ch);
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The cursor move to (column, row); the sequence names the row first.
void AppendCursorAt(std::string& out, int column, int row) {
  // Terminal positions count from 1: column 0, row 0 gives "\033[1;1H".
  out += "\033[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

}  // namespace

int TerminalColor(int pc_color) {
  // Bit 3 (bright) is kept apart from the reordering: 9, bright blue, gives 4 + 8 = 12.
  return kToTerminal[pc_color & 7] + (pc_color & 8);
}

CellStyle StyleOf(uint8_t attr, ColorMode mode) {
  CellStyle s;
  const int fg = attr & 0x0F;
  // The background has three bits, since the top bit is blink: 0x1F is 15 on 1.
  const int bg = (attr >> 4) & 0x07;
  s.blink = (attr & 0x80) != 0;
  if (mode == ColorMode::kMono) {
    s.fg = 7;
    s.bg = 0;
    s.bold = (fg & 8) != 0;
    // Black on black hides the text even with the bright bit set (0x08), so bold is cleared too.
    if ((fg & 7) == 0 && bg == 0) {
      s.invisible = true;
      s.bold = false;
    } else if ((fg & 7) == 0 && bg == 7) {
      s.reverse = true;
    } else if ((fg & 7) == 1 && bg == 0) {
      s.underline = true;
    }
    return s;
  }
  s.bg = kToTerminal[bg];
  if (mode == ColorMode::kColor16) {
    s.fg = TerminalColor(fg);
  } else {
    s.fg = kToTerminal[fg & 7];
    s.bold = (fg & 8) != 0;
  }
  return s;
}

std::string SgrOf(const CellStyle& s, ColorMode mode) {
  // The leading 0 resets everything, so no style carries over from the cells before.
  std::string out = "\033[0";
  if (s.bold) out += ";1";
  if (s.underline) out += ";4";
  if (s.blink) out += ";5";
  if (s.reverse) out += ";7";
  if (mode != ColorMode::kMono) {
    out += ';';
    // Attribute 0x1F with 16 colours ends as "\033[0;97;44m".
    AppendNumber(out, s.fg >= 8 ? 90 + (s.fg - 8) : 30 + s.fg);
    out += ';';
    AppendNumber(out, 40 + s.bg);
  }
  out += 'm';
  return out;
}

int ShownWidth(const Cell* cells, int count, ColorMode mode) {
  int width = 0;
  for (int c = 0; c < count; ++c) {
    if (!ShowsNothing(cells[c], mode)) width = c + 1;
  }
  return width;
}

void AppendStyledCells(std::string& out, const Cell* cells, int count,
                       ColorMode mode, bool utf8) {
  // No attribute byte equals -1, so the first cell always gets its sequence.
  int current_attr = -1;
  for (int c = 0; c < count; ++c) {
    const Cell& cell = cells[c];
    const CellStyle style = StyleOf(cell.attr, mode);
    if (cell.attr != current_attr) {
      out += SgrOf(style, mode);
      current_attr = cell.attr;
    }
    // SgrOf writes no code for invisible, so the character itself is replaced.
    const uint8_t ch = style.invisible ? ' ' : cell.ch;
    if (utf8) {
      AppendUtf8(out, Cp437ToUnicode(ch));
    } else {
      out.push_back(Cp437ToAscii(ch));
    }
  }
  out += "\033[0m";
}

std::string GridSequences(const Cell* cells, int cursor_column, int cursor_row,
                          ColorMode mode, bool utf8, int width, int height) {
  const int rows = std::min(height, kScreenRows);
  const int columns = std::min(width, kScreenCols);
  std::string out = "\033[0m\033[H\033[2J";
  int last_row = -1;
  int row_end[kScreenRows] = {};
  for (int r = 0; r < rows; ++r) {
    // Rows lie kScreenCols cells apart, however narrow the terminal is.
    row_end[r] = ShownWidth(cells + r * kScreenCols, columns, mode);
    if (row_end[r] > 0) last_row = r;
  }
  if (last_row < 0) {
    out += "\033[H";
    return out;
  }
  for (int r = 0; r <= last_row; ++r) {
    // The clearing has already blanked this row.
    if (row_end[r] == 0) continue;
    AppendCursorAt(out, 0, r);
    AppendStyledCells(out, cells + r * kScreenCols, row_end[r], mode, utf8);
  }
  // With a width of 60, a cursor in column 79 goes to 59. A width or height of 0 has returned
  // above, so neither limit is negative.
  AppendCursorAt(out, std::min(cursor_column, columns - 1),
                 std::min(cursor_row, rows - 1));
  return out;
}

}  // namespace platform
