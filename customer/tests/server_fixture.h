// The fixture of the server store's tests: the test server of scripts/test
// (PGHOST and the rest in the environment) mapped to drive S, and a data
// base (schema) of the test's own, dropped at its end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/tests/customer_fixture.h"

namespace customer_test {

// The first line a statement gives on the test server ("" on a failure).
inline std::string Sql(const std::string& statement) {
  const std::string command = "psql -X -q -tA -c \"" + statement + "\" 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return "";
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  if (pclose(out) != 0) return "";
  return text.substr(0, text.find('\n'));
}

inline bool ServerAnswers() { return Sql("SELECT 1") == "1"; }

class ServerStoreTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    if (!ServerAnswers()) {
      if (std::getenv("RUVBASE_TEST_SERVER") != nullptr) {
        FAIL() << "the test server does not answer";
      }
      GTEST_SKIP() << "no data base server (scripts/test starts one)";
    }
    // libpq takes the server from the environment.
    setenv("RUVBASE_DRIVE_S", "postgresql://", 1);
    static int made = 0;
    schema_ = "ut" + std::to_string(getpid()) + "n" + std::to_string(++made);
  }

  void TearDown() override {
    Customers().Close();
    if (!schema_.empty()) {
      Sql("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    }
    unsetenv("RUVBASE_DRIVE_S");
    DataFileName.clear();
    // The store handed out is the files' again now, while nothing is open:
    // the switch back closes the one left, whose close clears the flags
    // that the next test's files share.
    Customers();
    CustomerFixture::TearDown();
  }

  void NameServerBase(const std::string& dir = "\\") {
    DataBaseName = schema_;
    DataFileName = "S:" + dir + schema_ + ".DAT";
  }

  // The server data base made anew and open, as the CREATE box leaves it.
  void MakeServerBase() {
    NameServerBase();
    ASSERT_EQ(Customers().OpenDataFile(false), DataFileOutcome::kNoFile);
    ASSERT_EQ(Customers().Create(), CreateOutcome::kCreated);
    Customers().CompleteOpen(schema_);
  }

  static int32_t Add(const CustomerRecord& customer) {
    const SaveResult saved = Customers().Add(customer, SaveSync::kBeforeReturn);
    EXPECT_EQ(saved.outcome, SaveOutcome::kWritten) << customer.CustCode;
    return saved.record_number;
  }

  std::string schema_;
};

}  // namespace customer_test
