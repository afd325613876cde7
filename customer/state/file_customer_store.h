// The customer store over the data base's files: the data file and its
// three indexes (customer/state/database_files.h), through the engine. The
// class is the state layer's own: others reach it through Customers()
// (customer/state/customer_store.h). Its operations are kept in one file a
// group: customer_store.cpp (count, read, find, add, change, delete),
// file_store_orders.cpp (steps and walks), file_store_base.cpp (open, close
// and the utilities) and file_store_load.cpp (many customers at once).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "customer/state/customer_store.h"

class FileCustomerStore final : public CustomerStore {
 public:
  // --- Customers one at a time (customer_store.cpp)
  int32_t Count() override;
  void Read(int32_t record_number, CustomerRecord& customer) override;
  bool FindCode(const std::string& code_key, int32_t& record_number) override;
  FindResult Find(Order order, const std::string& key) override;
  SaveResult Add(const CustomerRecord& customer, SaveSync sync) override;
  SaveResult Change(int32_t record_number, const CustomerRecord& before,
                    const CustomerRecord& after, SaveSync sync) override;
  DeleteResult Delete(int32_t record_number,
                      const CustomerRecord& customer) override;

  // --- Steps and walks in an order (file_store_orders.cpp)
  StepResult Step(const OrderPosition& from, bool forward,
                  CustomerRecord& customer) override;
  std::unique_ptr<OrderWalk> Walk(Order order,
                                  const OrderRange& range) override;

  // --- The data base: open, close and the utilities (file_store_base.cpp)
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
  bool Backup(const CopyProgress& progress) override;
  BackupContents OpenBackup() override;
  bool Restore(const CopyProgress& progress) override;
  RebuildCounts Rebuild(const RebuildHooks& hooks) override;
  DataBaseFigures Figures() override;

  // --- Many customers at once (file_store_load.cpp)

 private:
  // --- Customers one at a time

  // --- Steps and walks in an order

  // --- The data base: open, close and the utilities

  // --- Many customers at once
};
