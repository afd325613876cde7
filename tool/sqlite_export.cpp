/*
 * Writes the customers into a new SQLite file in one transaction. WriteSqliteFile gets a temporary
 * file, opens it with SQLite and hands the connection to Fill, which makes the table, inserts the
 * rows through one prepared statement, adds the indexes and commits. CommitOutputFile is reached
 * only when both Fill and the close of the connection succeeded; otherwise the temporary file is
 * abandoned.
 */
#include "tool/sqlite_export.h"

#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "tool/export.h"
#include "tool/output_file.h"

namespace {

// The table: a column of text for each of the twelve fields, under the
// field's name.
std::string Schema() {
  const auto fields = CustomerTextFields();
  std::string sql = "CREATE TABLE customers (";
  for (size_t i = 0; i < kEntryFields; ++i) {
    if (i > 0) sql += ", ";
    sql += fields[i].name;
    sql += i == kFieldCustCode ? " TEXT NOT NULL" : " TEXT";
  }
  return sql + ");";
}

std::string InsertStatement() {
  std::string sql = "INSERT INTO customers VALUES (";
  for (size_t i = 0; i < kEntryFields; ++i) sql += i > 0 ? ", ?" : "?";
  return sql + ");";
}

// Run after the rows are in, so a code that occurs twice fails at the unique index, not at its
// insert.
constexpr char kIndexes[] =
    "CREATE UNIQUE INDEX customers_code ON customers (CustCode);"
    "CREATE INDEX customers_name ON customers (LastName, FirstName);"
    "CREATE INDEX customers_zip ON customers (Zip);";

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
      !Run(db, Schema().c_str(), error)) {
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, InsertStatement().c_str(), -1, &insert, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  bool filled = true;
  for (const CustomerRecord& c : customers) {
    const auto texts = Utf8Fields(c);
    for (size_t i = 0; i < kEntryFields; ++i) {
      // SQLite counts parameters from 1, so field 0 goes to parameter 1.
      sqlite3_bind_text(insert, static_cast<int>(i + 1), texts[i].c_str(),
                        static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      filled = false;
      break;
    }
    // A stepped statement takes new values only after a reset.
    sqlite3_reset(insert);
  }
  // Needed after a failed row too: sqlite3_close refuses a connection with an open statement.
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
  // Read before the close, which ends the handle.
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
