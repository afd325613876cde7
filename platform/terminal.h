// The text screen: one 80 x 25 grid of cells through which all output goes.
//
// Every cell holds a code page 437 character and a PC attribute byte
// (foreground bits 0-3, background bits 4-6, blink bit 7). Code above this
// layer writes cells, moves the cursor and uses the small "terminal output"
// services (clearing with the current text attribute, teletype writes); it
// never learns how the grid reaches the user's terminal.
//
// Two drivers show the grid: the real one (ncursesw, sends only changed
// cells) and a headless one for tests (see
// platform/testing/platform_testing.h). The grid is pushed to the terminal
// whenever the program waits for a key, by Present(), and while work runs: a
// change is sent once the oldest change not yet shown is a frame (16 ms) old,
// at most once a frame, and a poll for a key in the middle of work shows the
// grid at most once a frame. Before the platform blocks (a printer, a sync, a
// child process) it shows the grid whole.
//
// Positions are given as (column, row), as in the screen services above,
// but counted from 0 here (the screen services count from 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenCols * kScreenRows;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
};

// --- Start and end -------------------------------------------------------

// Takes over the user's terminal with the real driver. Returns false (and
// leaves the process as it was) when standard input/output is no terminal
// or the terminal type is unknown. On a monochrome screen the cursor shape
// becomes 0x0C0D.
//
// While the terminal is smaller than 80 x 25 (it is asked once to take that
// size) a one-line notice stands in for the grid, and keys typed meanwhile
// are dropped, so that nothing happens unseen; a resize repaints. A
// larger terminal shows the grid at its top left.
[[nodiscard]] bool StartTerminal();

// Why the last StartTerminal returned false, for a one-line message after
// the program's name: "standard input and output must be a terminal",
// "terminal type 'foo' is unknown (set TERM)", or that the terminal cannot
// move the cursor (TERM=dumb). Nothing has been written to the terminal
// then.
std::string TerminalRefusal();

// Gives the terminal back in its normal mode. The last grid stays visible on
// the normal screen (a blank grid leaves a cleared screen), with the cursor
// where the program left it. Safe to call more than once and without a
// started driver. Also runs on exit and on fatal signals (the signal then
// takes its course). Afterwards there is no driver: nothing is shown and
// reading a key runs the hangup handler (keyboard.h). The headless driver
// stays in place.
void EndTerminal();

// The program's end routine: EndTerminal runs it once, before it gives the
// terminal back, however the program ends (Shutdown, exit, a fatal signal,
// a hangup). Setting one returns the routine it replaces, which the new one
// calls when it is done: routines form a chain, the last set running first.
// Since a signal may run it, a routine only puts state back (no files, no
// keys). A routine that has run is gone; set it again for a later end.
using EndRoutine = void (*)();
EndRoutine SetEndRoutine(EndRoutine routine);

// True when a colour screen is in use: the terminal has at least 8 colours
// and NO_COLOR is unset or empty. Headless: as set by testing.h. False
// without a driver.
bool ColorTerminal();

// --- The grid --------------------------------------------------------------

// Writes a single cell; out-of-range positions are ignored.
void PutCellAt(int column, int row, Cell cell);

// Writes bytes into consecutive cells from (column, row), continuing on the
// next row past column 79, stopping at the end of the screen.
void PutTextAt(int column, int row, std::string_view text, uint8_t attr);

// Copies all 2000 cells out of or into the grid, in row order.
void SaveCells(Cell (&out)[kScreenCells]);
void RestoreCells(const Cell (&in)[kScreenCells]);

// Shows the grid on the terminal now (only changed cells are sent; nothing
// when nothing changed since it was last shown).
void Present();

// Forces a full repaint at the next Present (after a child process used the
// terminal, or when the user's screen was disturbed).
void InvalidateTerminal();

// --- Cursor ----------------------------------------------------------------

void SetCursorAt(int column, int row);
void GetCursorAt(int& column, int& row);

// PC cursor shape: start scan line in the high byte, end in the low byte;
// bit 5 of the start line (0x2000) hides the cursor. The start-up shape is
// 0x0607 on a colour screen, 0x0C0D on a monochrome one.
uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);

// --- Terminal output at the cursor (the console's own text output) -------

// The attribute used by the operations below (initially 7, light grey).
void SetTextAttr(uint8_t attr);
uint8_t GetTextAttr();

// Fills the whole grid with blanks in the text attribute, cursor to (0, 0).
void ClearScreen();

// Blanks from the cursor to the end of its row in the text attribute;
// the cursor does not move.
void ClearToEndOfRow();

// Teletype output at the cursor in the text attribute: CR returns to column
// 0, LF moves down a row (scrolling the screen up at the bottom), BEL rings
// the bell, other bytes are written and advance the cursor.
void WriteText(std::string_view text);

// Scrolls rows top..bottom (inclusive) by one row up or down, filling the
// new row with blanks in the given attribute.
void ScrollUp(int top, int bottom, uint8_t fill_attr);
void ScrollDown(int top, int bottom, uint8_t fill_attr);

// --- Sound -------------------------------------------------------------

// Rings the terminal bell once. The frequency and duration of the PC speaker
// are accepted and ignored; a duration of 0 makes no sound at all.
void Beep(int frequency_hz, int duration_ms);

// --- Child processes ---------------------------------------------------

// Puts the terminal into its normal mode (cursor shown) for a child process
// and takes it back afterwards; Resume forces a full repaint.
void SuspendTerminal();
void ResumeTerminal();

}  // namespace platform
