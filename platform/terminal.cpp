// The grid, the cursor and the console's own text output; everything that
// reaches the user goes through the active driver (driver.h).
#include "platform/terminal.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/driver.h"

namespace platform {
namespace {

// One frame: what work draws while it runs reaches the terminal at most
// this often.
constexpr int64_t kFrameMs = 16;

Cell grid[kScreenCells];
int cursor_row = 0;
int cursor_col = 0;
uint16_t cursor_shape = 0x0607;
uint8_t text_attr = 7;
uint64_t generation = 0;
uint64_t shown_generation = 0;  // the grid as the terminal was last given it
bool shown_stale = true;        // the next Present sends whatever it holds
int64_t last_present_ms = 0;
int64_t first_unshown_ms = 0;  // when the oldest change not yet shown came
bool presented_once = false;
const internal::Driver* driver = nullptr;
EndRoutine end_routine = nullptr;

bool OnScreen(int column, int row) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenCols;
}

bool FrameDue(int64_t now) {
  return !presented_once || now - last_present_ms >= kFrameMs;
}

// Called before every change of the grid, the cursor or its shape. Work
// that draws while it runs (progress boxes, counts) is shown once its
// oldest unshown change is a frame old, at most once a frame. The grid is
// sent as it stands before the new change: a step of work draws in one
// go, so what is sent is the last step whole, never one half drawn.
void Pace() {
  if (driver == nullptr || generation == shown_generation) return;
  const int64_t now = MonotonicMs();
  if (now - first_unshown_ms >= kFrameMs && FrameDue(now)) Present();
}

// After every such change.
void Changed() {
  ++generation;
  if (driver != nullptr && generation == shown_generation + 1) {
    first_unshown_ms = MonotonicMs();
  }
}

void FillRow(int row, int from_col, uint8_t attr) {
  for (int c = from_col; c < kScreenCols; ++c) {
    grid[row * kScreenCols + c] = Cell{' ', attr};
  }
}

void Ring() {
  if (driver != nullptr) driver->beep();
}

// One line down at the cursor, scrolling the whole screen at the bottom.
void LineFeed() {
  if (cursor_row < kScreenRows - 1) {
    ++cursor_row;
  } else {
    ScrollUp(0, kScreenRows - 1, text_attr);
  }
}

bool SameCell(Cell a, Cell b) { return a.ch == b.ch && a.attr == b.attr; }

// True when the cells from index on already hold the text in the
// attribute (as far as the screen goes). Work shows the same texts before
// every record, so this runs often: one pass without a branch a cell.
bool CellsHold(int index, std::string_view text, uint8_t attr) {
  const size_t count =
      std::min(text.size(), static_cast<size_t>(kScreenCells - index));
  const Cell* cell = grid + index;
  unsigned differ = 0;
  for (size_t i = 0; i < count; ++i) {
    differ |=
        static_cast<unsigned>(cell[i].ch ^ static_cast<uint8_t>(text[i])) |
        static_cast<unsigned>(cell[i].attr ^ attr);
  }
  return differ == 0;
}

}  // namespace

namespace internal {

void SetDriver(const Driver* d) {
  driver = d;
  // A new driver has shown nothing yet: the next Present sends the grid.
  shown_generation = generation;
  shown_stale = true;
  presented_once = false;
}
const Driver* ActiveDriver() { return driver; }
const Cell* GridCells() { return grid; }
uint64_t GridGeneration() { return generation; }

void PresentPaced() {
  if (generation != shown_generation && FrameDue(MonotonicMs())) Present();
}

}  // namespace internal

void EndTerminal() {
  internal::EndPrinterCommand();
  if (EndRoutine routine = std::exchange(end_routine, nullptr)) routine();
  if (driver != nullptr) driver->end();
}

EndRoutine SetEndRoutine(EndRoutine routine) {
  return std::exchange(end_routine, routine);
}

