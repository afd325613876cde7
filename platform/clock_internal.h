// Inside the platform layer only: fixing the clock for tests.
#pragma once

#include "platform/clock.h"

namespace platform::internal {

// From now on Now() answers t.
void FixClock(const DateTime& t);

// From now on MonotonicMs() answers what clock answers (nullptr: the
// system's monotonic clock again).
using MonotonicClock = int64_t (*)();
void SetMonotonicClock(MonotonicClock clock);

}  // namespace platform::internal
