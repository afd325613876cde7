#include "tool/sqlite_export.h"

#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "tool/output_file.h"

namespace {

constexpr size_t kColumns = 12;  // CustCode to Attn

constexpr char kSchema[] =
    "CREATE TABLE customers (CustCode TEXT NOT NULL, Date TEXT, "
    "LastName TEXT, FirstName TEXT, Company TEXT, Street TEXT, "
    "CityState TEXT, Zip TEXT, BusPhone TEXT, HomePhone TEXT, "
    "Comments TEXT, Attn TEXT);";
constexpr char kIndexes[] =
    "CREATE UNIQUE INDEX customers_code ON customers (CustCode);"
    "CREATE INDEX customers_name ON customers (LastName, FirstName);"
    "CREATE INDEX customers_zip ON customers (Zip);";
constexpr char kInsert[] =
    "INSERT INTO customers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

bool Run(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
    return true;
  }
  error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

bool Fill(sqlite3* db, const std::vector<CustomerRecord>& customers,
          std::string& error) {
  if (!Run(db, "PRAGMA journal_mode = OFF; BEGIN;", error) ||
      !Run(db, kSchema, error)) {
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  const auto fields = CustomerTextFields();
  bool filled = true;
  for (const CustomerRecord& c : customers) {
    for (size_t i = 0; i < kColumns; ++i) {
      const std::string text = platform::Cp437ToUtf8(c.*fields[i].member);
      sqlite3_bind_text(insert, static_cast<int>(i + 1), text.c_str(),
                        static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      filled = false;
      break;
    }
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return filled && Run(db, kIndexes, error) && Run(db, "COMMIT;", error);
}

}  // namespace

bool WriteSqliteFile(const std::string& path,
                     const std::vector<CustomerRecord>& customers,
                     std::string& error) {
  OutputFile out;
  if (!BeginOutputFile(path, out, error)) return false;
  // SQLite opens the (empty) temporary file itself.
  close(out.fd);
  out.fd = -1;
  sqlite3* db = nullptr;
  const bool opened =
      sqlite3_open_v2(out.temporary.c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) == SQLITE_OK;
  std::string failure;
  const bool filled = opened && Fill(db, customers, failure);
  if (!opened) failure = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  const bool closed = sqlite3_close(db) == SQLITE_OK;
  if (!filled || !closed) {
    error = "cannot write " + path + ": " +
            (failure.empty() ? std::string("the data base did not close")
                             : failure);
    AbandonOutputFile(out);
    return false;
  }
  return CommitOutputFile(out, error);
}
