#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "customer/state/file_customer_store.h"
#include "storage/engine.h"

namespace {

// Records written to the data file in one go.
constexpr int32_t kBlockRecords = 256;

// A load into a data base without customers and with empty indexes: the
// records go to the data file in blocks (freed slots first, one by one),
// the keys are collected and loaded into the indexes at the end, in their
// order, as the bulk load of the engine builds them.
class BulkLoad final : public CustomerLoad {
 public:
  BulkLoad() = default;
  BulkLoad(const BulkLoad&) = delete;
  BulkLoad& operator=(const BulkLoad&) = delete;
  ~BulkLoad() override { Finish(); }

  bool FindCode(const std::string& code_key, int32_t& record_number) override {
    const PackedEntry<CodeKeyLen> wanted = PackEntry<CodeKeyLen>(code_key, 0);
    const size_t slot = CodeSlot(wanted);
    if (code_slots_[slot] == kNoEntry) return false;
    record_number = PackedRecord(code_[code_slots_[slot]]);
    return true;
  }

  void Expect(size_t customers) override {
    code_.reserve(customers);
    name_.reserve(customers);
    zip_.reserve(customers);
    GrowCodeSlots(customers);
  }

  SaveResult Add(const CustomerRecord& customer) override {
    SaveResult result;
    const KeyString code = MakeCodeKey(customer);
    const PackedEntry<CodeKeyLen> wanted = PackEntry<CodeKeyLen>(code, 0);
    size_t slot = CodeSlot(wanted);
    if (code_slots_[slot] != kNoEntry) {
      result.record_number = PackedRecord(code_[code_slots_[slot]]);
      result.outcome = SaveOutcome::kCodeTaken;
      return result;
    }
    CustRec = customer;
    CustRec.Status = 0;
    if (CustomerFile.FreeHead != -1) {
      AddCustRec(CustomerFile, result.record_number);
    } else {
      result.record_number = CustomerFile.SlotCount + pending_count_;
      const CustomerBytes bytes = ToBytes(CustRec);
      pending_.insert(pending_.end(), bytes.begin(), bytes.end());
      if (++pending_count_ == kBlockRecords) WritePending();
    }
    if (2 * (code_.size() + 1) > code_slots_.size()) {
      GrowCodeSlots(code_.size() + 1);
      slot = CodeSlot(wanted);
    }
    code_slots_[slot] = static_cast<uint32_t>(code_.size());
    code_.push_back(PackEntry<CodeKeyLen>(code, result.record_number));
    name_.push_back(
        PackEntry<NameKeyLen>(MakeNameKey(CustRec), result.record_number));
    zip_.push_back(
        PackEntry<ZipKeyLen>(MakeZipKey(CustRec), result.record_number));
    result.outcome = SaveOutcome::kWritten;
    return result;
  }

  void Finish() override {
    if (finished_) return;
    finished_ = true;
    WritePending();
    code_slots_ = {};
    Load(CodeIndex, code_);
    Load(NameIndex, name_);
    Load(ZipIndex, zip_);
  }

 private:
  static constexpr uint32_t kNoEntry = UINT32_MAX;

  template <size_t KeyLength>
  static void Load(IndexFile& index,
                   std::vector<PackedEntry<KeyLength>>& entries) {
    SortPackedEntries(entries);
    LoadPackedIndex(index, entries);
    entries = {};
  }

  // The slot of the code's entry in code_slots_, or the free slot where it
  // goes: open addressing over the entries of code_, by their place.
  size_t CodeSlot(const PackedEntry<CodeKeyLen>& wanted) const {
    const size_t mask = code_slots_.size() - 1;
    size_t slot = CodeHash(wanted) & mask;
    while (code_slots_[slot] != kNoEntry &&
           !SamePackedKey(code_[code_slots_[slot]], wanted)) {
      slot = (slot + 1) & mask;
    }
    return slot;
  }

  static size_t CodeHash(const PackedEntry<CodeKeyLen>& entry) {
    uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (size_t i = 0; i <= CodeKeyLen; ++i) {
      hash = (hash ^ entry.Bytes[i]) * 1099511628211ULL;
    }
    return static_cast<size_t>(hash ^ (hash >> 29));
  }

  // Room for at least twice the codes, a power of two; the codes held so
  // far placed again.
  void GrowCodeSlots(size_t codes) {
    size_t size = 16;
    while (size < 2 * codes) size *= 2;
    if (size <= code_slots_.size()) return;
    code_slots_.assign(size, kNoEntry);
    for (size_t i = 0; i < code_.size(); ++i) {
      code_slots_[CodeSlot(code_[i])] = static_cast<uint32_t>(i);
    }
  }

  void WritePending() {
    if (pending_count_ == 0) return;
    AppendRecs(CustomerFile, pending_count_, pending_.data());
    pending_.clear();
    pending_count_ = 0;
  }

  bool finished_ = false;
  // The entries in the order added; code_slots_ finds a code's among them.
  std::vector<PackedEntry<CodeKeyLen>> code_;
  std::vector<PackedEntry<NameKeyLen>> name_;
  std::vector<PackedEntry<ZipKeyLen>> zip_;
  std::vector<uint32_t> code_slots_ = std::vector<uint32_t>(16, kNoEntry);
  std::vector<uint8_t> pending_;  // records not yet written, in order
  int32_t pending_count_ = 0;
};

}  // namespace

std::unique_ptr<CustomerLoad> FileCustomerStore::StartLoad() {
  if (LiveRecs(CustomerFile) == 0 && CodeIndex.Root == 0 &&
      NameIndex.Root == 0 && ZipIndex.Root == 0) {
    return std::make_unique<BulkLoad>();
  }
  return LoadOneByOne(*this);
}
