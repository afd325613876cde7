// The platform's test support (ruv_platform_testing, never linked into the
// programs): the headless driver, scripted keys in; cells, cursor, beeps
// out; a fixed clock. Then the start directory of each test, the platform
// put back as at a program's start, and reads of its state.
//
// Keys in the script are "typed" one at a time, only when the program polls
// or waits for a key, so that "discard keys already typed" never eats the
// script. Keys pushed as typeahead count as already typed.
//
// When the program waits for a key and the script is empty, the test has
// gone wrong: the exhausted handler runs (by default it prints the screen
// to stderr and aborts the process).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

// IoOk true, LastIoResult 0 (platform/io_status.h): as at the start.
void ResetIoStatus();

namespace platform {

// Drive C (and the printer files) at path from now on, as SetStartDirectory
// (platform/files.h) does: each test's own directory.
void SetStartDirectoryForTest(std::string_view path);

// The cell at (column, row) of the grid (platform/terminal.h); a position
// off the screen gives a blank in attribute 7.
Cell CellAt(int column, int row);

// True when the drive letter (either case) names an existing drive: C, or a
// mapped letter. Z is never a drive unless mapped.
bool DriveExists(char letter);

// True while a print run on LPT1 (platform/printer.h) is open.
bool PrinterIsOpen();

}  // namespace platform

namespace platform::testing {

// Switches to the headless driver with a blank grid (blanks in attribute 7),
// cursor (0, 0), shape 0x0607, text attribute 7, an empty key script, no
// beeps, the clock fixed at 5 March 1990 14:07:00, a colour screen.
void UseHeadless();

// The whole platform as at a program's start, for the next test: UseHeadless,
// no injected faults, no hangup or device fault handler, IoOk true and
// LastIoResult 0.
void ResetPlatform();

// A colour or monochrome screen, with its start-up cursor shape (0x0607 or
// 0x0C0D).
void SetColorTerminal(bool color);

// Scripted keys, typed when the program asks for a key.
void PushKey(Key key);
void PushChar(char ch);  // an ordinary key; its scan code is looked up
void PushText(std::string_view text);  // PushChar for each character
void PushExtended(uint8_t scan);       // code 0 + scan
// Keys that count as typed before the program next looks.
void PushTypeahead(Key key);
size_t PendingKeys();

void SetExhaustedHandler(std::function<void()> handler);

// Helpers for common keys.
inline Key EscKey() { return Key{27, scan::kEsc}; }
inline Key EnterKey() { return Key{13, scan::kEnter}; }
inline Key TabKey() { return Key{9, scan::kTab}; }
inline Key ExtKey(uint8_t s) { return Key{0, s}; }

// Screen inspection.
// The characters of a row (0-based) as 80 bytes of code page 437.
std::string RowText(int row);
// The characters from (column, row) (0-based), count cells.
std::string ScreenTextAt(int column, int row, int count);
// The whole screen as 25 lines joined by '\n' (for failure messages).
std::string ScreenDump();

int BeepCount();
void ResetBeepCount();

// The fixed clock.
void SetClock(const DateTime& t);

// The monotonic clock (MonotonicMs, which paces the screen and times the
// printer's waits): UseHeadless fixes it at 0, SetMonotonicMs fixes it at
// ms, SetMonotonicClock hands it to a function (nullptr: the system's).
void SetMonotonicMs(int64_t ms);
void SetMonotonicClock(int64_t (*clock)());

// Counts of Present() calls that actually sent changed cells (headless
// driver counts instead of sending).
int PresentCount();

}  // namespace platform::testing
