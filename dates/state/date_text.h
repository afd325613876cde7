// The date and time as the program writes them: in the clock of the
// standard frame, on the printed list and in the backup's trailer.
#pragma once

#include <string>

#include "platform/clock.h"

// "March 05,1990 02:07pm": month name, day, year, 12-hour time, am/pm; of
// now, or of the given time.
std::string DateTimeText();
std::string DateTimeText(const platform::DateTime& at);

// "03/05/1990".
std::string DateText();
