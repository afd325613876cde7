#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/database_state.h"
#include "customer/state/file_customer_store.h"
#include "output/state/walk_check.h"
#include "platform/files.h"
#include "storage/engine.h"
#include "storage/file_check.h"

namespace {

// True when record n could be read whole.
bool ReadSlot(platform::File& file, int32_t n, CustomerBytes& bytes) {
  size_t transferred = 0;
  return platform::FileReadAt(file, static_cast<uint64_t>(n) * CustRecLen,
                              bytes.data(), bytes.size(), transferred) == 0 &&
         transferred == bytes.size();
}

// The live records of the data file: from a sound header and free list,
// else (a file not closed cleanly) counted slot by slot. -2 when they
// cannot be counted.
int32_t CountRecordsInUse(int32_t slots) {
  const DataFileScan scan = ScanDataFile(DataFileName, CustRecLen);
  if (scan.Readable && scan.Faults.empty()) {
    return scan.Slots - 1 - scan.FreeCount;
  }
  int32_t in_use = 0;
  const bool read = VisitRecords(DataFileName, CustRecLen, slots,
                                 [&in_use](int32_t, const uint8_t* record) {
                                   if (!CustomerSlotIsFree(record)) ++in_use;
                                 });
  return read ? in_use : -2;
}

// The entries a walk over the files reads from its index at a time, and
// so the records it holds read ahead: about a MB, which stays in the
// processor's cache until the entries are handed out (a larger batch
// joins few more reads in an order other than the file's).
constexpr size_t kWalkBatch = 4096;

// A walk over the files of a data base open for reading: the entries of
// the range are read from the index file a batch at a time (only the pages
// on the way), their records read together in the order of the data file
// (neighbours in one read), then handed out in key order, each checked as
// every walk checks its entries.
class ReadingWalk final : public OrderWalk {
 public:
  ReadingWalk(platform::File& data, int32_t slots)
      : data_(data), slots_(slots) {}

  // Opens the index for the range; false (end_ says why) when the walk
  // cannot start. in_use: the records in use, for a whole walk.
  bool Start(Order order, const OrderRange& range, int32_t in_use) {
    end_.index_name = OrderIndexName(order);
    const uint8_t key_length = OrderKeyLength(order);
    if (ScanIndexHeader(end_.index_name, key_length).Unclean) {
      return Stop(ReadingFault::kIndexUnusable);
    }
    // An index without a seal that holds is left to the checks of the walk.
    if (ScanIndexSeal(DataFileName, CustRecLen, end_.index_name, key_length) ==
        SealVerdict::kBroken) {
      damaged_index_name = end_.index_name;
      return Stop(ReadingFault::kDamaged);
    }
    whole_ = !range.has_from && !range.has_to;
    if (whole_ && in_use < 0) return Stop(ReadingFault::kRecordsUncounted);
    StartWalkCheck(check_, order, slots_, whole_ ? in_use : 0);
    const KeyRange keys{range.has_from, range.from, range.has_to, range.to};
    if (!OpenIndexRange(end_.index_name, key_length, keys, cursor_,
                        end_.detail)) {
      return Stop(ReadingFault::kIndexUnreadable);
    }
    return true;
  }

  bool Next(CustomerRecord& customer, int32_t& record_number) override {
    if (stopped_) return false;
    if (next_ == records_.size() && !IndexRangeDone(cursor_) && !ReadBatch()) {
      return false;
    }
    if (next_ == records_.size()) {
      if (whole_ && !CheckWalkEnd(check_)) return Stop(ReadingFault::kDamaged);
      stopped_ = true;
      return false;
    }
    const size_t i = next_++;
    const size_t begin = i == 0 ? 0 : key_ends_[i - 1];
    key_.assign(keys_, begin, key_ends_[i] - begin);
    const int32_t n = records_[i];
    const uint32_t at = place_[i];
    const bool inside = at != kOutside;
    if (inside && !read_[at]) {
      end_.record_number = n;
      return Stop(ReadingFault::kRecordUnreadable);
    }
    if (inside) {
      std::copy_n(bytes_.data() + static_cast<size_t>(at) * CustRecLen,
                  CustRecLen, record_.begin());
      FromBytesInto(record_, customer);
    }
    if (!CheckWalkEntry(check_, key_, n, inside ? &customer : nullptr)) {
      return Stop(ReadingFault::kDamaged);
    }
    record_number = n;
    return true;
  }

  bool Damaged() const override { return end_.fault == ReadingFault::kDamaged; }

  const ReadingWalkEnd& End() const { return end_; }

 private:
  static constexpr uint32_t kOutside = UINT32_MAX;

  // Nothing more is handed out.
  bool Stop(ReadingFault fault) {
    end_.fault = fault;
    stopped_ = true;
    return false;
  }

