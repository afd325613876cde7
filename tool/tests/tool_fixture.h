// Shared set-up of the companion's tests: a fresh directory holding the
// data base, the engine started, and helpers that run a command's core the
// way main does.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "customer/state/database_state.h"
#include "platform/tests/temp_dir.h"
#include "tool/contacts/import.h"
#include "tool/exports/export.h"
#include "tool/files/data_base.h"
#include "tool/maintenance/check.h"
#include "tool/testing/tool_testing.h"

// CheckDataBase with the closing line on out too.
inline CheckSummary CheckDataBase(const DataBasePath& db, std::ostream& out) {
  return CheckDataBase(db, out, out);
}

namespace tool_test {

// The header row of an export.
constexpr char kExportHeader[] =
    "CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,"
    "BusPhone,HomePhone,Comments,Attn\r\n";

// The customers as an export of the text format writes them.
inline std::string ExportText(OutputFormat format,
                              const std::vector<CustomerRecord>& customers) {
  std::string text;
  AppendExportHead(format, text);
  int64_t n = 0;
  for (const CustomerRecord& c : customers) {
    AppendExportCustomer(format, c, n++, text);
  }
  AppendExportTail(format, n, text);
  return text;
}

inline std::string Fixture(const std::string& name) {
  return platform::testing::ReadHostFile(std::string(RUVBASE_TOOL_FIXTURES) +
                                         "/" + name);
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override { StartToolEngine(); }

  std::string DataBase(const std::string& base = "CASES") const {
    return dir_ / (base + ".DAT");
  }

  // Opens (creating) the data base, imports the text, closes. Returns the
  // messages.
  std::string Import(const std::string& csv, ImportCounts& counts, bool& whole,
                     const std::string& base = "CASES") {
    DataBasePath db;
    std::string error;
    EXPECT_TRUE(ParseDataBasePath(DataBase(base), db, error)) << error;
    const OpenOutcome outcome = OpenToolDataBase(db, true);
    EXPECT_TRUE(outcome == OpenOutcome::kOpened ||
                outcome == OpenOutcome::kCreated);
    std::ostringstream messages;
    whole = ImportFile(csv, ImportOptions{}, messages, counts, error_);
    CloseToolDataBase();
    return messages.str();
  }

  // Imports the bytes with the options into the data base as the import
  // command does (made when missing); the messages, the counts in counts_
  // and the outcome in result_.
  std::string ImportBytes(const std::string& bytes,
                          const ImportOptions& options,
                          const std::string& base = "CASES") {
    DataBasePath db;
    std::string error;
    EXPECT_TRUE(ParseDataBasePath(DataBase(base), db, error)) << error;
    std::ostringstream messages;
    counts_ = ImportCounts{};
    error_.clear();
    result_ = ImportIntoDataBase(db, bytes, options, messages, counts_, error_);
    return messages.str();
  }

  // Exports the data base read-only: the CSV text, empty when the walk
  // found the index damaged (which the test must expect).
  std::string Export(ExportOrder order, const std::string& base = "CASES") {
    DataBasePath db;
    std::string error;
    EXPECT_TRUE(ParseDataBasePath(DataBase(base), db, error)) << error;
    ReadOnlyDataBase read_only;
    EXPECT_EQ(OpenReadOnly(db, read_only), OpenOutcome::kOpened);
    std::vector<CustomerRecord> customers;
    bool damaged = false;
    const bool read =
        ReadCustomers(read_only, order, customers, damaged, error);
    EXPECT_EQ(damaged, expect_damage_) << error;
    EXPECT_EQ(read, !expect_damage_) << error;
    CloseReadOnly(read_only);
    return read ? ExportText(OutputFormat::kCsv, customers) : std::string();
  }

  platform::testing::TempDir dir_;
  std::string error_;
  ImportCounts counts_;                        // of the last ImportBytes
  ImportResult result_ = ImportResult::kDone;  // of the last ImportBytes
  bool expect_damage_ = false;  // Export is to find an index damaged
};

}  // namespace tool_test
