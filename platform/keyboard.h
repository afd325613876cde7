// The keyboard, in the PC keyboard's form.
//
// A key is a character code and the scan code of its physical key on a US
// keyboard. An extended key (function and cursor keys) has character code 0;
// its scan code says which. Read byte by byte with ReadKeyCode, an extended
// key gives 0 and then its scan code, as the DOS console did.
//
// Backspace arrives as 8, Enter as 13, Tab as 9, Esc as 27; Ctrl-C and the
// like arrive as their control codes (the keyboard is raw). Alt+1..Alt+9 and
// Alt+0 also give F1..F9 and F10. Typed characters outside ASCII arrive as
// their code page 437 code, or are dropped.
//
// Polling and reading show the grid on the terminal first. Without a
// terminal (before StartTerminal, after EndTerminal) no key is ever waiting
// and reading one runs the hangup handler (below).
#pragma once

#include <cstdint>

namespace platform {

struct Key {
  uint8_t ch = 0;    // character code; 0 for an extended key
  uint8_t scan = 0;  // scan code of the physical key
};

// Scan codes of the extended keys the program uses.
namespace scan {
constexpr uint8_t kEsc = 0x01;
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kTab = 0x0F;  // also Shift-Tab, which is extended 0x0F
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kF3 = 0x3D;
constexpr uint8_t kF4 = 0x3E;
constexpr uint8_t kF5 = 0x3F;
constexpr uint8_t kF6 = 0x40;
constexpr uint8_t kF7 = 0x41;
constexpr uint8_t kF8 = 0x42;
constexpr uint8_t kF9 = 0x43;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kCtrlEnd = 0x75;
}  // namespace scan

// True when a key (or the second code of an extended key) is waiting.
// Does not block for long: an idle poll may wait a few milliseconds so that
// a loop that polls while nothing changes does not spin the processor.
bool KeyWaiting();

// KeyWaiting for a loop that works between its polls (an output run polls
// for Esc before each record): never waits, shows what the work drew at
// most once a frame, and asks the terminal itself at most once a tick of
// the system's coarse clock (a few milliseconds), so that a poll costs next
// to nothing.
bool KeyWaitingDuringWork();

// Waits for the next key and returns it whole. A pending second code of an
// extended key read half with ReadKeyCode is dropped first.
Key ReadKey();

// Waits for the next key code: the character code, or 0 followed (on the
// next call) by the scan code of an extended key.
uint8_t ReadKeyCode();

// Discards every key already typed (and a pending second code).
void DiscardKeys();

// When the terminal goes away (the user closed its window: a hangup, or
// reading the keyboard fails for good), the next poll or read runs the
// hangup handler instead of returning a key. The default one gives the
// terminal back (EndTerminal) and ends the process with exit code 0. A
// handler that returns makes the read give Esc (and the poll say a key is
// waiting), so that every panel unwinds towards the exit.
//
// A termination signal (SIGTERM) counts as a hangup: it ends the program
// through the handler at its next key wait or poll.
using HangupHandler = void (*)();
void SetHangupHandler(HangupHandler handler);

// While one of these lives (files are half made, as in an index rebuild, a
// backup or a restore, or a fault box waits for its answer), a hangup does
// not run the registered handler: the terminal is given back and the
// process ends at once, leaving every file as it is, so that nothing half
// made is closed as if it were sound. It ends with exit code 0, or with the
// exit status given to a scope that is still alive (the fatal error path:
// the program has failed whatever ends it).
class HangupEndsAtOnce {
 public:
  HangupEndsAtOnce();
  explicit HangupEndsAtOnce(int exit_status);
  ~HangupEndsAtOnce();
  HangupEndsAtOnce(const HangupEndsAtOnce&) = delete;
  HangupEndsAtOnce& operator=(const HangupEndsAtOnce&) = delete;

 private:
  int outer_exit_status_;
};

}  // namespace platform
