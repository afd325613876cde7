// The Esc check an output run makes before each record, and the run's step.
#pragma once

// Refreshes the clock and reads a key if one is waiting: true when it is
// Esc. The second code of an extended key (after its 0) is read and
// dropped; other keys are ignored, and a key behind them waits for the
// next poll. Never waits for a key.
bool EscPressed();

// One step of an output run's walk: Esc polled first, then the next record
// of the sorted walk into CustRec (NextSortedRecord of
// output/state/output_run.h).
enum class RunStep {
  kRecord,   // CustRec holds the next customer
  kEnd,      // the walk is complete
  kStopped,  // Esc, or the walk found the index damaged (WalkFoundDamage)
};
RunStep NextRunStep();
