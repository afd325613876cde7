#include <cstdlib>
#include <memory>

#include "customer/state/file_customer_store.h"

// Not built yet: the steps and walks still go through the panels' own
// engine calls.
StepResult FileCustomerStore::Step(const OrderPosition&, bool,
                                   CustomerRecord&) {
  std::abort();
}

std::unique_ptr<OrderWalk> FileCustomerStore::Walk(Order order,
                                                   const OrderRange& range) {
  if (reading_.open) return WalkReading(order, range);
  std::abort();
}
