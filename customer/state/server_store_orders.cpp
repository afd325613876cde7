// The finds, steps and walks of the server store: each order is its key
// column (bytea, compared as unsigned bytes, a prefix first, as the files'
// keys compare) and then the record number, as the files order equal keys.
#include <cstddef>
#include <memory>
#include <string>

#include "customer/state/server_statements.h"
#include "customer/state/server_store.h"

using server::Params;
using server::Run;

namespace {

// The columns a step and a walk read: the key, the number, the fields.
std::string EntryColumns(Order order) {
  return std::string(server::KeyColumn(order)) + ", record_number, " +
         server::kCustomerColumns;
}

void TakeEntry(const server::Result& result, int row, Order order,
               OrderPosition& at, CustomerRecord& customer) {
  at.order = order;
  at.key = server::Value(result, row, 0);
  at.record_number = static_cast<int32_t>(server::Int64At(result, row, 1));
  server::CustomerAt(result, row, 2, customer);
}

// A walk that reads the range a page of rows at a time, each page from the
// entry after the last one read.
class ServerOrderWalk final : public OrderWalk {
 public:
  ServerOrderWalk(pg_conn* connection, std::string device, std::string schema,
                  Order order, const OrderRange& range)
      : connection_(connection),
        device_(std::move(device)),
        schema_(std::move(schema)),
        order_(order),
        range_(range) {}

  bool Next(CustomerRecord& customer, int32_t& record_number) override {
    if (row_ == server::Rows(page_)) {
      if (ended_ || !ReadPage()) return false;
    }
    TakeEntry(page_, row_++, order_, last_, customer);
    record_number = last_.record_number;
    return true;
  }

  bool Damaged() const override { return false; }

 private:
  static constexpr int kPageRows = 500;

  bool ReadPage() {
    const std::string key = server::KeyColumn(order_);
    std::string sql = "SELECT " + EntryColumns(order_) + " FROM " + schema_ +
                      ".customers WHERE true";
    Params params;
    if (range_.has_from) {
      params.Bytes(range_.from);
      sql += " AND " + key + " >= $" + std::to_string(params.values.size());
    }
    if (range_.has_to) {
      params.Bytes(range_.to);
      const std::string n = std::to_string(params.values.size());
      sql += " AND substring(" + key + " from 1 for " +
             std::to_string(range_.to.size()) + ") <= $" + n;
    }
    if (last_.record_number != 0) {
      params.Bytes(last_.key).Int64(last_.record_number);
      const size_t n = params.values.size();
      sql += " AND (" + key + ", record_number) > ($" + std::to_string(n - 1) +
             ", $" + std::to_string(n) + ")";
    }
    sql += " ORDER BY " + key + ", record_number LIMIT " +
           std::to_string(kPageRows);
    server::Attempt(
        connection_, device_,
        [&](bool /*again*/) { page_ = Run(connection_, sql, params); },
        nullptr);
    row_ = 0;
    ended_ = server::Rows(page_) < kPageRows;
    return server::Rows(page_) > 0;
  }

  pg_conn* connection_;
  const std::string device_;
  const std::string schema_;
  const Order order_;
  const OrderRange range_;
  server::Result page_;
  int row_ = 0;
  bool ended_ = false;
  OrderPosition last_;
};

// Up to limit entries past from in its order, forward or backward, as a step
// reads them. The entry stepped from may be gone (another program deleted
// it or moved its key): the steps go on from its key and number all the
// same, to the entries that are now next to that place.
server::Result ReadSteps(pg_conn* connection, const std::string& schema,
                         const OrderPosition& from, bool forward, int limit) {
  const Order order = from.order;
  const std::string column = server::KeyColumn(order);
  const std::string direction = forward ? "" : " DESC";
  std::string sql =
      "SELECT " + EntryColumns(order) + " FROM " + schema + ".customers";
  Params params;
  if (from.record_number != 0) {
    params.Bytes(from.key.substr(0, OrderKeyLength(order)))
        .Int64(from.record_number);
    sql += std::string(" WHERE (") + column + ", record_number) " +
           (forward ? ">" : "<") + " ($1, $2)";
  }
  sql += " ORDER BY " + column + direction + ", record_number" + direction +
         " LIMIT " + std::to_string(limit);
  return Run(connection, sql, params);
}

}  // namespace

FindResult ServerCustomerStore::Find(Order order, const std::string& key) {
  FindResult result;
  result.position.order = order;
  const std::string wanted = key.substr(0, OrderKeyLength(order));
  const std::string column = server::KeyColumn(order);
  const std::string select =
      "SELECT " + column + ", record_number FROM " + schema_ + ".customers";
  server::Result found;
  server::Attempt(
      connection_, Device(),
      [&](bool /*again*/) {
        found = Run(connection_,
                    select + " WHERE " + column + " >= $1 ORDER BY " + column +
                        ", record_number LIMIT 1",
                    Params().Bytes(wanted));
        result.match = FindMatch::kNext;
        if (server::Rows(found) == 0) {
          found = Run(connection_, select + " ORDER BY " + column +
                                       " DESC, record_number DESC LIMIT 1");
          result.match = FindMatch::kLast;
        }
      },
      nullptr);
  if (server::Rows(found) == 0) {
    result.match = FindMatch::kNone;
    return result;
  }
  result.position.key = server::Value(found, 0, 0);
  if (result.match == FindMatch::kNext && result.position.key == wanted) {
    result.match = FindMatch::kExact;
  }
  result.position.record_number =
      static_cast<int32_t>(server::Int64At(found, 0, 1));
  return result;
}

StepResult ServerCustomerStore::Step(const OrderPosition& from, bool forward,
                                     CustomerRecord& customer) {
  StepResult result;
  result.position.order = from.order;
  server::Result reached;
  server::Attempt(
      connection_, Device(),
      [&](bool /*again*/) {
        reached = ReadSteps(connection_, schema_, from, forward, 1);
      },
      nullptr);
  if (server::Rows(reached) == 0) {
    result.outcome = StepOutcome::kEnd;
    return result;
  }
  TakeEntry(reached, 0, from.order, result.position, customer);
  result.outcome = StepOutcome::kFound;
  return result;
}

StepRun ServerCustomerStore::Steps(const OrderPosition& from, bool forward,
                                   int count) {
  StepRun run;
  if (count <= 0) return run;
  server::Result reached;
  server::Attempt(
      connection_, Device(),
      [&](bool /*again*/) {
        reached = ReadSteps(connection_, schema_, from, forward, count);
      },
      nullptr);
  const int rows = server::Rows(reached);
  run.found.resize(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    StepRun::Entry& entry = run.found[static_cast<size_t>(row)];
    TakeEntry(reached, row, from.order, entry.position, entry.customer);
  }
  if (rows < count) {
    run.outcome = StepOutcome::kEnd;
    run.position.order = from.order;
  }
  return run;
}

std::unique_ptr<OrderWalk> ServerCustomerStore::Walk(Order order,
                                                     const OrderRange& range) {
  return std::make_unique<ServerOrderWalk>(connection_, Device(), schema_,
                                           order, range);
}
