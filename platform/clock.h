// The system date and time, in local time. Tests fix it (platform/testing.h).
#pragma once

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

}  // namespace platform
