// The Esc check an output run makes before each record.
#pragma once

// Refreshes the clock and reads a key if one is waiting: true when it is
// Esc. The second code of an extended key is read and dropped; other keys
// are ignored. Never waits for a key.
bool EscPressed();
