// Inside the platform layer only: fixing the clock for tests.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace platform::internal {

// From now on Now() answers t.
void FixClock(const DateTime& t);

// From now on MonotonicMs() answers what clock answers (nullptr: the
// system's monotonic clock again).
using MonotonicClock = int64_t (*)();
void SetMonotonicClock(MonotonicClock clock);

// Milliseconds of the system's coarse monotonic clock (a tick of a few
// milliseconds at most), read for next to nothing; tests do not set it.
int64_t CoarseMonotonicMs();

}  // namespace platform::internal
