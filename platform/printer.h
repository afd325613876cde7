// The printers LPT1 and LPT2.
//
// RUVBASE_LPT1 (or RUVBASE_LPT2) says where a printer is:
//   unset or empty  the file LPT1.PRN (LPT2.PRN) in the start directory,
//                   appended to;
//   a path          that file or device (relative to the start directory
//                   unless absolute), appended to; a missing file is
//                   created, but nothing is ever created under /dev/;
//   |command        /bin/sh -c command, started in the start directory with
//                   the default signal handling, in a process group of its
//                   own, its standard input a pipe from the program, its
//                   output discarded, its standard error kept.
// The target is settled at start-up (PrinterSetUp, else at the first use of
// a printer) and a print run opens and closes the printer, so that each run
// is one job. For a command the run is written to a spool file (in $TMPDIR,
// mode 0600, never with a name that outlives it) and handed to the command
// whole when the run is closed, so that it can be handed over again. The
// lines of a run on a file or a spool file are written 64 KB at a time, at
// the end of the run and before the program waits for the user (a key, a
// fault box), so a failed write of such a run is met there (retry writes
// the rest of the block); a device (a character device, a FIFO) gets each
// line in its own write.
//
// Faults go through platform/device_fault.h with device "LPT1" ("LPT2"):
//   not ready (2)     the target cannot be opened (a pipe without a reader
//                     included), the spool file cannot be made; a write
//                     finds the device gone (EPIPE, ENODEV, ENXIO: retry
//                     opens it again and goes on with the line); a device
//                     takes nothing for 10 seconds (retry waits again). At
//                     close: the command cannot be started, exits with a
//                     status other than 0 or ends before it has read the
//                     whole job (retry hands the whole job over again); it
//                     reads nothing and does not end for 10 seconds, or
//                     does not end within 60 seconds of reading the last
//                     byte (retry waits again; fail ends its process
//                     group: SIGTERM, then SIGKILL);
//   out of paper (9)  a printer device (a character device) refuses a write
//                     with ENOSPC, as the kernel's printer drivers do when
//                     the paper has run out (retry writes the rest);
//   write fault (10)  a write that fails otherwise, a full disk under a
//                     printer file or the spool file included (retry writes
//                     the rest).
// A fault answered with fail gives 150 + code. A hangup or termination
// signal while a printer is waited for ends a command's process group and
// then the program, as at a key wait; so does the program's end. SIGPIPE
// is ignored from PrinterSetUp (or the first printer use) on, so a broken
// pipe never ends the program; a child process that wants it must set it
// back to default.
#pragma once

#include <string>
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
// Ends the run without printing it: a command's job is dropped with its
// spool file and the command is never started; a file or device keeps the
// lines given to it (those gathered are written first). Nothing happens when
// the printer is not open.
void PrinterDiscard();

// The first line a printer command wrote on its standard error in the last
// attempt of a job that failed, as the screen can show it (ASCII; other
// characters as '?'); empty when the job succeeded, the printer is no
// command or it wrote nothing.
std::string PrinterFaultReason();

// From now on (keep true) the first lines each printer command writes on
// its standard error are appended, each with the date and the device, to
// LPT1.LOG (LPT2.LOG) in the start directory.
void KeepPrinterLog(bool keep);

}  // namespace platform
