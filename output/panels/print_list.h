// The printer run and the printed list ("List To Paper").
//
// A print run (a list, a label run, a single label) writes its lines with
// PrintLine and ends with EndPrintRun: the printer (platform/printer.h) is
// opened by the first line and closed at the end, so each run is one job.
// Each line goes out as its text and CR LF; no form feed or other control
// character is sent, pages are made by counting lines.
//
// Outcomes follow the I/O status convention (platform/io_status.h): a
// printer fault answered with abort in the critical-error box, or any other
// failed write, leaves IoOk false, and the caller stops printing at once.
#pragma once

#include <cstdint>
#include <string_view>

// The page counter of the list (1 at its start, one up per header) and the
// line count of its current page (8 after a header, one up per record).
extern uint16_t PrintPageNumber;
extern uint16_t PageLineCount;

// Sets IoOk, clears the message area and prints the text (at most 255
// characters) and CR LF; LastIoResult holds the result.
void PrintLine(std::string_view text);

// Prints count lines of a single blank (none when count is not above 0);
// false when one failed.
bool PrintBlankLines(int count);

// Ends the print run: closes the printer, which hands a printer command its
// job. A failed close (the command did not take the job, and the user
// answered the fault with abort) leaves IoOk false when it was true. After
// a run that failed the message area shows the first line the command
// wrote on its standard error, if any (cut to 56).
void EndPrintRun();

// Ends a print run over the sorted walk (the list, the labels): the walk is
// given up (EndWalk), then a run whose walk found the index damaged has its
// job dropped (PrinterDiscard: a printer command never gets it, a printer
// file keeps what it already has) and the damage said (ShowIndexDamaged),
// and false is the answer; any other run ends with EndPrintRun.
bool EndWalkedPrintRun();

// Prints the six header lines of a list page (page number, title with the
// data base, the date and time and the sort caption, column heading) and
// shows the progress panel; the page number goes up by one and the line
// count becomes 8. Stops at the first line that leaves IoOk false.
void PrintPageHeader();

// Prints every customer that the index chosen by SortKey references, one
// line each, with a header on every page, each page filled with blank
// lines to LinesPerPage. Esc stops it before the next customer (the lines so
// far are one job). After a complete list rows 4 to 21 are cleared; after
// Esc or an abort (of a line or of the job at its end) they are left as
// they are.
void PrintList();
