// A small program for the end-to-end tests of the terminal driver: it paints
// a box and colour samples and shows every key it receives as
// "character/scan" in hexadecimal.
//
// Keys with a meaning of their own: q ends normally, x ends through
// std::exit from inside a call, s runs a child process in the terminal's
// normal mode, h hides the cursor, v shows it again, p polls for the next
// key (without changing the screen) and shows how often it polled.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace {

using platform::Cell;
using platform::Key;

void Box(int top, int left, int bottom, int right, uint8_t attr) {
  for (int c = left + 1; c < right; ++c) {
    platform::PutCellAt(c, top, Cell{205, attr});
    platform::PutCellAt(c, bottom, Cell{205, attr});
  }
  for (int r = top + 1; r < bottom; ++r) {
    platform::PutCellAt(left, r, Cell{186, attr});
    platform::PutCellAt(right, r, Cell{186, attr});
  }
  platform::PutCellAt(left, top, Cell{201, attr});
  platform::PutCellAt(right, top, Cell{187, attr});
  platform::PutCellAt(left, bottom, Cell{200, attr});
  platform::PutCellAt(right, bottom, Cell{188, attr});
}

std::string Hex(uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

void Paint() {
  platform::SetTextAttr(7);
  platform::ClearScreen();
  Box(0, 0, 2, 79, 0x0B);
  platform::PutTextAt(2, 1, "KEY DEMO", 0x0F);
  platform::PutTextAt(0, 3, "YELLOW ON BLUE", 0x1E);
  platform::PutTextAt(20, 3, "RED ON GREEN", 0x24);
  platform::PutTextAt(40, 3, "BLINKING", 0x8F);
  platform::PutTextAt(0, 4, "PID " + std::to_string(getpid()), 7);
  platform::PutTextAt(
      20, 4, platform::ColorTerminal() ? "SCREEN COLOR" : "SCREEN MONO", 7);
  const uint8_t glyphs[] = {1,   3,   16,  17,  24,  25,  26,  27,
                            176, 177, 178, 219, 130, 225, 227, 248};
  for (size_t i = 0; i < sizeof glyphs; ++i) {
    platform::PutCellAt(static_cast<int>(i), 5, Cell{glyphs[i], 7});
  }
  platform::PutTextAt(0, 24, "q quit  x exit  s shell  h/v cursor", 0x70);
}

[[noreturn]] void ExitFromDeepInside() {
  platform::PutTextAt(0, 10, "EXITED FROM INSIDE", 0x4F);
  std::exit(3);
}

}  // namespace

int main() {
  if (!platform::StartTerminal()) {
    std::fputs("key_demo: no terminal\n", stderr);
    return 2;
  }
  Paint();
  platform::SetCursorAt(0, 6);
  int history_row = 8;
  int history_col = 0;
  for (;;) {
    const Key key = platform::ReadKey();
    const std::string text = Hex(key.ch) + "/" + Hex(key.scan);
    platform::PutTextAt(0, 6, "LAST " + text + "   ", 0x0E);
    if (key.ch == 27) platform::PutTextAt(20, 6, "ESC RECEIVED", 0x0E);
    platform::PutTextAt(history_col, history_row, text, 7);
    history_col += 6;
    if (history_col > 74) {
      history_col = 0;
      if (++history_row > 22) history_row = 8;
    }
    if (key.ch == 'q') {
      platform::PutTextAt(0, 10, "GOODBYE", 0x1F);
      platform::SetCursorAt(0, 11);
      return 0;
    }
    if (key.ch == 'x') ExitFromDeepInside();
    if (key.ch == 'h') platform::SetCursorShape(0x2000);
    if (key.ch == 'v') platform::SetCursorShape(0x0607);
    if (key.ch == 'p') {
      long polls = 0;
      while (!platform::KeyWaiting()) ++polls;
      platform::PutTextAt(40, 7, "POLLS " + std::to_string(polls) + "   ", 7);
    }
    if (key.ch == 's') {
      platform::SuspendTerminal();
      std::fputs("CHILD SAYS HELLO\nPress a key\n", stdout);
      std::fflush(stdout);
      const Key k = platform::ReadKey();
      platform::ResumeTerminal();
      platform::PutTextAt(0, 7, "AFTER CHILD " + Hex(k.ch), 7);
    }
  }
}
