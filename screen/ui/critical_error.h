// The critical-error box: what the user sees when a disk or the printer
// fails in the middle of a file or printer operation, with the choice
// between retry (any key) and abort ('A').
//
// The platform reports such faults (platform/device_fault.h) from inside
// the failing operation. Installed, this module answers them: it saves the
// screen, shows a box in ErrorMessageAttr that says what went wrong, waits
// for a key typed after the box appeared, and puts the screen, the cursor
// and the text attribute back exactly as they were. A retried operation is
// made again; an aborted one fails with 150 + the fault code and leaves
// IoOk false (platform/io_status.h). A fault met while the box is up is not
// shown again: it fails at once.
//
// Which host failures are faults, with which code on which device, is the
// platform's table (platform/files.h and platform/printer.h): a read-only
// file system is 0 (write-protected), a mapped drive whose directory is
// missing and a printer that cannot be reached are 2 (not ready), a printer
// device out of paper is 9, an input/output error is 10 (writing) or 11
// (reading). The device is the drive ("A:") or the printer ("LPT1").
//
// The module also keeps the cursor shape of start-up and puts it back when
// the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// What goes wrong, by fault code 0 to 12. Codes 0, 2 and 9 have their own
// wording and no text here.
extern const std::array<std::string_view, 13> CriticalErrorTexts;

// Saves the cursor shape of start-up and installs the handler; both are put
// back when the program ends (the platform's end routine, which runs
// however the program ends). Installing again before the end does nothing.
void InstallCriticalErrorHandler();

// Shows the box for a fault with code on device and waits for the answer:
// 'A' or 'a' clears IoOk and leaves retry false; any other key sets retry.
// Returns at once when retry is already true.
void CriticalErrorHook(bool& retry, uint16_t code, std::string_view device);

// Cursor services at (column, row), counted from 1. The shape has the start
// scan line in the high byte and the end line in the low byte; on a
// monochrome display a reported 0x0607 reads as 0x0C0D.
uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);
void GetCursorAt(int& column, int& row);
void SetCursorAt(int column, int row);
