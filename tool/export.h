// Writing the live customers of the open data base as CSV.
#pragma once

#include <cstdint>
#include <string>

enum class ExportOrder { kCode, kName, kZip };

// All live customers in the order of one index: a header row with the
// twelve field names, then one row per customer, RFC 4180 quoting, CR LF,
// UTF-8, into csv; customers receives their number. The index is walked
// checked (CheckedWalk of customer/database_state.h): false when it is
// damaged (DamagedIndexName), csv then unfinished and not to be written.
bool ExportCsv(ExportOrder order, std::string& csv, int64_t& customers);
