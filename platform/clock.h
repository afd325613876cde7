// The system date and time, in local time. Tests fix it
// (platform/testing/platform_testing.h).
#pragma once

#include <cstdint>

namespace platform {

struct DateTime {
  int year = 1990;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..59
  int hundredths = 0;
};

DateTime Now();

// Milliseconds of a clock that only goes forward (not the time of day): for
// measuring waits and pacing. Tests may set it
// (platform/testing/platform_testing.h).
int64_t MonotonicMs();

}  // namespace platform
