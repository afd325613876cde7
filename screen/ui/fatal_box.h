// The fatal error box: what ruvbase shows when the customer store fails in
// a way it cannot hand back (customer/state/store_failure.h).
#pragma once

#include "customer/state/store_failure.h"

// Installs ShowFatalError as the store's failure handler. Called at
// start-up before StartCustomerStore, whose failure is the first that can
// come.
void InstallFatalBox();

// Beeps, writes the report file, draws the box over the screen (bright
// white on black, rows 9 to 22, columns 5 to 75; the initialisation variant
// for a failure of StartCustomerStore; text row 4 says where the report is, or
// that its file could not be created or written), waits for a key after
// discarding those typed before, leaves the cursor at column 1 of a blank
// row 24, gives the terminal back, writes the report on standard error when
// its file could not be written, and ends the program with exit status
// kFailureExitStatus (3). The files are left as the failure found them: a
// hangup meanwhile closes nothing (and ends with that status too).
[[noreturn]] void ShowFatalError(const StoreFailure& failure);
