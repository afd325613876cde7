// The line of a customer on the printed list.
#pragma once

#include <string>

#include "customer/customer_record.h"

// Four blanks, CustCode padded to 15, a blank, the name (LastName, or
// "LastName, FirstName" cut to 30) padded to 27, a blank and Company cut to
// 32; the whole cut to 80 and not padded.
std::string ListLine(const CustomerRecord& record);
