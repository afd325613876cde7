#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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
    const auto it = codes_.find(code_key);
    if (it == codes_.end()) return false;
    record_number = it->second;
    return true;
  }

  void Expect(size_t customers) override {
    codes_.reserve(customers);
    for (std::vector<IndexEntry>* entries : {&code_, &name_, &zip_}) {
      entries->reserve(customers);
    }
  }

  SaveResult Add(const CustomerRecord& customer) override {
    SaveResult result;
    const KeyString code = MakeCodeKey(customer);
    // The code's place, its number given once the record has one.
    const auto [place, free] = codes_.try_emplace(code, 0);
    if (!free) {
      result.record_number = place->second;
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
    place->second = result.record_number;
    code_.push_back(MakeIndexEntry(CodeIndex, code, result.record_number));
    name_.push_back(
        MakeIndexEntry(NameIndex, MakeNameKey(CustRec), result.record_number));
    zip_.push_back(
        MakeIndexEntry(ZipIndex, MakeZipKey(CustRec), result.record_number));
    result.outcome = SaveOutcome::kWritten;
    return result;
  }

  void Finish() override {
    if (finished_) return;
    finished_ = true;
    WritePending();
    for (auto [index, entries] :
         {std::pair{&CodeIndex, &code_}, std::pair{&NameIndex, &name_},
          std::pair{&ZipIndex, &zip_}}) {
      SortIndexEntries(*entries);
      LoadIndex(*index, *entries);
      *entries = {};
    }
    codes_ = {};
  }

 private:
  void WritePending() {
    if (pending_count_ == 0) return;
    AppendRecs(CustomerFile, pending_count_, pending_.data());
    pending_.clear();
    pending_count_ = 0;
  }

  bool finished_ = false;
  std::unordered_map<std::string, int32_t> codes_;  // code key: number
  std::vector<IndexEntry> code_, name_, zip_;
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
