// The program's I/O status convention.
//
// Before a file or printer operation of its own the caller sets IoOk to
// true; after each step it stores the step's result code in LastIoResult
// and goes on only while IoOk is still true. The critical-error box clears
// IoOk when the user answers a device fault with abort.
#pragma once

extern bool IoOk;
extern int LastIoResult;

// Records a step's result: LastIoResult := result, and a non-zero result
// fails the sequence (IoOk := false) whether or not it passed through the
// critical-error box. Returns IoOk.
bool IoStep(int result);