bool ColorTerminal() { return driver != nullptr && driver->color(); }

void PutCellAt(int column, int row, Cell cell) {
  if (!OnScreen(column, row)) return;
  // Writing what a cell already holds changes nothing: the grid stays as
  // it was shown, and a poll after it counts as one with nothing drawn.
  if (SameCell(grid[row * kScreenCols + column], cell)) return;
  Pace();
  grid[row * kScreenCols + column] = cell;
  Changed();
}

void PutTextAt(int column, int row, std::string_view text, uint8_t attr) {
  if (text.empty() || !OnScreen(column, row)) return;
  int index = row * kScreenCols + column;
  if (CellsHold(index, text, attr)) return;
  Pace();
  for (char ch : text) {
    if (index >= kScreenCells) break;
    grid[index++] = Cell{static_cast<uint8_t>(ch), attr};
  }
  Changed();
}

void SaveCells(Cell (&out)[kScreenCells]) {
  std::copy(std::begin(grid), std::end(grid), std::begin(out));
}

void RestoreCells(const Cell (&in)[kScreenCells]) {
  Pace();
  std::copy(std::begin(in), std::end(in), std::begin(grid));
  Changed();
}

void Present() {
  if (driver == nullptr) return;
  if (generation == shown_generation && !shown_stale) return;
  driver->present();
  shown_generation = generation;
  shown_stale = false;
  presented_once = true;
  last_present_ms = MonotonicMs();
}

void InvalidateTerminal() {
  shown_stale = true;
  if (driver != nullptr) driver->invalidate();
}

void SetCursorAt(int column, int row) {
  Pace();
  cursor_row = std::clamp(row, 0, kScreenRows - 1);
  cursor_col = std::clamp(column, 0, kScreenCols - 1);
  Changed();
}

void GetCursorAt(int& column, int& row) {
  row = cursor_row;
  column = cursor_col;
}

uint16_t GetCursorShape() { return cursor_shape; }

void SetCursorShape(uint16_t shape) {
  Pace();
  cursor_shape = shape;
  Changed();
}

void SetTextAttr(uint8_t attr) { text_attr = attr; }
uint8_t GetTextAttr() { return text_attr; }

void ClearScreen() {
  Pace();
  std::fill(std::begin(grid), std::end(grid), Cell{' ', text_attr});
  cursor_row = 0;
  cursor_col = 0;
  Changed();
}

void ClearToEndOfRow() {
  Pace();
  FillRow(cursor_row, cursor_col, text_attr);
  Changed();
}

void WriteText(std::string_view text) {
  Pace();
  for (char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (ch == '\r') {
      cursor_col = 0;
    } else if (ch == '\n') {
      LineFeed();
    } else if (ch == 7) {
      Ring();
    } else {
      grid[cursor_row * kScreenCols + cursor_col] = Cell{ch, text_attr};
      if (++cursor_col == kScreenCols) {
        cursor_col = 0;
        LineFeed();
      }
    }
  }
  Changed();
}

void ScrollUp(int top, int bottom, uint8_t fill_attr) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  if (top > bottom) return;
  Pace();
  std::copy(grid + (top + 1) * kScreenCols, grid + (bottom + 1) * kScreenCols,
            grid + top * kScreenCols);
  FillRow(bottom, 0, fill_attr);
  Changed();
}

void ScrollDown(int top, int bottom, uint8_t fill_attr) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  if (top > bottom) return;
  Pace();
  std::copy_backward(grid + top * kScreenCols, grid + bottom * kScreenCols,
                     grid + (bottom + 1) * kScreenCols);
  FillRow(top, 0, fill_attr);
  Changed();
}

void Beep(int /*frequency_hz*/, int duration_ms) {
  if (duration_ms > 0) Ring();
}

void SuspendTerminal() {
  if (driver != nullptr) driver->suspend();
}

void ResumeTerminal() {
  if (driver != nullptr) driver->resume();
}

}  // namespace platform
