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
#include "platform/files.h"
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
  // Faults beyond those shown, counted only.
  void CountMore(int64_t n) {
    count_ += n;
    hidden_ += n;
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

// What the data pass found, by record number: whether the record is live.
// The keys are not held: each index pass reads the records its entries
// lead to, a batch at a time in the data file's order, so that a check
// holds a bit a record, a count a record for the index at hand, and a
// batch.
struct LiveRecords {
  int32_t slots = 0;
  std::vector<bool> is_live;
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
  std::vector<bool> on_list(static_cast<size_t>(slots), false);
  for (const int32_t n : scan.FreeList) on_list[static_cast<size_t>(n)] = true;
  Progress progress("check", slots);
  const bool read_all = VisitRecords(
      DataFileName, CustRecLen, slots, [&](int32_t n, const uint8_t* bytes) {
        const bool listed = on_list[static_cast<size_t>(n)];
        if (!CustomerSlotIsFree(bytes)) {
          live.is_live[static_cast<size_t>(n)] = true;
          ++live.customers;
          if (listed) {
            CustomerBytes record;
            std::copy_n(bytes, CustRecLen, record.begin());
            faults.Add("record " + std::to_string(n) + " (code " +
                       QuotedKey(MakeCodeKey(FromBytes(record))) +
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

// The entries an index pass holds at a time, with their records.
constexpr size_t kCheckBatch = 16384;

// The key of the index's order that the record makes.
KeyString RecordKey(size_t which, const CustomerBytes& bytes) {
  const CustomerRecord customer = FromBytes(bytes);
  return which == 0   ? MakeCodeKey(customer)
         : which == 1 ? MakeNameKey(customer)
                      : MakeZipKey(customer);
}

// The faults of an index pass's entries, found while its tree is walked
// and said after the tree's own: the first ones kept, the rest counted.
struct EntryFaults {
  std::vector<std::string> shown;
  int64_t more = 0;

  void Add(std::string fault) {
    if (shown.size() < static_cast<size_t>(kShownPerFile)) {
      shown.push_back(std::move(fault));
    } else {
      ++more;
    }
  }
};

// An index pass's entries against the live records, a batch at a time:
// how often each record is reached under its own key (up to 255 in a
// byte, beyond that counted apart), and the faults of entries that lead
// nowhere or come under another key.
class EntryCheck {
 public:
  EntryCheck(size_t which, const LiveRecords& live, platform::File& data)
      : which_(which), live_(live), data_(data) {
    times_.assign(static_cast<size_t>(std::max(live.slots, 0)), 0);
  }

  void Add(const KeyString& key, int32_t record_ref) {
    keys_.push_back(key);
    refs_.push_back(record_ref);
    if (refs_.size() == kCheckBatch) Resolve();
  }

  // The entries still held; then the faults of all of them.
  EntryFaults& Finish() {
    Resolve();
    return faults_;
  }

  int Times(int32_t n) const {
    const uint8_t t = times_[static_cast<size_t>(n)];
    if (t < 255) return t;
    return 255 + over_.at(n);
  }

 private:
  void Resolve() {
    const IndexRule& rule = kIndexes[which_];
    // The live records the batch leads to, in the data file's order.
    order_.clear();
    for (size_t i = 0; i < refs_.size(); ++i) {
      const int32_t n = refs_[i];
      if (n >= 1 && n < live_.slots && live_.is_live[static_cast<size_t>(n)]) {
        order_.push_back(static_cast<uint32_t>(i));
      }
    }
    std::sort(order_.begin(), order_.end(),
              [this](uint32_t a, uint32_t b) { return refs_[a] < refs_[b]; });
    numbers_.clear();
    place_.assign(refs_.size(), UINT32_MAX);
    for (size_t at = 0; at < order_.size(); ++at) {
      numbers_.push_back(refs_[order_[at]]);
      place_[order_[at]] = static_cast<uint32_t>(at);
    }
    bytes_.resize(numbers_.size() * CustRecLen);
    ReadSortedRecords(data_, CustRecLen, numbers_, bytes_.data(), read_);
    CustomerBytes record{};
    for (size_t i = 0; i < refs_.size(); ++i) {
      const int32_t n = refs_[i];
      const std::string entry =
          "the key " + QuotedKey(keys_[i]) + " of record " + std::to_string(n);
      if (n < 1 || n >= live_.slots) {
        faults_.Add(entry + " points outside the data file");
        continue;
      }
      const uint32_t at = place_[i];
      if (at == UINT32_MAX) {
        faults_.Add(entry + " points at a deleted slot");
        continue;
      }
      if (!read_[at]) {
        faults_.Add(entry + " leads to a record that cannot be read");
        continue;
      }
      std::copy_n(bytes_.data() + static_cast<size_t>(at) * CustRecLen,
                  CustRecLen, record.begin());
      const KeyString want = RecordKey(which_, record);
      if (keys_[i] != want) {
        faults_.Add(entry + " does not match the record's " + rule.what +
                    " key " + QuotedKey(want));
        continue;
      }
      uint8_t& t = times_[static_cast<size_t>(n)];
      if (t < 255) {
        ++t;
      } else {
        ++over_[n];
      }
    }
    keys_.clear();
    refs_.clear();
  }

  const size_t which_;
  const LiveRecords& live_;
  platform::File& data_;
  std::vector<uint8_t> times_;
  std::unordered_map<int32_t, int> over_;
  EntryFaults faults_;
  // The batch: its entries, and their records in the data file's order.
  std::vector<KeyString> keys_;
  std::vector<int32_t> refs_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> place_;
  std::vector<int32_t> numbers_;
  std::vector<uint8_t> bytes_;
  std::vector<bool> read_;
};

// The index pass for one index: its tree, then its entries against the
// live records. Returns the number of faults.
int64_t CheckIndexFile(const DataBasePath& db, std::ostream& out, size_t which,
                       const LiveRecords& live, platform::File& data) {
  const IndexRule& rule = kIndexes[which];
  const std::string name = DataBaseFileName(db, rule.extension);
  FaultList faults(out, ShownName(db, rule.extension));
  EntryCheck entries(which, live, data);
  const IndexFileScan scan =
      ScanIndexFile(name, rule.key_length, rule.duplicates,
                    [&entries](const KeyString& key, int32_t record_ref) {
                      entries.Add(key, record_ref);
                    });
  EntryFaults& entry_faults = entries.Finish();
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
  for (const std::string& f : entry_faults.shown) faults.Add(f);
  faults.CountMore(entry_faults.more);
  for (int32_t n = 1; n < slots; ++n) {
    const auto r = static_cast<size_t>(n);
    if (!live.is_live[r]) continue;
    const int times = entries.Times(n);
    if (times == 1) continue;
    if (faults.count() >= kShownPerFile) {
      faults.CountMore(1);
      continue;
    }
    // Said with its key, read again: only the faults shown need it.
    CustomerBytes record{};
    size_t transferred = 0;
    const bool read =
        platform::FileReadAt(data, static_cast<uint64_t>(n) * CustRecLen,
                             record.data(), record.size(), transferred) == 0 &&
        transferred == record.size();
    const std::string record_text =
        "record " + std::to_string(n) + " (" + rule.what + " key " +
        (read ? QuotedKey(RecordKey(which, record)) : "unreadable") + ")";
    faults.Add(times == 0 ? record_text + " is missing from the index"
                          : record_text + " is in the index " +
                                std::to_string(times) + " times");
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
    platform::File data;
    const bool opened = platform::FileOpen(data, DataFileName,
                                           platform::OpenMode::kReadOnly) == 0;
    for (size_t which = 0; which < std::size(kIndexes); ++which) {
      summary.faults += CheckIndexFile(db, out, which, live, data);
    }
    // Only read: a failing close loses nothing.
    if (opened) (void)platform::FileClose(data);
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
