// The printers LPT1 and LPT2.
//
// RUVBASE_LPT1 (or RUVBASE_LPT2) says where a printer is:
//   unset or empty  the file LPT1.PRN (LPT2.PRN) in the start directory,
//                   appended to;
//   a path          that file or device (relative to the start directory
//                   unless absolute), appended to; a missing file is
//                   created, but nothing is ever created under /dev/;
//   |command        /bin/sh -c command, started in the start directory with
//                   the default signal handling, its standard input a pipe
//                   from the program, its output discarded.
// The target is settled at start-up (PrinterSetUp, else at the first use of
// a printer) and a print run opens and closes the printer, so that each run
// is one job of a spooler command.
//
// Faults go through platform/device_fault.h with device "LPT1" ("LPT2"):
//   not ready (2)     the target cannot be opened, the command cannot be
//                     started; a write finds the command exited or the
//                     device gone (EPIPE, ENODEV, ENXIO: retry opens it
//                     again and goes on with the line); the command ended
//                     with a status other than 0 at close (fails whatever
//                     the answer: the job is gone);
//   out of paper (9)  a printer device (a character device) refuses a write
//                     with ENOSPC, as the kernel's printer drivers do when
//                     the paper has run out (retry writes the rest);
//   write fault (10)  a write that fails otherwise, a full disk under a
//                     printer file included (retry writes the rest).
// A fault answered with fail gives 150 + code. SIGPIPE is ignored from
// PrinterSetUp (or the first printer use) on, so a broken pipe never ends
// the program; a child process that wants it must set it back to default.
#pragma once

#include <string_view>

namespace platform {

// Reads RUVBASE_LPT1 and RUVBASE_LPT2 (called once at start-up; a later
// call reads them again) and ignores SIGPIPE.
void PrinterSetUp();

// The printer run on LPT1. Each returns a DOS result code (0 success).
// Opening an open printer does nothing.
[[nodiscard]] int PrinterOpen();
// Writes the text and CR LF; the bytes go out untranslated. Opens the
// printer first when it is not open.
[[nodiscard]] int PrinterWriteLine(std::string_view text);
// Ends the run (0 when the printer is not open).
[[nodiscard]] int PrinterClose();
bool PrinterIsOpen();

}  // namespace platform
