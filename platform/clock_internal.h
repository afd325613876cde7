// Inside the platform layer only: where the tests fix the clocks, and the
// coarse clock of the terminal driver.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace platform::internal {

// What the test support (platform/testing/) sets; empty in the programs.
// While fixed_time is set, Now() answers it; while monotonic_ms is set,
// MonotonicMs() answers what it answers.
struct ClockHooks {
  const DateTime* fixed_time = nullptr;
  int64_t (*monotonic_ms)() = nullptr;
};
extern ClockHooks clock_hooks;

// Milliseconds of the system's coarse monotonic clock (a tick of a few
// milliseconds at most), read for next to nothing; tests do not set it.
int64_t CoarseMonotonicMs();

}  // namespace platform::internal
