#include "tool/maintenance/check.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "platform/cp437.h"
#include "storage/file_check.h"
#include "tool/cli/progress.h"

namespace {

// Lines of one kind beyond this are counted, not shown.
constexpr int kShownPerFile = 50;

class FaultList {
 public:
  FaultList(std::ostream& out, std::string file)
      : out_(out), file_(std::move(file)) {}
  ~FaultList() {
    if (hidden_ > 0) {
      out_ << file_ << ": ... and " << hidden_ << " more like these\n";
    }
  }
  FaultList(const FaultList&) = delete;
  FaultList& operator=(const FaultList&) = delete;

  void Add(const std::string& fault) {
    ++count_;
    if (count_ <= kShownPerFile) {
      out_ << file_ << ": " << fault << "\n";
    } else {
      ++hidden_;
    }
  }
  int64_t count() const { return count_; }

 private:
  std::ostream& out_;
  std::string file_;
  int64_t count_ = 0;
  int64_t hidden_ = 0;
};

struct IndexRule {
  const char* extension;
  const char* what;  // "code", "name", "zip"
  uint8_t key_length;
  bool duplicates;
};

const IndexRule kIndexes[] = {
    {".IXC", "code", CodeKeyLen, false},
    {".IXN", "name", NameKeyLen, true},
    {".IXZ", "zip", ZipKeyLen, true},
};

std::string ShownName(const DataBasePath& db, const char* extension) {
  return DataBaseFileName(db, extension).substr(3);  // without "C:\"
}

// What the data pass found, by record number: whether the record is live,
// and its code, name and zip keys.
struct LiveRecords {
  int32_t slots = 0;
  std::vector<bool> is_live;
  std::vector<std::array<KeyString, 3>> keys;
  int64_t customers = 0;
};

// The data pass: the data file's header, its free list, which slots are
// live. Returns the number of faults.
int64_t CheckDataFile(const DataBasePath& db, std::ostream& out,
                      LiveRecords& live) {
  FaultList faults(out, ShownName(db, ".DAT"));
  const DataFileScan scan = ScanDataFile(DataFileName, CustRecLen);
  for (const std::string& f : scan.Faults) faults.Add(f);
  if (!scan.Readable) return faults.count();
  if (scan.Seal.Present && !scan.SealHolds) {
    faults.Add(
        "the checksum of its last clean close does not agree with its "
        "header: the header was changed since");
  }
  const int32_t slots = scan.Slots;
  live.slots = slots;
  live.is_live.assign(static_cast<size_t>(slots), false);
  live.keys.resize(static_cast<size_t>(slots));
  std::vector<bool> on_list(static_cast<size_t>(slots), false);
  for (const int32_t n : scan.FreeList) on_list[static_cast<size_t>(n)] = true;
  Progress progress("check", slots);
  const bool read_all = VisitRecords(
      DataFileName, CustRecLen, slots, [&](int32_t n, const uint8_t* bytes) {
        CustomerBytes record;
        std::copy_n(bytes, CustRecLen, record.begin());
        const CustomerRecord customer = FromBytes(record);
        const bool listed = on_list[static_cast<size_t>(n)];
        if (customer.Status == 0) {
          live.is_live[static_cast<size_t>(n)] = true;
          live.keys[static_cast<size_t>(n)] = {MakeCodeKey(customer),
                                               MakeNameKey(customer),
                                               MakeZipKey(customer)};
          ++live.customers;
          if (listed) {
            faults.Add("record " + std::to_string(n) + " (code " +
                       QuotedKey(MakeCodeKey(customer)) +
                       ") is live but on the free list");
          }
        } else if (!listed) {
          faults.Add("record " + std::to_string(n) +
                     " is deleted but not on the free list");
        }
        progress.Show(n);
      });
  progress.End();
  if (!read_all) faults.Add("a record cannot be read");
  return faults.count();
}

// The index pass for one index: its tree, then its entries against the
// live records. Returns the number of faults.
int64_t CheckIndexFile(const DataBasePath& db, std::ostream& out, size_t which,
                       const LiveRecords& live) {
  const IndexRule& rule = kIndexes[which];
  const std::string name = DataBaseFileName(db, rule.extension);
  FaultList faults(out, ShownName(db, rule.extension));
  const IndexFileScan scan =
      ScanIndexFile(name, rule.key_length, rule.duplicates);
  for (const std::string& f : scan.Faults) faults.Add(f);
  if (ScanIndexSeal(DataFileName, CustRecLen, name, rule.key_length) ==
      SealVerdict::kBroken) {
    faults.Add(
        "the checksum of its last clean close does not agree: the file was "
        "changed since, or closed beside another data file (or the data "
        "file was changed behind its back); 'ruvbase-tool rebuild' makes it "
        "anew");
  }
  const int32_t slots = live.slots;
  if (!scan.Readable || slots <= 0) return faults.count();
  std::vector<int> times(static_cast<size_t>(slots), 0);
  for (const ScannedEntry& e : scan.Entries) {
    const std::string entry = "the key " + QuotedKey(e.Key) + " of record " +
                              std::to_string(e.RecordRef);
    if (e.RecordRef < 1 || e.RecordRef >= slots) {
      faults.Add(entry + " points outside the data file");
      continue;
    }
    const auto r = static_cast<size_t>(e.RecordRef);
    if (!live.is_live[r]) {
      faults.Add(entry + " points at a deleted slot");
      continue;
    }
    const KeyString& want = live.keys[r][which];
    if (e.Key != want) {
      faults.Add(entry + " does not match the record's " + rule.what + " key " +
                 QuotedKey(want));
      continue;
    }
    ++times[r];
  }
  for (int32_t n = 1; n < slots; ++n) {
    const auto r = static_cast<size_t>(n);
    if (!live.is_live[r] || times[r] == 1) continue;
    const std::string record = "record " + std::to_string(n) + " (" +
                               rule.what + " key " +
                               QuotedKey(live.keys[r][which]) + ")";
    faults.Add(times[r] == 0 ? record + " is missing from the index"
                             : record + " is in the index " +
                                   std::to_string(times[r]) + " times");
  }
  return faults.count();
}

// The check of a data base whose store keeps the keys beside the fields
// (a server's): every customer's three keys against those its fields make,
// the codes' uniqueness, the live count against the customers there.
// Returns the number of faults, or -1 when the store keeps no such rows.
int64_t CheckStoredRows(const DataBasePath& db, std::ostream& out,
                        int64_t& customers) {
  FaultList faults(out, ShownName(db, ".DAT"));
  CustomerStore& store = Customers();
  const int32_t live = store.Count();
  std::unordered_map<KeyString, int32_t> codes;
  Progress progress("check", live);
  customers = 0;
  const bool walked = store.WalkStored([&](const StoredRow& row) {
    ++customers;
    progress.Show(customers);
    const std::string record = std::to_string(row.record_number);
    const KeyString made[3] = {MakeCodeKey(row.customer),
                               MakeNameKey(row.customer),
                               MakeZipKey(row.customer)};
    for (size_t which = 0; which < std::size(kIndexes); ++which) {
      if (row.keys[which] == made[which]) continue;
      faults.Add("the key " + QuotedKey(row.keys[which]) + " of record " +
                 record + " does not match the record's " +
                 kIndexes[which].what + " key " + QuotedKey(made[which]));
    }
    const auto [holder, first] = codes.emplace(made[0], row.record_number);
    if (!first) {
      faults.Add("record " + record + " has the code " + QuotedKey(made[0]) +
                 " of record " + std::to_string(holder->second));
    }
  });
  progress.End();
  if (!walked) return -1;
  if (live != customers) {
    faults.Add("the live count is " + std::to_string(live) + ", but " +
               CustomerCount(customers) + " are there");
  }
  return faults.count();
}

}  // namespace

std::string QuotedKey(const KeyString& key) {
  return "\"" + platform::Cp437ToUtf8(key) + "\"";
}

std::string CustomerCount(int64_t n) {
  return std::to_string(n) + (n == 1 ? " customer" : " customers");
}

CheckSummary CheckDataBase(const DataBasePath& db, std::ostream& out,
                           std::ostream& closing) {
  NameDataBaseFiles(db);
  CheckSummary summary;
  summary.faults = CheckStoredRows(db, out, summary.customers);
  if (summary.faults < 0) {
    summary.faults = 0;
    LiveRecords live;
    summary.faults += CheckDataFile(db, out, live);
    summary.customers = live.customers;
    for (size_t which = 0; which < std::size(kIndexes); ++which) {
      summary.faults += CheckIndexFile(db, out, which, live);
    }
  }
  if (summary.faults == 0) {
    closing << db.base << ": sound, " << CustomerCount(summary.customers)
            << "\n";
  } else {
    closing << db.base << ": " << summary.faults
            << (summary.faults == 1 ? " fault" : " faults") << "\n";
  }
  return summary;
}
