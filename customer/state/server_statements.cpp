/*
 * Sends SQL to a PostgreSQL server through libpq, with values and rows in binary form, and turns
 * customers into column values and back. Params gathers the values, Run or Exec sends the
 * statement, and Value, Int64At and CustomerAt read the rows. A failed statement ends the program,
 * unless the connection itself is gone while a LossCaught is alive: then ConnectionLost is thrown,
 * and Attempt can reset the connection and run the whole operation again. The count of living
 * LossCaught objects is one for the process, whatever the connection.
 */
#include "customer/state/server_statements.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <cstddef>
#include <string>

#include "customer/state/server_statements_internal.h"
#include "customer/state/store_failure.h"
#include "platform/cp437.h"
#include "platform/device_fault.h"

namespace server {

namespace internal {
bool (*cut_connection)(const std::string& sql, bool sent) = nullptr;
}  // namespace internal

namespace {

// The LossCaught alive: while there is one a lost connection is thrown.
int loss_catchers = 0;

bool IsTaken(const pg_result* result) {
  // Null when the result carries no SQLSTATE, so it is tested before a string is built from it.
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  return state != nullptr && std::string(state) == "23505";
}

// Ends the program even while a LossCaught is alive. Attempt needs this in its handler, where Lost
// would only throw again.
[[noreturn]] void EndLost(const std::string& text, const std::string& what) {
  StoreFailure failure;
  failure.text = text;
  // The first word names the operation: "UPDATE t SET" gives UPDATE. Without a blank, find gives
  // npos and the whole text is taken.
  failure.operation = what.substr(0, what.find(' '));
  failure.connection_lost = true;
  EndWithStoreFailure(failure);
}

// A lost connection: thrown to the caller that catches it, else the end.
[[noreturn]] void Lost(const std::string& text, const std::string& what) {
  if (loss_catchers > 0) throw ConnectionLost{text};
  EndLost(text, what);
}

// The test's cut of the connection at this point of the statement.
bool CutHere(pg_conn* connection, const std::string& sql, bool sent) {
  if (internal::cut_connection == nullptr ||
      !internal::cut_connection(sql, sent)) {
    return false;
  }
  // Shuts the socket down without closing it: the descriptor stays libpq's, to be closed by its
  // own reset or finish.
  shutdown(PQsocket(connection), SHUT_RDWR);
  // libpq learns of it, as of a server gone: the connection is bad.
  if (sent) PQconsumeInput(connection);
  return true;
}

// After a statement that failed: a connection that is gone is lost (thrown
// or the end), any other failure the end.
[[noreturn]] void Failed(pg_conn* connection, const std::string& sql) {
  if (PQstatus(connection) == CONNECTION_BAD) {
    Lost(ErrorLine(connection), sql);
  }
  Fail(connection, sql);
}

}  // namespace

std::string ErrorLine(pg_conn* connection) {
  std::string text = PQerrorMessage(connection);
  text = text.substr(0, text.find('\n'));
  return text.empty() ? "the data base server failed" : text;
}

void Fail(pg_conn* connection, const std::string& what) {
  StoreFailure failure;
  failure.text = ErrorLine(connection);
  failure.operation = what.substr(0, what.find(' '));
  EndWithStoreFailure(failure);
}

// A count rather than a flag, so that catchers can nest: the end of an inner one leaves the outer
// one in force.
LossCaught::LossCaught() { ++loss_catchers; }
LossCaught::~LossCaught() { --loss_catchers; }

bool Attempt(pg_conn* connection, const std::string& device,
             const std::function<void(bool again)>& body,
             std::string* given_up) {
  const LossCaught caught;
  // A connection lost before (an operation given up) is made again first,
  // without a question while the server is back.
  bool again = PQstatus(connection) == CONNECTION_BAD;
  for (;;) {
    try {
      if (again) {
        PQreset(connection);
        if (PQstatus(connection) != CONNECTION_OK) {
          // Thrown into the handler below, so that a failed reconnection asks the user just as a
          // loss inside body does.
          throw ConnectionLost{ErrorLine(connection)};
        }
      }
      // again is also true on a first run when the connection was already bad on entry, so it does
      // not prove that body ran before. Body restarts from its beginning, and whatever it writes
      // for the caller must bear being written twice.
      body(again);
      return true;
    } catch (const ConnectionLost& lost) {
      if (!platform::DeviceFaultHandlerInstalled()) EndLost(lost.text, "");
      if (!platform::ReportDeviceFault(platform::fault::kNotReady, device)) {
        if (given_up == nullptr) EndLost(lost.text, "");
        *given_up = lost.text;
        return false;
      }
      again = true;
    }
  }
}

// Fields writes and CustomerAt reads by position, so a change of order here must be made in
// kCustomerColumns too, or values land in the wrong columns.
std::string CustomerRecord::*const kFieldMembers[13] = {
    &CustomerRecord::CustCode,  &CustomerRecord::Date,
    &CustomerRecord::LastName,  &CustomerRecord::FirstName,
    &CustomerRecord::Company,   &CustomerRecord::Street,
    &CustomerRecord::CityState, &CustomerRecord::Zip,
    &CustomerRecord::BusPhone,  &CustomerRecord::HomePhone,
    &CustomerRecord::Comments,  &CustomerRecord::Attn,
    &CustomerRecord::Spare};

const char kCustomerColumns[] =
    "cust_code, date, last_name, first_name, company, street, city_state, "
    "zip, bus_phone, home_phone, comments, attn, spare";
const char kKeyColumns[] = "code_key, name_key, zip_key";

namespace {

// The indexes of the table: name, unique, columns.
struct TableIndex {
  const char* name;
  const char* kind;
  const char* columns;
};
// Name and zip keys may repeat, so their indexes add record_number, the tie-breaker of the ordered
// reads; the code key is unique and needs none.
constexpr TableIndex kIndexes[] = {
    {"customers_code_key", "UNIQUE INDEX", "code_key"},
    {"customers_name_key", "INDEX", "name_key, record_number"},
    {"customers_zip_key", "INDEX", "zip_key, record_number"},
};

}  // namespace

std::string IndexStatements(const std::string& schema) {
  std::string sql;
  for (const TableIndex& index : kIndexes) {
    sql += std::string("CREATE ") + index.kind + " " + index.name + " ON " +
           schema + ".customers (" + index.columns + ");";
  }
  return sql;
}

std::string DropIndexStatements(const std::string& schema) {
  std::string sql;
  for (const TableIndex& index : kIndexes) {
    // CREATE INDEX puts an index in its table's schema, but a drop must name the schema, or the
    // search path decides.
    sql += "DROP INDEX " + schema + "." + index.name + ";";
  }
  return sql;
}

const char* KeyColumn(Order order) {
  switch (order) {
    case Order::kName:
      return "name_key";
    case Order::kZip:
      return "zip_key";
    case Order::kCode:
      break;
  }
  return "code_key";
}

Params& Params::Bytes(std::string value) {
  values.push_back(std::move(value));
  return *this;
}

// Big-endian two's complement, the binary form of a bigint: 258 becomes six zero bytes, then 1 and
// 2.
Params& Params::Int64(int64_t value) {
  std::string bytes(8, '\0');
  auto u = static_cast<uint64_t>(value);
  for (int i = 7; i >= 0; --i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>(u & 0xFF);
    u >>= 8;
  }
  return Bytes(std::move(bytes));
}

Params& Params::Bool(bool value) {
  return Bytes(std::string(1, value ? '\1' : '\0'));
}

Params& Params::Fields(const CustomerRecord& customer) {
  for (std::string CustomerRecord::*member : kFieldMembers) {
    Bytes(platform::Cp437ToUtf8(customer.*member));
  }
  return *this;
}

Params& Params::Customer(const CustomerRecord& customer) {
  Fields(customer);
  // The keys skip the UTF-8 conversion of the fields: they are compared as bytes and must keep the
  // order of code page 437.
  Bytes(MakeCodeKey(customer));
  Bytes(MakeNameKey(customer));
  return Bytes(MakeZipKey(customer));
}

void ResultFree::operator()(pg_result* result) const { PQclear(result); }

Result Run(pg_conn* connection, const std::string& sql, const Params& params,
           bool* taken) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  // The pointers lead into params.values, which must stay unchanged until PQexecParams returns.
  for (const std::string& value : params.values) {
    values.push_back(value.data());
    lengths.push_back(static_cast<int>(value.size()));
    formats.push_back(1);
  }
  // The result can be ignored: after a cut the statement fails by itself and takes the usual path
  // to Failed.
  CutHere(connection, sql, false);
  Result result(PQexecParams(connection, sql.c_str(),
                             static_cast<int>(values.size()), nullptr,
                             values.data(), lengths.data(), formats.data(), 1));
  const ExecStatusType status =
      result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
    if (CutHere(connection, sql, true)) {
      Lost("the answer of the data base server was lost", sql);
    }
    return result;
  }
  // taken is only ever set to true, so the caller clears it beforehand. Inside a transaction block
  // the server then refuses further statements until a rollback, which is left to the caller.
  if (taken != nullptr && result && IsTaken(result.get())) {
    *taken = true;
    return Result();
  }
  Failed(connection, sql);
}

