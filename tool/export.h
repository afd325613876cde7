// Writing the live customers of a data base for other tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "customer/customer_record.h"
#include "tool/read_walk.h"

// Every live customer of the data base (open read-only) in the order of
// one index. False with a one-line reason as WalkCustomers; damaged: the
// index is damaged (customers then not to be used).
bool ReadCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   std::vector<CustomerRecord>& customers, bool& damaged,
                   std::string& error);

// CSV: a header row with the twelve field names, then one row per
// customer, RFC 4180 quoting, CR LF, UTF-8.
std::string CsvText(const std::vector<CustomerRecord>& customers);

// JSON: one array of objects, one per customer, each field a string
// (UTF-8), in record order.
std::string JsonText(const std::vector<CustomerRecord>& customers);
