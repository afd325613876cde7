// The lines of the printed list: a customer's line and the header lines
// of a page.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "customer/customer_record.h"

// Four blanks, CustCode padded to 15, a blank, the name (LastName, or
// "LastName, FirstName" cut to 30) padded to 27, a blank and Company cut to
// 32; the whole cut to 80 and not padded.
std::string ListLine(const CustomerRecord& record);

// The six header lines of list page `page`: the page number at the right,
// a blank line, the title (the data base, DateTimeText and the caption of
// SortKey's index) centred, a blank line, the column heading (padded with
// blanks to 80), a blank line.
constexpr int kListHeaderLines = 6;
using ListHeader = std::array<std::string, kListHeaderLines>;
ListHeader ListHeaderLines(uint16_t page);
