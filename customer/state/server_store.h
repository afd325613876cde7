// The customer store over a data base on a server: the drive of the data
// base's names is mapped to a server (platform::ServerDriveUri), and the
// data base NAME is the schema of that name in lower case there, with its
// table `customers` (one text column per field, the three keys as the
// code page 437 bytes of the files' keys, so that every order is the
// files'), its table `live_count` (the number of customers, kept in the
// same transactions as the adds and deletes) and its table
// `applied_changes` (each program's last change, by the program's token:
// written in the change's own transaction, so that a change whose COMMIT
// went out just as the connection went away is found done when it is made
// again). Each add, change and delete is one transaction; every value goes
// to the server as a parameter. A connection that goes away in the middle
// of an operation is a drive that is not ready (server::Attempt): retried
// over a new connection, or given up.
//
// The class is the state layer's own: others reach it through Customers()
// (customer/state/customer_store.h), which hands it out while the data
// base's names are on a server drive. Its operations are kept in
// server_store.cpp (the data base and customers one at a time) and
// server_store_orders.cpp (finds, steps and walks) and
// server_store_utilities.cpp (backup, restore, rebuild, the figures); the
// backup file is a file on its own drive, probed by the file store, in the
// format of the files' backup.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "customer/state/customer_store.h"

struct pg_conn;

class ServerCustomerStore final : public CustomerStore {
 public:
  explicit ServerCustomerStore(CustomerStore& files);
  ~ServerCustomerStore() override;
  ServerCustomerStore(const ServerCustomerStore&) = delete;
  ServerCustomerStore& operator=(const ServerCustomerStore&) = delete;

  // --- Customers one at a time (server_store.cpp)
  int32_t Count() override;
  bool Read(int32_t record_number, CustomerRecord& customer) override;
  bool FindCode(const std::string& code_key, int32_t& record_number) override;
  SaveResult Add(const CustomerRecord& customer, SaveSync sync) override;
  SaveResult Change(int32_t record_number, const CustomerRecord& before,
                    const CustomerRecord& after, SaveSync sync) override;
  DeleteResult Delete(int32_t record_number,
                      const CustomerRecord& customer) override;

  // --- Finds, steps and walks in an order (server_store_orders.cpp)
  FindResult Find(Order order, const std::string& key) override;
  StepResult Step(const OrderPosition& from, bool forward,
                  CustomerRecord& customer) override;
  StepRun Steps(const OrderPosition& from, bool forward, int count) override;
  std::unique_ptr<OrderWalk> Walk(Order order,
                                  const OrderRange& range) override;

  // --- The data base: open, close and the utilities (server_store.cpp)
  FilesCheck CheckFiles(bool with_backup) override;
  void RemoveLeftovers(bool with_backup) override;
  BackupProbe ProbeBackup() override;
  std::string TakeDamagedBackupName() override;
  int32_t BackupCount() override;
  DataFileOutcome OpenDataFile(bool counts_open) override;
  IndexOpen OpenIndexes(void (*check_starts)()) override;
  void CompleteOpen(const std::string& name) override;
  CreateOutcome Create() override;
  void Close() override;
  void CloseForCommand() override;
  ReopenOutcome Reopen(void (*check_starts)()) override;
  // --- The utilities (server_store_utilities.cpp)
  bool UtilitiesAvailable() override;
  bool Backup(const CopyProgress& progress) override;
  BackupContents OpenBackup() override;
  bool Restore(const CopyProgress& progress) override;
  RebuildCounts Rebuild(const RebuildHooks& hooks) override;
  DataBaseFigures Figures() override;
  bool LoadNumbered(const NumberedFeed& feed) override;
  std::unique_ptr<CustomerLoad> StartLoad() override;
  ReadingOpen OpenForReading() override;
  void CloseReading() override;
  ReadingWalkEnd WalkEnd(const OrderWalk& walk) override;
  bool WalkNumbers(const NumberedVisit& visit) override;
  bool ReadOnly() override;
  bool WalkStored(
      const std::function<void(const StoredRow& stored)>& visit) override;

 private:
  // What the connection to the data base's schema found.
  enum class Connection { kSchema, kNoSchema, kRefused };
  // Connects to the server of the data file's drive (kept while it
  // holds) and looks for the schema of the data base's name.
  Connection Connect();
  Connection FindSchema(const std::string& name);
  void Disconnect();
  // The drive of the data base ("S:"), as the not-ready box names it.
  std::string Device() const;
  // The parts of the operations, run inside their Attempt.
  bool LookUpCode(const std::string& code_key, int32_t& record_number);
  void AddOnce(const CustomerRecord& customer, int64_t token, bool again,
               SaveResult& result);
  void ChangeOnce(int32_t record_number, const CustomerRecord& before,
                  const CustomerRecord& after, int64_t token, bool again,
                  SaveResult& result);
  void DeleteOnce(int32_t record_number, int64_t token, bool again,
                  DeleteResult& result);
  // The program's token of a change: its own (random) name and the
  // change's number; Applied is true when the change numbered token is
  // done (its customer's number in record_number), RecordApplied writes it
  // in the change's transaction.
  int64_t NextToken() { return ++changes_; }
  template <class Result, class Once>
  Result AttemptChange(const Result& empty, Once once);
  bool Applied(int64_t token, int32_t& record_number);
  void RecordApplied(int64_t token, int32_t record_number);

  CustomerStore& files_;
  pg_conn* connection_ = nullptr;
  std::string schema_;  // the schema's name, quoted for a statement
  bool reading_ = false;
  bool read_only_ = false;  // the role may not change the customers
  std::string client_;      // this program's name in applied_changes
  int64_t changes_ = 0;     // the changes this program has begun
  int32_t last_count_ = 0;  // the count last read
};

// True when the data base's names (DataFileName) are on a drive mapped to a
// data base server.
bool DataBaseOnServer();
