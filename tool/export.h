// Writing the live customers of the open data base as CSV.
#pragma once

#include <cstdint>
#include <string>

enum class ExportOrder { kCode, kName, kZip };

// All live customers in the order of one index: a header row with the
// twelve field names, then one row per customer, RFC 4180 quoting, CR LF,
// UTF-8. Returns the CSV text; customers receives their number, and
// stray the number of index entries that led to no live customer (a
// damaged index: they are left out).
std::string ExportCsv(ExportOrder order, int64_t& customers, int64_t& stray);
