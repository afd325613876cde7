// Inside the platform layer only: the link between the grid and keyboard
// front ends (terminal.cpp, keyboard.cpp) and the driver that shows the grid
// and delivers keys (the terminal driver or the headless one).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/terminal.h"

namespace platform::internal {

// How a key poll may take its time. A poll of a loop that waits for a key
// is kIdle when nothing was drawn since the previous poll (it may wait a
// little, so that the loop does not spin) and kAtOnce when something was
// (it does not wait); one from inside work is kDuringWork: it never waits
// and may answer from what the driver already knows when it asked the
// terminal a moment ago.
enum class Poll { kIdle, kAtOnce, kDuringWork };

struct Driver {
  void (*present)();     // shows the grid (only changed cells)
  void (*invalidate)();  // repaint everything at the next present
  void (*beep)();        // rings the bell once
  bool (*color)();       // a colour screen is in use
  bool (*key_waiting)(Poll poll);
  Key (*read_key)();  // waits for a whole key
  void (*discard_keys)();
  void (*end)();  // gives the terminal back (may be called more than once)
  void (*suspend)();
  void (*resume)();
};

// Makes the driver the active one; nullptr selects "no driver" (nothing is
// shown, no key ever arrives).
void SetDriver(const Driver* driver);
const Driver* ActiveDriver();

// The 2000 cells of the grid in row order, and a counter that grows with
// every change of a cell, the cursor position or the cursor shape.
const Cell* GridCells();
uint64_t GridGeneration();

// Shows the grid (Present) when it changed since it was last shown and the
// last present is at least a frame (16 ms, MonotonicMs) ago: a poll of the
// keyboard in the middle of work.
void PresentPaced();

// Runs the handler registered with SetHangupHandler (keyboard.h).
void RunHangupHandler();

// Writes all of data to fd (the terminal), as far as it takes it.
void WriteAll(int fd, std::string_view data);

// A wait that is not for a key (a printer) asks whether a hangup or a
// termination signal has come (or the terminal has gone); if so it acts on
// it as a key wait does: the hangup handler runs (and normally ends the
// program). Without the real driver neither ever happens.
bool EndingSignalled();
void ActOnEndingSignal();

// Ends a printer command's process group at once (SIGKILL): the program
// ends. Safe in a signal handler.
void EndPrinterCommand();

// True while the real terminal driver has given the terminal to a child
// process (SuspendTerminal), with how it shows attributes and whether it
// writes UTF-8; false otherwise.
bool SuspendedTerminal(ColorMode& mode, bool& utf8);

}  // namespace platform::internal
