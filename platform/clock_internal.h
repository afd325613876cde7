// Inside the platform layer only: fixing the clock for tests.
#pragma once

#include "platform/clock.h"

namespace platform::internal {

// From now on Now() answers t.
void FixClock(const DateTime& t);

}  // namespace platform::internal
