// The statements of the server store (customer/state/server_store.h): each
// sent with its values as parameters, binary both ways, and the rows of
// customers laid out as the table holds them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"

struct pg_conn;
struct pg_result;

namespace server {

// The values of one statement, $1 onwards, each in binary form.
class Params {
 public:
  Params& Bytes(std::string value);  // text (UTF-8) or bytea
  Params& Int64(int64_t value);
  Params& Bool(bool value);
  // The thirteen fields as UTF-8 texts, then the three keys, in the
  // order of kCustomerColumns and kKeyColumns.
  Params& Customer(const CustomerRecord& customer);
  // The thirteen fields alone.
  Params& Fields(const CustomerRecord& customer);

  std::vector<std::string> values;
};

struct ResultFree {
  void operator()(pg_result* result) const;
};
using Result = std::unique_ptr<pg_result, ResultFree>;

// The field columns in the order of the record, and the key columns.
extern const char kCustomerColumns[];
extern const char kKeyColumns[];
// The members of the record in the order of kCustomerColumns.
extern std::string CustomerRecord::*const kFieldMembers[13];
// The key column of an order.
const char* KeyColumn(Order order);

// Ends the program (EndWithStoreFailure) with the connection's error, in
// the operation named by the first word of what.
[[noreturn]] void Fail(pg_conn* connection, const std::string& what);

// libpq's first line of the connection's last error.
std::string ErrorLine(pg_conn* connection);

// The connection went away in the middle of a statement (the server
// stopped, the network broke), with libpq's first line of it. Run and Exec
// throw it while an Attempt (or a LossCaught) is at work, to be caught
// there; elsewhere such a loss ends the program as any failure of the
// server does, its StoreFailure marked connection_lost.
struct ConnectionLost {
  std::string text;
};

// While one lives, Run and Exec throw ConnectionLost for a lost connection
// instead of ending the program: for a caller that catches it.
class LossCaught {
 public:
  LossCaught();
  ~LossCaught();
  LossCaught(const LossCaught&) = delete;
  LossCaught& operator=(const LossCaught&) = delete;
};

// Runs body, the statements of one operation, with again false. A lost
// connection in the middle of it asks the user whether to retry, as for a
// drive that is not ready (platform::ReportDeviceFault, fault 2 on device,
// "S:"): on retry the connection is made again (PQreset: the server has
// rolled back what the lost session had begun) and body runs again with
// again true; a retry that meets the server still away asks again. On
// abort the operation is given up: false, and libpq's line in *given_up.
// A connection that an operation given up left gone is made again before
// body runs, with a question only when the server is still away.
// With no one to ask (no handler installed: the tool), or on abort when
// given_up is null (an operation that cannot be given up), the loss ends
// the program (EndWithStoreFailure, connection_lost set).
bool Attempt(pg_conn* connection, const std::string& device,
             const std::function<void(bool again)>& body,
             std::string* given_up);

// Runs the statement; a failure of the server ends the program
// (EndWithStoreFailure), but for a unique key taken (SQLSTATE 23505) when
// taken_ok is set: then *taken is true and the result empty.
Result Run(pg_conn* connection, const std::string& sql, const Params& params,
           bool* taken = nullptr);
// The same for a statement without values.
Result Run(pg_conn* connection, const std::string& sql);

// Runs statements without values (those that name only the schema, quoted,
// as a data base's make does); a failure of the server ends the program.
void Exec(pg_conn* connection, const std::string& statements);

// The rows of a result and one value of it (raw bytes, a bigint).
int Rows(const Result& result);
std::string Value(const Result& result, int row, int column);
int64_t Int64At(const Result& result, int row, int column);
// The thirteen fields from column first on, back in code page 437.
void CustomerAt(const Result& result, int row, int first,
                CustomerRecord& customer);

// The statements that make the three indexes of the schema's (quoted)
// table of customers, and those that drop them.
std::string IndexStatements(const std::string& schema);
std::string DropIndexStatements(const std::string& schema);

// A load of customers into the data base's table while it holds none
// (CustomerStore::StartLoad): one transaction, the table locked against
// other programs (their reads of it wait for its end), its indexes made
// anew after the rows, sent as COPY data; the live count raised and the
// record numbers taken from the table's sequence in it. Null, with nothing
// begun, when the table holds a customer.
std::unique_ptr<CustomerLoad> StartCopyLoad(pg_conn* connection,
                                            const std::string& schema);

}  // namespace server
