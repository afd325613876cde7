#include "tool/export.h"

#include <string>

#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/cp437.h"
#include "tool/csv.h"
#include "tool/progress.h"

namespace {

constexpr size_t kColumnCount = 12;  // CustCode to Attn

IndexFile& IndexOf(ExportOrder order) {
  switch (order) {
    case ExportOrder::kName:
      return NameIndex;
    case ExportOrder::kZip:
      return ZipIndex;
    case ExportOrder::kCode:
      break;
  }
  return CodeIndex;
}

void AppendRow(std::string& csv, bool header) {
  const auto fields = CustomerTextFields();
  for (size_t i = 0; i < kColumnCount; ++i) {
    if (i > 0) csv.push_back(',');
    const CustomerTextField& f = fields[i];
    AppendCsvField(csv, header ? std::string(f.name)
                               : platform::Cp437ToUtf8(CustRec.*f.member));
  }
  csv += "\r\n";
}

}  // namespace

bool ExportCsv(ExportOrder order, std::string& csv, int64_t& customers) {
  csv.clear();
  AppendRow(csv, true);
  customers = 0;
  StartProgress("export", LiveRecs(CustomerFile));
  CheckedWalk walk;
  StartCheckedWalk(walk, IndexOf(order));
  int32_t record_number = 0;
  while (NextCheckedRecord(walk, record_number)) {
    AppendRow(csv, false);
    ++customers;
    ShowProgress(customers);
  }
  EndProgress();
  return !walk.Damaged;
}
