// The customer store over the data base's files: the data file and its
// three indexes (customer/state/database_files.h), through the engine. The
// class is the state layer's own: others reach it through Customers()
// (customer/state/customer_store.h). Its operations are kept in one file a
// group: customer_store.cpp (count, read, find, add, change, delete),
// file_store_orders.cpp (steps and walks), file_store_base.cpp (open, close
// and the utilities), file_store_load.cpp (many customers at once) and
// file_store_read.cpp (reading a data base without changing it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "customer/state/customer_store.h"
#include "platform/files.h"

class FileCustomerStore final : public CustomerStore {
 public:
  // --- Customers one at a time (customer_store.cpp)
  int32_t Count() override;
  bool Read(int32_t record_number, CustomerRecord& customer) override;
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
  bool UtilitiesAvailable() override { return true; }
  bool Backup(const CopyProgress& progress) override;
  BackupContents OpenBackup() override;
  bool Restore(const CopyProgress& progress) override;
  RebuildCounts Rebuild(const RebuildHooks& hooks) override;
  DataBaseFigures Figures() override;
  bool LoadNumbered(const NumberedFeed& feed) override;

  // --- Many customers at once (file_store_load.cpp)
  std::unique_ptr<CustomerLoad> StartLoad() override;

  // --- Reading a data base without changing it (file_store_read.cpp)
  ReadingOpen OpenForReading() override;
  void CloseReading() override;
  ReadingWalkEnd WalkEnd(const OrderWalk& walk) override;
  bool WalkNumbers(const NumberedVisit& visit) override;

 private:
  // --- Customers one at a time

  // --- Steps and walks in an order

  // --- The data base: open, close and the utilities

  // --- Many customers at once

  // --- Reading a data base without changing it

  // The data file open for reading: read-only, locked; nothing else of the
  // data base is open meanwhile.
  struct ReadingFiles {
    bool open = false;
    platform::File data;
    int32_t slots = 0;    // whole records, the header included
    int32_t in_use = -1;  // counted when first asked; -2: cannot be
  };
  ReadingFiles reading_;

  // The walk of Walk while the data base is open for reading: Walk begins
  // with "if (reading_.open) return WalkReading(order, range);".
  std::unique_ptr<OrderWalk> WalkReading(Order order, const OrderRange& range);
  // Count and Read while it is open for reading. A customer that cannot be
  // read (outside the data file, free, unreadable) is read as an empty
  // one: the files may be damaged, and reading them is never fatal.
  int32_t CountReading();
  void ReadReading(int32_t record_number, CustomerRecord& customer);
};

// --- Steps and walks in an order

// Forgets which entry each index handle was left on by the last step
// (file_store_orders.cpp), so that the next step from a position finds its
// entry again. What leaves a handle without a position or with another
// root (an add or delete of a key, a make, open, load or close of an
// index) the step sees itself; whatever puts a handle on an entry other
// than through a step (a find, a look-up, a walk) calls this.
void ForgetOrderPositions();
