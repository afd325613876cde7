// Screen output services: texts, boxes, centring, whole-screen save and
// restore, the speaker and the key wait.
//
// Rows and columns count from 1 (row 1 at the top, column 1 at the left).
// A text written past column 80 continues at column 1 of the next row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal.h"

// What DetectVideo found; kept for the whole run.
struct VideoState {
  uint8_t mode = 3;           // 7 on a monochrome display
  uint16_t segment = 0xB800;  // 0xB000 when the mode is 7
  uint8_t adapter_class = 4;  // 4 VGA ... 0 monochrome adapter
  bool snow_handling = false;
};

// Fills the video state: a colour terminal reports a VGA in mode 3 (screen
// segment B800h), a monochrome one a monochrome adapter in mode 7 (B000h).
// Snow handling is off on both.
void DetectVideo();
const VideoState& Video();

// Writes the text into consecutive cells from (column, row) with the
// attribute; an empty text writes nothing; the cursor does not move. This is
// the one way the program's own texts reach the screen. Callers keep a text
// inside its row; a longer one goes on at column 1 of the next row, and
// nothing is written outside the screen.
void WriteAt(std::string_view text, int column, int row, uint8_t attr);

// Draws a box. Style 1..20 fills the inside with blanks of fill_attr;
// style + 100 leaves the inside untouched; other styles draw nothing.
void DrawBox(int left, int top, int right, int bottom, uint8_t attr,
             uint8_t fill_attr, int style);

// The start column of a centred text of the given length: (80 - length) / 2
// rounded to the nearest whole number with halves going up, at least 1.
int CenteredColumn(int length);

// Writes the text centred on the row (at CenteredColumn of its length),
// without touching the rest of the row.
void WriteCentered(std::string_view text, int row, uint8_t attr);

// Copies all 2000 cells of the screen, in cell order.
using ScreenBuffer = platform::Cell[platform::kScreenCells];
void SaveScreen(ScreenBuffer& buffer);
void RestoreScreen(const ScreenBuffer& buffer);

// Sounds the speaker (the terminal bell rings once).
void Beep(int frequency_hz, int duration_ms);

// Discards keys already typed, waits for one key, then discards any further
// key codes already waiting.
void WaitForKey();
