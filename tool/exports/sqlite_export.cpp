#include "tool/exports/sqlite_export.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tool/exports/export.h"
#include "tool/files/output_file.h"
#include "tool/files/work_files.h"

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
      sqlite3_bind_text(insert, static_cast<int>(i + 1), texts[i].c_str(),
                        static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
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
  // SQLite opens its file by name: the data base is made in a scratch file
  // that loses its name as soon as SQLite has it open, then copied into
  // the output (a device or FIFO takes it as it comes).
  WorkFile scratch;
  if (!MakeScratchFile("ruvbase-export", true, scratch)) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    AbandonOutputFile(out);
    return false;
  }
  sqlite3* db = nullptr;
  const bool opened =
      sqlite3_open_v2(scratch.name.c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) == SQLITE_OK;
  ForgetWorkFileName(scratch);
  std::string failure;
  const bool filled = opened && Fill(db, customers, failure);
  if (!opened) failure = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  const bool closed = sqlite3_close(db) == SQLITE_OK;
  bool copied = filled && closed && lseek(scratch.fd, 0, SEEK_SET) == 0;
  char block[65536];
  while (copied) {
    const ssize_t n = read(scratch.fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      if (!copied) failure = std::strerror(errno);
      break;
    }
    copied = WriteOutput(out, block, static_cast<size_t>(n));
    if (!copied) failure = out.error;
  }
  DropWorkFile(scratch);
  if (!copied) {
    error =
        !out.error.empty()
            ? out.error
            : "cannot write " + path + ": " +
                  (failure.empty() ? std::string("the data base did not close")
                                   : failure);
    AbandonOutputFile(out);
    return false;
  }
  return CommitOutputFile(out, error);
}