  // The next batch of entries and their records; none at the end of the
  // range. False when the index cannot be read on.
  bool ReadBatch() {
    keys_.clear();
    key_ends_.clear();
    records_.clear();
    next_ = 0;
    const bool read = ReadIndexRange(
        cursor_, kWalkBatch,
        [this](const KeyString& key, int32_t record_number) {
          keys_ += key;
          key_ends_.push_back(keys_.size());
          records_.push_back(record_number);
        },
        end_.detail);
    if (!read) {
      records_.clear();
      return Stop(ReadingFault::kIndexUnreadable);
    }
    // The records inside the data file, in the file's order.
    order_.clear();
    for (size_t i = 0; i < records_.size(); ++i) {
      const int32_t n = records_[i];
      if (n >= 1 && n < slots_) order_.push_back(static_cast<uint32_t>(i));
    }
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
      return records_[a] < records_[b];
    });
    numbers_.clear();
    place_.assign(records_.size(), kOutside);
    for (size_t at = 0; at < order_.size(); ++at) {
      numbers_.push_back(records_[order_[at]]);
      place_[order_[at]] = static_cast<uint32_t>(at);
    }
    bytes_.resize(numbers_.size() * CustRecLen);
    ReadSortedRecords(data_, CustRecLen, numbers_, bytes_.data(), read_);
    return true;
  }

  platform::File& data_;
  int32_t slots_ = 0;
  bool whole_ = false;
  WalkCheck check_;
  IndexRangeCursor cursor_;
  // The entries of the batch, in order: their keys one after the other
  // (each ending at its key_ends_) and their record numbers; where each
  // one's record is in bytes_ (kOutside: not in the data file).
  std::string keys_;
  std::vector<size_t> key_ends_;
  std::vector<int32_t> records_;
  std::vector<uint32_t> place_;
  // The batch's records in the file's order: the entries, their numbers,
  // the bytes and whether each could be read.
  std::vector<uint32_t> order_;
  std::vector<int32_t> numbers_;
  std::vector<uint8_t> bytes_;
  std::vector<bool> read_;
  size_t next_ = 0;
  KeyString key_;  // the entry's key and its record, as last read
  CustomerBytes record_{};
  bool stopped_ = false;
  ReadingWalkEnd end_;
};

}  // namespace

ReadingOpen FileCustomerStore::OpenForReading() {
  CloseReading();
  const int opened = platform::FileOpenLocked(reading_.data, DataFileName,
                                              platform::OpenMode::kReadOnly);
  if (opened != 0) {
    return opened == kFileHeldElsewhere ? ReadingOpen::kInUse
                                        : ReadingOpen::kNoDataFile;
  }
  // A length that cannot be read leaves no slots to walk.
  uint64_t length = 0;
  (void)platform::FileLength(reading_.data, length);
  reading_.slots =
      static_cast<int32_t>(std::min<uint64_t>(length / CustRecLen, INT32_MAX));
  reading_.in_use = -1;
  reading_.open = true;
  return ReadingOpen::kOpened;
}

void FileCustomerStore::CloseReading() {
  // Only read: a failing close loses nothing.
  if (platform::FileIsOpen(reading_.data)) {
    (void)platform::FileClose(reading_.data);
  }
  reading_ = ReadingFiles{};
}

bool FileCustomerStore::WalkNumbers(const NumberedVisit& visit) {
  if (!reading_.open) return false;
  CustomerBytes bytes{};
  CustomerRecord customer;
  return VisitRecords(DataFileName, CustRecLen, reading_.slots,
                      [&](int32_t slot, const uint8_t* record) {
                        if (CustomerSlotIsFree(record)) return;
                        std::copy_n(record, CustRecLen, bytes.begin());
                        FromBytesInto(bytes, customer);
                        visit(slot, customer);
                      });
}

ReadingWalkEnd FileCustomerStore::WalkEnd(const OrderWalk& walk) {
  if (const auto* reading = dynamic_cast<const ReadingWalk*>(&walk)) {
    return reading->End();
  }
  ReadingWalkEnd end;
  if (walk.Damaged()) end.fault = ReadingFault::kDamaged;
  return end;
}

int32_t FileCustomerStore::CountReading() {
  if (reading_.in_use == -1)
    reading_.in_use = CountRecordsInUse(reading_.slots);
  return std::max(reading_.in_use, 0);
}

void FileCustomerStore::ReadReading(int32_t record_number,
                                    CustomerRecord& customer) {
  CustomerBytes bytes{};
  const bool live = record_number >= 1 && record_number < reading_.slots &&
                    ReadSlot(reading_.data, record_number, bytes) &&
                    !CustomerSlotIsFree(bytes.data());
  customer = live ? FromBytes(bytes) : CustomerRecord{};
}

std::unique_ptr<OrderWalk> FileCustomerStore::WalkReading(
    Order order, const OrderRange& range) {
  auto walk = std::make_unique<ReadingWalk>(reading_.data, reading_.slots);
  const bool whole = !range.has_from && !range.has_to;
  if (whole) CountReading();
  walk->Start(order, range, whole ? reading_.in_use : 0);
  return walk;
}
