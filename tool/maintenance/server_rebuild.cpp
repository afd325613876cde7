/*
 * Lists the customers whose code key another already has and, unless duplicates bar the way, hands
 * the work to the store's own rebuild.
 */
#include "tool/maintenance/server_rebuild.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "tool/maintenance/check.h"

RebuildReport RebuildThroughStore(bool delete_duplicates, std::ostream& out) {
  RebuildReport report;
  CustomerStore& store = Customers();
  // code key -> the smallest number that has it
  std::unordered_map<std::string, int32_t> first;
  store.WalkNumbers([&](int32_t record_number, const CustomerRecord& customer) {
    const std::string code = MakeCodeKey(customer);
    // emplace leaves an existing entry alone: for one code at 2, 5 and 9, walked in that order,
    // both later lines name 2.
    const auto [it, added] = first.emplace(code, record_number);
    if (added) return;
    ++report.duplicates;
    out << "record " << record_number << ": code " << QuotedKey(code)
        << " is the code of record " << it->second << " too\n";
  });
  // Nothing is written before this point, so the report goes back with rebuilt false and keyed 0.
  if (report.duplicates > 0 && !delete_duplicates) return report;
  RebuildHooks hooks;
  hooks.duplicate_deleted = [&out](int32_t record_number) {
    out << "record " << record_number << " deleted\n";
  };
  report.keyed = store.Rebuild(hooks).keyed;
  report.rebuilt = true;
  return report;
}
