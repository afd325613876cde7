#include "platform/clock.h"

#include <cstdint>
#include <ctime>

#include "platform/clock_internal.h"

namespace platform {
namespace {
time_t local_second = -1;  // the second local_time was worked out for
std::tm local_time{};

// The milliseconds of the system clock id.
int64_t SystemMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

namespace internal {
ClockHooks clock_hooks;
int64_t CoarseMonotonicMs() { return SystemMs(CLOCK_MONOTONIC_COARSE); }
}  // namespace internal

int64_t MonotonicMs() {
  if (internal::clock_hooks.monotonic_ms != nullptr) {
    return internal::clock_hooks.monotonic_ms();
  }
  return SystemMs(CLOCK_MONOTONIC);
}

DateTime Now() {
  if (internal::clock_hooks.fixed_time != nullptr) {
    return *internal::clock_hooks.fixed_time;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The local time is worked out once a second: work that shows the clock
  // before every record asks for it far more often than that.
  if (ts.tv_sec != local_second) {
    localtime_r(&ts.tv_sec, &local_time);
    local_second = ts.tv_sec;
  }
  const std::tm& tm = local_time;
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as 59
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

}  // namespace platform
