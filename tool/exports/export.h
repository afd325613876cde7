// Writing the live customers of a data base for other tools.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/contacts/column_map.h"
#include "tool/files/read_walk.h"

// The twelve texts of the record panel (CustCode to Attn, in record order)
// in UTF-8, as every export writes them.
std::array<std::string, kEntryFields> Utf8Fields(
    const CustomerRecord& customer);

// CSV: a header row with the twelve field names, then one row per
// customer, RFC 4180 quoting, CR LF, UTF-8.
std::string CsvText(const std::vector<CustomerRecord>& customers);

// JSON: one array of objects, one per customer, each field a string
// (UTF-8), in record order.
std::string JsonText(const std::vector<CustomerRecord>& customers);
