/*
 * Formats a clock reading as text, either one the caller passes in or one taken afresh on each
 * call; nothing is kept between calls.
 */
#include "dates/state/date_text.h"

#include <array>

#include "base/text.h"
#include "platform/clock.h"

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "Feburary", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string DateTimeText() { return DateTimeText(platform::Now()); }

std::string DateTimeText(const platform::DateTime& now) {
  // A month outside 1 to 12 falls back to 1, so the index month - 1 stays within the twelve names.
  const int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  int hour = now.hour;
  // Chosen before the subtraction: 14 gives pm and then becomes 2, which would test as am.
  const char* suffix = hour >= 12 ? "pm" : "am";
  if (hour > 12) hour -= 12;
  std::string text = kMonthNames[static_cast<size_t>(month - 1)];
  text += ' ';
  text += IntToText(NotNegative(now.day), 2, '0');
  text += ',';
  text += IntToText(NotNegative(now.year), 4, '0');
  text += ' ';
  text += IntToText(NotNegative(hour), 2, '0');
  text += ':';
  text += IntToText(NotNegative(now.minute), 2, '0');
  text += suffix;
  return text;
}

std::string DateText() {
  // One reading serves all three parts, so a date change between them cannot mix two days.
  const platform::DateTime now = platform::Now();
  return IntToText(NotNegative(now.month), 2, '0') + "/" +
         IntToText(NotNegative(now.day), 2, '0') + "/" +
         IntToText(NotNegative(now.year), 4, '0');
}
