// The printers LPT1 and LPT2.
//
// RUVBASE_LPT1 (or RUVBASE_LPT2) says where a printer is:
//   unset or empty  the file LPT1.PRN (LPT2.PRN) in the start directory,
//                   appended to;
//   a path          that file or device, appended to;
//   |command        a shell command that receives the printout on its
//                   standard input.
// The target is settled at start-up (PrinterSetUp) and a print run opens and
// closes the printer, so that each run is one job of a spooler command.
// Faults (cannot open, command exited, short write) go through
// platform/device_fault.h with device "LPT1"; a broken pipe never ends the
// program.
#pragma once

#include <string_view>

namespace platform {

// Reads RUVBASE_LPT1 and RUVBASE_LPT2 once.
void PrinterSetUp();

// The printer run on LPT1. Each returns a DOS result code (0 success).
int PrinterOpen();
// Writes the text and CR LF; the bytes go out untranslated.
int PrinterWriteLine(std::string_view text);
int PrinterClose();
bool PrinterIsOpen();

}  // namespace platform
