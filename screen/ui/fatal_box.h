// The engine's fatal error box: what ruvbase shows when the engine fails in
// a way it cannot hand back (storage/engine.h, the fatal error handler).
#pragma once

#include "storage/engine.h"

// Installs ShowFatalError as the engine's fatal error handler. Called at
// start-up before InitEngine, whose failure is the first that can come.
void InstallFatalBox();

// Beeps, writes the report file, draws the box over the screen (bright
// white on black, rows 9 to 22, columns 5 to 75; the initialisation variant
// for a failure of InitEngine; text row 4 says where the report is, or that
// its file could not be created or written), waits for a key after
// discarding those typed before, leaves the cursor at column 1 of a blank
// row 24, gives the terminal back, writes the report on standard error when
// its file could not be written, and ends the program with exit status
// kFatalExitStatus (3). The files are left as the failure found them: a
// hangup meanwhile closes nothing (and ends with that status too).
[[noreturn]] void ShowFatalError(const EngineFailure& failure);
