// The Esc check an output run makes before each record.
#pragma once

// Refreshes the clock and reads a key if one is waiting: true when it is
// Esc. The second code of an extended key (after its 0) is read and
// dropped; other keys are ignored, and a key behind them waits for the
// next poll. Never waits for a key.
bool EscPressed();
