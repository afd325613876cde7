// The customers as an SQLite data base for SQL tools: one table
// "customers" with a TEXT column for each of the twelve fields (named as
// the record's fields), and the record's three indexes: "customers_code"
// (unique), "customers_name" (LastName, FirstName) and "customers_zip".
// Built only with SQLite (RUVBASE_SQLITE); RUVBASE_HAVE_SQLITE says so.
#pragma once

#include <string>
#include <vector>

#include "customer/state/customer_record.h"

// Writes the data base file at path (a host path) as tool/files/output_file.h
// writes a file: a file replaced whole when complete, a device or FIFO
// given the finished data base. False with a one-line reason; a file is
// then as it was.
bool WriteSqliteFile(const std::string& path,
                     const std::vector<CustomerRecord>& customers,
                     std::string& error);
