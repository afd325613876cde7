// The utilities on a server data base: the backup (the files' backup file,
// made of the server's customers), the restore (the backup's customers
// loaded in one transaction), the rebuild (every key made again from its
// fields, the indexes anew), the figures of the information screen, and
// the load and walk by number that move a data base between files and a
// server.
#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "customer/state/database_state.h"
#include "customer/state/server_statements.h"
#include "customer/state/server_store.h"
#include "utility/state/backup_restore.h"

using server::Params;
using server::Run;

namespace {

// The rows sent in one statement of a load by number (17 values each).
constexpr int kInsertRows = 1000;

// The statement that inserts rows customers with their numbers.
std::string InsertStatement(const std::string& schema, int rows) {
  std::string sql = "INSERT INTO " + schema + ".customers (record_number, " +
                    server::kCustomerColumns + ", " + server::kKeyColumns +
                    ") VALUES ";
  int value = 1;
  for (int row = 0; row < rows; ++row) {
    sql += row == 0 ? "(" : ", (";
    for (int column = 0; column < 17; ++column) {
      if (column > 0) sql += ", ";
      sql += "$" + std::to_string(value++);
    }
    sql += ")";
  }
  return sql;
}

// Makes the customers of the schema's table those feed hands out, each
// under its number, in one transaction: the table locked against other
// programs (they see the old customers or the new ones, never a part), its
// indexes made once after the rows, the live count and the sequence set.
// A customer whose code key one handed out before it has is left out (its
// number stays unused), as the files' rebuild deletes it after their
// restore. Returns the customers stored.
int32_t ReplaceCustomers(pg_conn* connection, const std::string& schema,
                         const NumberedFeed& feed) {
  const std::string table = schema + ".customers";
  Run(connection, "BEGIN");
  Run(connection, "LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
  Run(connection, "DELETE FROM " + table);
  server::Exec(connection, server::DropIndexStatements(schema));
  const std::string full = InsertStatement(schema, kInsertRows);
  Params batch;
  int rows = 0;
  const auto send = [&] {
    if (rows == 0) return;
    Run(connection, rows == kInsertRows ? full : InsertStatement(schema, rows),
        batch);
    batch = Params();
    rows = 0;
  };
  feed([&](int32_t record_number, const CustomerRecord& customer) {
    batch.Int64(record_number).Customer(customer);
    if (++rows == kInsertRows) send();
  });
  send();
  // The later customers of a code key are found by the server (before its
  // indexes are made), so that the load holds nothing a customer here.
  Run(connection, "DELETE FROM " + table +
                      " WHERE record_number IN (SELECT record_number FROM"
                      " (SELECT record_number, row_number() OVER (PARTITION"
                      " BY code_key ORDER BY record_number) AS nth FROM " +
                      table + ") AS coded WHERE nth > 1)");
  server::Exec(connection, server::IndexStatements(schema));
  const server::Result left =
      Run(connection,
          "SELECT count(*), coalesce(max(record_number), 0) FROM " + table);
  const auto stored = static_cast<int32_t>(server::Int64At(left, 0, 0));
  const int64_t last = server::Int64At(left, 0, 1);
  Run(connection, "UPDATE " + schema + ".live_count SET live = $1",
      Params().Int64(stored));
  // The sequence goes on after the last number (or gives 1 when none).
  Run(connection,
      "SELECT setval(pg_get_serial_sequence($1, 'record_number'), $2, $3)",
      Params().Bytes(table).Int64(last > 0 ? last : 1).Bool(last > 0));
  Run(connection, "COMMIT");
  return stored;
}

// Runs the walk on one snapshot of the customers, as one moment left
// them, whatever other programs commit meanwhile: a backup or a copy made
// while the desks work holds each customer once, as it was then.
template <typename Walk>
bool InSnapshot(pg_conn* connection, Walk walk) {
  Run(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  const bool walked = walk();
  Run(connection, "COMMIT");
  return walked;
}

}  // namespace

bool ServerCustomerStore::UtilitiesAvailable() { return true; }

bool ServerCustomerStore::Backup(const CopyProgress& progress) {
  return WriteBackupOf(
      [this](const std::function<void(const CustomerRecord&)>& put) {
        InSnapshot(connection_, [&] {
          return WalkStored(
              [&put](const StoredRow& stored) { put(stored.customer); });
        });
      },
      progress);
}

BackupContents ServerCustomerStore::OpenBackup() { return files_.OpenBackup(); }

bool ServerCustomerStore::Restore(const CopyProgress& progress) {
  // The backup's customers take the numbers 1 and up in backup order, as
  // the files' restore gives them their slots.
  ReplaceCustomers(connection_, schema_, [&](const NumberedVisit& put) {
    int32_t number = 0;
    ReadBackupCustomers([&](const CustomerRecord& customer) {
      CurRecNo = ++number;
      if (progress) progress(CurRecNo);
      put(number, customer);
    });
  });
  IndexesOpen = false;
  return true;
}

RebuildCounts ServerCustomerStore::Rebuild(const RebuildHooks& hooks) {
  RebuildCounts counts;
  const std::string table = schema_ + ".customers";
  Run(connection_, "BEGIN");
  Run(connection_, "LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
  server::Exec(connection_, server::DropIndexStatements(schema_));
  std::unordered_set<std::string> codes;
  int32_t last = 0;
  WalkStored([&](const StoredRow& stored) {
    const int32_t n = stored.record_number;
    last = n;
    if (hooks.record_read) hooks.record_read(n);
    const std::string keys[3] = {MakeCodeKey(stored.customer),
                                 MakeNameKey(stored.customer),
                                 MakeZipKey(stored.customer)};
    if (!codes.insert(keys[0]).second) {
      if (hooks.duplicate_found) hooks.duplicate_found(n, keys[0], keys[1]);
      Run(connection_, "DELETE FROM " + table + " WHERE record_number = $1",
          Params().Int64(n));
      ++counts.duplicates;
      if (hooks.duplicate_deleted) hooks.duplicate_deleted(n);
      return;
    }
    ++counts.keyed;
    if (std::equal(std::begin(keys), std::end(keys), std::begin(stored.keys))) {
      return;
    }
    Run(connection_,
        "UPDATE " + table +
            " SET (code_key, name_key, zip_key) = ($1, $2, $3)"
            " WHERE record_number = $4",
        Params().Bytes(keys[0]).Bytes(keys[1]).Bytes(keys[2]).Int64(n));
  });
  // The numbers below the last that no customer has (deleted before).
  counts.deleted_slots = last - counts.keyed - counts.duplicates;
  server::Exec(connection_, server::IndexStatements(schema_));
  Run(connection_, "UPDATE " + schema_ + ".live_count SET live = $1",
      Params().Int64(counts.keyed));
  Run(connection_, "COMMIT");
  IndexesOpen = true;
  return counts;
}

DataBaseFigures ServerCustomerStore::Figures() {
  DataBaseFigures figures;
  figures.data_file_open = DataBaseOpen;
  figures.indexes_open = IndexesOpen;
  figures.backup_selected = BackupSelected;
  if (!DataBaseOpen || connection_ == nullptr) return figures;
  figures.used = Count();
  // The numbers 0 to the highest given, as a data file of the same
  // customers counts its slots (its header's included).
  const server::Result highest =
      Run(connection_, "SELECT coalesce(max(record_number), 0) FROM " +
                           schema_ + ".customers");
  figures.allocated = static_cast<int32_t>(server::Int64At(highest, 0, 0)) + 1;
  return figures;
}

bool ServerCustomerStore::LoadNumbered(const NumberedFeed& feed) {
  ReplaceCustomers(connection_, schema_, feed);
  IndexesOpen = true;
  return true;
}

bool ServerCustomerStore::WalkNumbers(const NumberedVisit& visit) {
  return InSnapshot(connection_, [&] {
    return WalkStored([&visit](const StoredRow& stored) {
      visit(stored.record_number, stored.customer);
    });
  });
}
