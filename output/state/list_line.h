// The lines of the printed list and the browse list: a customer's line
// and the header lines of a printed page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "customer/state/customer_record.h"

// Where the two lines differ: the blanks before the code, the characters of
// Company kept, and whether the line is padded with blanks to 80.
struct ListLineLayout {
  size_t indent;
  size_t company;
  bool padded;
};

constexpr ListLineLayout kPrintedListLine{
    .indent = 4, .company = 32, .padded = false};
constexpr ListLineLayout kBrowseListLine{
    .indent = 2, .company = 34, .padded = true};

// The layout's blanks, CustCode padded to 15, a blank, the name (LastName,
// or "LastName, FirstName" cut to 30) padded to 27, a blank and Company cut
// to the layout's width; the whole cut to 80, and padded to 80 when the
// layout says so.
std::string ListLine(const CustomerRecord& record,
                     const ListLineLayout& layout);

// The six header lines of list page `page`: the page number at the right,
// a blank line, the title (the data base, DateTimeText and the caption of
// SortKey's index) centred, a blank line, the column heading (padded with
// blanks to 80), a blank line.
constexpr int kListHeaderLines = 6;
using ListHeader = std::array<std::string, kListHeaderLines>;
ListHeader ListHeaderLines(uint16_t page);
