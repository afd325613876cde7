// The load of many customers into a server data base that holds none: the
// rows go to the server as COPY data in its binary form (each value as
// its bytes, nothing of them in a statement's text), in one transaction
// with the live count and the table's sequence, so that another program
// sees all of them or none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <libpq-fe.h>

#include "customer/state/server_statements.h"
#include "platform/cp437.h"

namespace server {
namespace {

// The columns of a row of the load, in the order of its COPY data.
std::string LoadColumns() {
  return std::string("record_number, ") + kCustomerColumns + ", " + kKeyColumns;
}
constexpr uint16_t kLoadColumnCount = 1 + 13 + 3;
// What is sent to the server at once: small pieces, so that the server
// takes in one while the rows of the next are made (a piece larger than
// the socket holds keeps the program waiting while the server works, and
// then the server idle while the program makes the next).
constexpr size_t kSendBytes = 16 * 1024;

void PutBigEndian(std::string& out, uint64_t value, int bytes) {
  char at[8];
  for (int i = bytes - 1; i >= 0; --i) {
    at[i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  out.append(at, static_cast<size_t>(bytes));
}

void PutValue(std::string& out, const std::string& value) {
  PutBigEndian(out, value.size(), 4);
  out += value;
}

// A text of code page 437 as its UTF-8 value, made in place.
void PutUtf8Value(std::string& out, const std::string& cp437) {
  const size_t at = out.size();
  PutBigEndian(out, 0, 4);
  platform::AppendCp437AsUtf8(out, cp437);
  uint64_t length = out.size() - at - 4;
  for (int i = 3; i >= 0; --i) {
    out[at + static_cast<size_t>(i)] = static_cast<char>(length & 0xFF);
    length >>= 8;
  }
}

class CopyLoad final : public CustomerLoad {
 public:
  CopyLoad(pg_conn* connection, std::string schema, int64_t first)
      : connection_(connection),
        schema_(std::move(schema)),
        next_(first),
        first_(first) {
    codes_.reserve(1 << 16);
    data_.reserve(kSendBytes + 64 * 1024);
    // The header of the binary form: its signature, no flags, no
    // extension.
    data_.append("PGCOPY\n\377\r\n", 10);
    data_.push_back('\0');
    PutBigEndian(data_, 0, 4);
    PutBigEndian(data_, 0, 4);
  }
  ~CopyLoad() override { Finish(); }
  CopyLoad(const CopyLoad&) = delete;
  CopyLoad& operator=(const CopyLoad&) = delete;

  bool FindCode(const std::string& code_key, int32_t& record_number) override {
    const auto found = codes_.find(code_key.substr(0, CodeKeyLen));
    if (found == codes_.end()) return false;
    record_number = found->second;
    return true;
  }

  void Expect(size_t customers) override { codes_.reserve(customers); }

  SaveResult Add(const CustomerRecord& customer) override {
    SaveResult result;
    const std::string code = MakeCodeKey(customer);
    const auto [place, free] =
        codes_.try_emplace(code, static_cast<int32_t>(next_));
    if (!free) {
      result.record_number = place->second;
      result.outcome = SaveOutcome::kCodeTaken;
      return result;
    }
    result.record_number = static_cast<int32_t>(next_++);
    PutBigEndian(data_, kLoadColumnCount, 2);
    PutBigEndian(data_, 8, 4);  // the record number, a bigint
    PutBigEndian(data_, static_cast<uint64_t>(result.record_number), 8);
    for (std::string CustomerRecord::*const member : kFieldMembers) {
      PutUtf8Value(data_, customer.*member);
    }
    PutValue(data_, code);
    PutValue(data_, MakeNameKey(customer));
    PutValue(data_, MakeZipKey(customer));
    if (data_.size() >= kSendBytes) Send();
    result.outcome = SaveOutcome::kWritten;
    return result;
  }

  void Finish() override {
    if (finished_) return;
    finished_ = true;
    PutBigEndian(data_, 0xFFFF, 2);  // the trailer: a count of -1
    Send();
    if (PQputCopyEnd(connection_, nullptr) != 1) Fail(connection_, "COPY");
    for (;;) {
      const Result ended(PQgetResult(connection_));
      if (!ended) break;
      if (PQresultStatus(ended.get()) != PGRES_COMMAND_OK) {
        Fail(connection_, "COPY");
      }
    }
    Exec(connection_, IndexStatements(schema_));
    const int64_t added = next_ - first_;
    Run(connection_, "UPDATE " + schema_ + ".live_count SET live = live + $1",
        Params().Int64(added));
    // The sequence goes on after the last number given (or gives the
    // first again when none was).
    Run(connection_,
        "SELECT setval(pg_get_serial_sequence($1, 'record_number'), $2, $3)",
        Params()
            .Bytes(schema_ + ".customers")
            .Int64(added > 0 ? next_ - 1 : first_)
            .Bool(added > 0));
    Run(connection_, "COMMIT");
  }

 private:
  void Send() {
    if (data_.empty()) return;
    if (PQputCopyData(connection_, data_.data(),
                      static_cast<int>(data_.size())) != 1) {
      Fail(connection_, "COPY");
    }
    data_.clear();
  }

  pg_conn* connection_;
  const std::string schema_;  // the schema, quoted
  int64_t next_;
  const int64_t first_;
  std::unordered_map<std::string, int32_t> codes_;
  std::string data_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<CustomerLoad> StartCopyLoad(pg_conn* connection,
                                            const std::string& schema) {
  const std::string table = schema + ".customers";
  Run(connection, "BEGIN");
  // Other programs wait for the load's end (the table holds nothing for
  // them meanwhile): its indexes are made once, after the rows.
  Run(connection, "LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
  if (Rows(Run(connection, "SELECT 1 FROM " + table + " LIMIT 1")) > 0) {
    Run(connection, "ROLLBACK");
    return nullptr;
  }
  const Result first = Run(
      connection, "SELECT nextval(pg_get_serial_sequence($1, 'record_number'))",
      Params().Bytes(table));
  Exec(connection, DropIndexStatements(schema));
  auto load =
      std::make_unique<CopyLoad>(connection, schema, Int64At(first, 0, 0));
  const Result started(
      PQexec(connection, ("COPY " + table + " (" + LoadColumns() +
                          ") FROM STDIN WITH (FORMAT binary)")
                             .c_str()));
  if (PQresultStatus(started.get()) != PGRES_COPY_IN) Fail(connection, "COPY");
  return load;
}

}  // namespace server
