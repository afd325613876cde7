// The customer store over the data base's files: the data file and its
// three indexes (customer/state/database_state.h), through the engine. The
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

  // --- Many customers at once (file_store_load.cpp)

 private:
  // --- Customers one at a time

  // --- Steps and walks in an order

  // --- The data base: open, close and the utilities

  // --- Many customers at once
};

// --- Steps and walks in an order

// Forgets which entry each index handle was left on by the last step
// (file_store_orders.cpp), so that the next step from a position finds its
// entry again. What leaves a handle without a position or with another
// root (an add or delete of a key, a make, open, load or close of an
// index) the step sees itself; whatever puts a handle on an entry other
// than through a step (a find, a look-up, a walk) calls this.
void ForgetOrderPositions();