Result Run(pg_conn* connection, const std::string& sql) {
  return Run(connection, sql, Params());
}

void Exec(pg_conn* connection, const std::string& statements) {
  CutHere(connection, statements, false);
  const Result result(PQexec(connection, statements.c_str()));
  // PQexec returns only the last result and stops at the first error. A list that ends in a
  // SELECT, or an empty one, would count as failed here.
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    Failed(connection, statements);
  }
}

// A null result counts as no rows; ServerOrderWalk relies on this to read its first page.
int Rows(const Result& result) { return result ? PQntuples(result.get()) : 0; }

// The length is passed because a bytea key may hold zero bytes. An SQL NULL reads as an empty
// string.
std::string Value(const Result& result, int row, int column) {
  return std::string(
      PQgetvalue(result.get(), row, column),
      static_cast<size_t>(PQgetlength(result.get(), row, column)));
}

int64_t Int64At(const Result& result, int row, int column) {
  const std::string bytes = Value(result, row, column);
  uint64_t u = 0;
  // Bytes 1 and 2 give 258, and an empty value gives 0. Nothing extends the sign of a shorter
  // integer, so a negative value needs all eight bytes.
  for (const char c : bytes) u = (u << 8) | static_cast<uint8_t>(c);
  return static_cast<int64_t>(u);
}

void CustomerAt(const Result& result, int row, int first,
                CustomerRecord& customer) {
  customer.Status = 0;
  int column = first;
  for (std::string CustomerRecord::*member : kFieldMembers) {
    customer.*member = platform::Utf8ToCp437(Value(result, row, column++)).text;
  }
}

}  // namespace server
