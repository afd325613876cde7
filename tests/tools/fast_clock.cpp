// A shim for the end-to-end tests, loaded with LD_PRELOAD: the monotonic
// clock (CLOCK_MONOTONIC, which times the program's waits for a printer or
// a device) runs RUVBASE_CLOCK_SPEED times as fast as the real one from the
// program's first look at it, so that a 10-second wait passes in a fraction
// of that. The time of day and the coarse clock are left alone.
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>

namespace {

int64_t Speed() {
  static const int64_t speed = [] {
    const char* text = std::getenv("RUVBASE_CLOCK_SPEED");
    const long value = text != nullptr ? std::atol(text) : 1;
    return value > 1 ? static_cast<int64_t>(value) : int64_t{1};
  }();
  return speed;
}

constexpr int64_t kNsPerSecond = 1000000000;

int64_t Nanoseconds(const timespec& ts) {
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
  using ClockGettime = int (*)(clockid_t, timespec*);
  static const auto next =
      reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  const int result = next(id, ts);
  if (result != 0 || id != CLOCK_MONOTONIC || Speed() == 1) return result;
  const int64_t now = Nanoseconds(*ts);
  static const int64_t start = now;
  const int64_t fast = start + (now - start) * Speed();
  ts->tv_sec = static_cast<time_t>(fast / kNsPerSecond);
  ts->tv_nsec = static_cast<long>(fast % kNsPerSecond);
  return result;
}
