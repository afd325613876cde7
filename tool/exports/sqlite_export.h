// The customers as an SQLite data base for SQL tools: one table
// "customers" with a TEXT column for each of the twelve fields (named as
// the record's fields), and the record's three indexes: "customers_code"
// (unique), "customers_name" (LastName, FirstName) and "customers_zip".
// Built only with SQLite (RUVBASE_SQLITE); RUVBASE_HAVE_SQLITE says so.
#pragma once

#include <memory>
#include <string>

#include "tool/exports/export.h"

// The export to the data base file at path (a host path), written as
// tool/files/output_file.h writes a file: a file replaced whole when
// complete, a device or FIFO given the finished data base; a failure says
// one line, and a file is then as it was.
std::unique_ptr<ExportSink> MakeSqliteSink(const std::string& path);
