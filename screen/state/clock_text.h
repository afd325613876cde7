// The date and time as the program writes them: in the clock of the
// standard frame, on the printed list and in the backup's trailer.
#pragma once

#include <string>

// "March 05,1990 02:07pm": month name, day, year, 12-hour time, am/pm.
std::string DateTimeText();

// "03/05/1990".
std::string DateText();
