/*
 * Gathers the customers of a data base into a vector by one walk, and turns such a vector into CSV
 * text held whole in memory. The header and the customers' rows go through the same row builder,
 * so names and values share one column order.
 */
#include "tool/export.h"

#include <string>

#include "platform/cp437.h"
#include "tool/csv.h"

namespace {

constexpr size_t kColumnCount = 12;  // CustCode to Attn

void AppendRow(std::string& csv, const CustomerRecord* customer) {
  const auto fields = CustomerTextFields();
  for (size_t i = 0; i < kColumnCount; ++i) {
    if (i > 0) csv.push_back(',');
    const CustomerTextField& f = fields[i];
    AppendCsvField(csv, customer == nullptr
                            ? std::string(f.name)
                            : platform::Cp437ToUtf8(customer->*f.member));
  }
  csv += "\r\n";
}

}  // namespace

bool ReadCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   std::vector<CustomerRecord>& customers, int64_t& stray,
                   std::string& error) {
  customers.clear();
  WalkCounts counts;
  const bool whole = WalkCustomers(
      base, order, KeyRange{},
      [&customers](const CustomerRecord& c) { customers.push_back(c); }, counts,
      error);
  // A walk that fails part way leaves the customers already handed out in the vector, so the
  // result must be looked at first.
  stray = counts.stray;
  return whole;
}

std::string CsvText(const std::vector<CustomerRecord>& customers) {
  std::string csv;
  AppendRow(csv, nullptr);
  for (const CustomerRecord& c : customers) AppendRow(csv, &c);
  return csv;
}
