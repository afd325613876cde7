#include "tool/export.h"

#include <string>

#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/cp437.h"
#include "storage/engine.h"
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

std::string ExportCsv(ExportOrder order, int64_t& customers, int64_t& stray) {
  std::string csv;
  AppendRow(csv, true);
  IndexFile& index = IndexOf(order);
  customers = 0;
  stray = 0;
  StartProgress("export", LiveRecs(CustomerFile));
  ResetKey(index);
  int32_t record_number = 0;
  KeyString key;
  for (;;) {
    NextKey(index, record_number, key);
    if (!EngineOk) break;
    if (record_number < 1 || record_number >= RecSlots(CustomerFile)) {
      ++stray;
      continue;
    }
    GetCustRec(CustomerFile, record_number);
    if (CustRec.Status != 0) {
      ++stray;
      continue;
    }
    AppendRow(csv, false);
    ++customers;
    ShowProgress(customers);
  }
  EndProgress();
  return csv;
}
