#include <cstddef>
#include <memory>
#include <string>

#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "customer/state/file_customer_store.h"
#include "output/state/walk_check.h"
#include "storage/engine.h"

namespace {

// The entry an index handle was left on by the store's last step in its
// order, so that a step on from the entry it returned is one step of the
// handle. It holds only while the handle stands where that step left it:
// the handle's root and path are kept beside it, so that whatever changed
// the index or reset the handle since (an add or delete of a key, a make,
// open, load or close) shows, and whatever put the handle on an entry
// without a step (a find, a look-up, a walk) forgets it
// (ForgetOrderPositions).
struct HandleMemo {
  bool known = false;
  OrderPosition at;
  int32_t root = 0;
  int32_t depth = 0;
  PositionStep path[PositionSteps + 1];
};

HandleMemo memos[3];

HandleMemo& MemoOf(Order order) {
  switch (order) {
    case Order::kCode:
      return memos[0];
    case Order::kName:
      return memos[1];
    case Order::kZip:
      break;
  }
  return memos[2];
}

bool PathIs(const IndexFile& index, const HandleMemo& memo) {
  if (index.Root != memo.root || index.Depth != memo.depth) return false;
  for (int32_t j = 1; j <= index.Depth; ++j) {
    if (index.Position[j].Page != memo.path[j].Page ||
        index.Position[j].Item != memo.path[j].Item) {
      return false;
    }
  }
  return true;
}

void Remember(const IndexFile& index, const OrderPosition& at) {
  HandleMemo& memo = MemoOf(at.order);
  memo.known = true;
  memo.at = at;
  memo.root = index.Root;
  memo.depth = index.Depth;
  for (int32_t j = 1; j <= index.Depth && j <= PositionSteps; ++j) {
    memo.path[j] = index.Position[j];
  }
}

// Whether the handle of from.order still stands on the entry from names,
// as the store's last step there left it.
bool HandleStandsOn(const IndexFile& index, const OrderPosition& from) {
  const HandleMemo& memo = MemoOf(from.order);
  return memo.known && memo.at.record_number == from.record_number &&
         memo.at.key == from.key && PathIs(index, memo);
}

// Puts the handle on the entry of record `wanted` under the key: among
// equal keys, the one with its number. False when there is no such entry.
bool PlaceOnEntry(IndexFile& index, KeyString key, int32_t wanted) {
  int32_t number = 0;
  FindKey(index, number, key);
  bool found = EngineOk;
  while (found && number != wanted) {
    KeyString read;
    NextKey(index, number, read);
    found = EngineOk && read == key;
  }
  return found;
}

// Reads record n of the data file into customer, CustRec untouched unless
// it is customer.
void ReadRecord(int32_t n, CustomerRecord& customer) {
  CustomerBytes bytes{};
  GetRec(CustomerFile, n, bytes.data());
  FromBytesInto(bytes, customer);
}

bool InsideDataFile(int32_t n) { return n >= 1 && n < RecSlots(CustomerFile); }

// The check of one entry of a step: record n is a live customer of the
// data file whose key in that order is key (read into customer then).
// False, damaged_index_name set, otherwise.
bool EntryLeadsToCustomer(Order order, int32_t n, const KeyString& key,
                          CustomerRecord& customer) {
  if (InsideDataFile(n)) {
    ReadRecord(n, customer);
    if (RecordMatchesEntry(order, key, customer)) return true;
  }
  damaged_index_name = OrderIndexName(order);
  return false;
}

// A walk through one of the open indexes, every entry checked (WalkCheck),
// the data file read in blocks while it lives.
class FileOrderWalk final : public OrderWalk {
 public:
  FileOrderWalk(Order order, const OrderRange& range)
      : index_(OrderIndex(order)),
        range_(range),
        whole_(!range.has_from && !range.has_to) {
    StartWalkCheck(check_, order, RecSlots(CustomerFile),
                   LiveRecs(CustomerFile));
    ResetKey(index_);
    StartBlockReads(CustomerFile);
  }
  FileOrderWalk(const FileOrderWalk&) = delete;
  FileOrderWalk& operator=(const FileOrderWalk&) = delete;
  ~FileOrderWalk() override { EndBlockReads(); }

  bool Next(CustomerRecord& customer, int32_t& record_number) override {
    if (ended_ || check_.damaged) return false;
    KeyString key;
    int32_t number = 0;
    if (!started_ && range_.has_from) {
      key = range_.from;
      SearchKey(index_, number, key);
      // The search compares the bound cut to the key length; the range
      // starts at the first key not below the whole bound.
      while (EngineOk && key < range_.from) NextKey(index_, number, key);
    } else {
      NextKey(index_, number, key);
    }
    started_ = true;
    if (!EngineOk ||
        (range_.has_to && key.compare(0, range_.to.size(), range_.to) > 0)) {
      ended_ = true;
      if (whole_) CheckWalkEnd(check_);
      return false;
    }
    const bool inside = InsideDataFile(number);
    if (inside) ReadRecord(number, customer);
    if (!CheckWalkEntry(check_, key, number, inside ? &customer : nullptr)) {
      return false;
    }
    record_number = number;
    return true;
  }

  bool Damaged() const override { return check_.damaged; }

 private:
  IndexFile& index_;
  const OrderRange range_;
  const bool whole_;
  WalkCheck check_;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace

void ForgetOrderPositions() {
  for (HandleMemo& memo : memos) memo.known = false;
}

StepResult FileCustomerStore::Step(const OrderPosition& from, bool forward,
                                   CustomerRecord& customer) {
  const Order order = from.order;
  IndexFile& index = OrderIndex(order);
  StepResult result;
  result.position.order = order;
  if (from.record_number == 0) {
    ResetKey(index);
  } else if (!HandleStandsOn(index, from)) {
    MemoOf(order).known = false;
    if (!PlaceOnEntry(index, from.key, from.record_number)) {
      result.outcome = StepOutcome::kLost;
      return result;
    }
  }
  OrderPosition& at = result.position;
  if (forward) {
    NextKey(index, at.record_number, at.key);
  } else {
    PrevKey(index, at.record_number, at.key);
  }
  if (!EngineOk) {
    MemoOf(order).known = false;
    at = OrderPosition{order, {}, 0};
    result.outcome = StepOutcome::kEnd;
    return result;
  }
  Remember(index, at);
  result.outcome =
      EntryLeadsToCustomer(order, at.record_number, at.key, customer)
          ? StepOutcome::kFound
          : StepOutcome::kDamaged;
  return result;
}

std::unique_ptr<OrderWalk> FileCustomerStore::Walk(Order order,
                                                   const OrderRange& range) {
  if (reading_.open) return WalkReading(order, range);
  ForgetOrderPositions();
  return std::make_unique<FileOrderWalk>(order, range);
}
