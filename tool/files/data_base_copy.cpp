#include "tool/files/data_base_copy.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "customer/state/customer_store.h"
#include "platform/files.h"
#include "tool/files/read_walk.h"

namespace {

// The same data base: the same directory (or server drive) and name.
bool SameDataBase(const DataBasePath& a, const DataBasePath& b) {
  const auto upper = [](std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  };
  if (a.server_drive != b.server_drive || upper(a.base) != upper(b.base)) {
    return false;
  }
  // One directory, whatever path reaches it.
  std::error_code error;
  return a.server_drive != '\0' ||
         std::filesystem::equivalent(a.directory, b.directory, error);
}

using NumberedCustomers = std::vector<std::pair<int32_t, CustomerRecord>>;

// Every customer of the data base with its number; false (error set).
bool ReadAll(const DataBasePath& db, NumberedCustomers& customers,
             std::string& error) {
  ReadOnlyDataBase base;
  const OpenOutcome opened = OpenReadOnly(db, base);
  if (opened != OpenOutcome::kOpened) {
    error = OpenFailureText(opened, db);
    return false;
  }
  const bool read = Customers().WalkNumbers(
      [&customers](int32_t record_number, const CustomerRecord& customer) {
        customers.emplace_back(record_number, customer);
      });
  CloseReadOnly(base);
  if (!read) error = DataFileHostPath(db) + ": a record cannot be read";
  return read;
}

}  // namespace

DataBaseCopy CopyDataBase(const DataBasePath& from, const DataBasePath& to,
                          bool replace) {
  DataBaseCopy copy;
  if (SameDataBase(from, to)) {
    copy.error = "FROM and TO are the same data base";
    return copy;
  }
  bool exists = false;
  const OpenOutcome probed = ProbeToolDataBase(to, exists);
  if (probed != OpenOutcome::kOpened) {
    copy.error = OpenFailureText(probed, to);
    return copy;
  }
  if (exists && !replace) {
    copy.target_exists = true;
    return copy;
  }
  NumberedCustomers customers;
  if (!ReadAll(from, customers, copy.error)) return copy;

  // The files of a data base replaced go first, so that it is made anew;
  // a server's customers are replaced in the load's transaction.
  if (exists && to.server_drive == '\0') {
    for (const char* extension : {".DAT", ".IXC", ".IXN", ".IXZ"}) {
      const std::string name = DataBaseFileName(to, extension);
      if (platform::FileExists(name) && platform::FileDelete(name) != 0) {
        copy.error = DataBaseHostPath(to, extension) + ": cannot be deleted";
        return copy;
      }
    }
  }
  const OpenOutcome opened = OpenToolDataBase(to, true);
  if (opened != OpenOutcome::kOpened && opened != OpenOutcome::kCreated) {
    copy.error = OpenFailureText(opened, to);
    return copy;
  }
  const bool loaded =
      Customers().LoadNumbered([&customers](const NumberedVisit& put) {
        for (const auto& [record_number, customer] : customers) {
          put(record_number, customer);
        }
      });
  CloseToolDataBase();
  if (!loaded) {
    copy.error = DataFileHostPath(to) + ": the customers cannot be stored";
    return copy;
  }
  copy.copied = true;
  copy.customers = static_cast<int64_t>(customers.size());
  return copy;
}
