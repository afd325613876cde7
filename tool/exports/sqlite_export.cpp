#include "tool/exports/sqlite_export.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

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

// The data base is made in a scratch file (SQLite opens its file by name:
// it loses its name as soon as SQLite has it open), the rows inserted as
// the customers come, in one transaction without a journal; at the end the
// indexes, then the file copied into the output (a device or FIFO takes it
// as it comes).
class SqliteSink final : public ExportSink {
 public:
  explicit SqliteSink(std::string path) : path_(std::move(path)) {}
  ~SqliteSink() override { Abandon(); }
  SqliteSink(const SqliteSink&) = delete;
  SqliteSink& operator=(const SqliteSink&) = delete;

  bool Add(const CustomerRecord& customer) override {
    if (!Begin()) return false;
    const auto texts = Utf8Fields(customer);
    for (size_t i = 0; i < kEntryFields; ++i) {
      sqlite3_bind_text(insert_, static_cast<int>(i + 1), texts[i].c_str(),
                        static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    }
    const bool stepped = sqlite3_step(insert_) == SQLITE_DONE;
    if (!stepped) failure_ = sqlite3_errmsg(db_);
    sqlite3_reset(insert_);
    return stepped;
  }

  bool Finish(std::string& error) override {
    bool copied = Begin();
    if (copied) {
      sqlite3_finalize(insert_);
      insert_ = nullptr;
      copied = Run(db_, kIndexes, failure_) && Run(db_, "COMMIT;", failure_);
      const bool closed = sqlite3_close(db_) == SQLITE_OK;
      db_ = nullptr;
      copied = copied && closed && lseek(scratch_.fd, 0, SEEK_SET) == 0;
    }
    char block[65536];
    while (copied) {
      const ssize_t n = read(scratch_.fd, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        copied = n == 0;
        if (!copied) failure_ = std::strerror(errno);
        break;
      }
      copied = WriteOutput(out_, block, static_cast<size_t>(n));
    }
    DropWorkFile(scratch_);
    if (!copied) {
      error = !open_error_.empty() ? open_error_
              : !out_.error.empty()
                  ? out_.error
                  : "cannot write " + path_ + ": " +
                        (failure_.empty()
                             ? std::string("the data base did not close")
                             : failure_);
      Abandon();
      return false;
    }
    begun_ = false;
    return CommitOutputFile(out_, error);
  }

  void Abandon() override {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    DropWorkFile(scratch_);
    if (begun_) AbandonOutputFile(out_);
    begun_ = false;
  }

 private:
  // The output, the scratch file, the table and the insert, once.
  bool Begin() {
    if (begun_) return failure_.empty();
    if (tried_) return false;
    tried_ = true;
    if (!BeginOutputFile(path_, out_, open_error_)) return false;
    begun_ = true;
    if (!MakeScratchFile("ruvbase-export", true, scratch_)) {
      failure_ = std::strerror(errno);
      return false;
    }
    const bool opened =
        sqlite3_open_v2(scratch_.name.c_str(), &db_, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK;
    ForgetWorkFileName(scratch_);
    if (!opened) {
      failure_ = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
      return false;
    }
    if (!Run(db_, "PRAGMA journal_mode = OFF; BEGIN;", failure_) ||
        !Run(db_, Schema().c_str(), failure_)) {
      return false;
    }
    if (sqlite3_prepare_v2(db_, InsertStatement().c_str(), -1, &insert_,
                           nullptr) != SQLITE_OK) {
      failure_ = sqlite3_errmsg(db_);
      return false;
    }
    return true;
  }

  const std::string path_;
  OutputFile out_;
  WorkFile scratch_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool tried_ = false;
  bool begun_ = false;      // the output is open
  std::string open_error_;  // why the output could not be opened
  std::string failure_;     // why the data base could not be made
};

}  // namespace

std::unique_ptr<ExportSink> MakeSqliteSink(const std::string& path) {
  return std::make_unique<SqliteSink>(path);
}
