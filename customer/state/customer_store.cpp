#include "customer/state/customer_store.h"

#include <cstddef>
#include <string>

#include "customer/state/database_state.h"
#include "storage/engine.h"

namespace {

// The customers in the data file and its three indexes (database_state.h).
class FileCustomerStore final : public CustomerStore {
 public:
  bool FindCode(const std::string& code_key, int32_t& record_number) override {
    KeyString key = code_key;
    FindKey(CodeIndex, record_number, key);
    return EngineOk;
  }

  SaveResult Add(const CustomerRecord& customer, SaveSync sync) override {
    SaveResult result;
    if (FindCode(MakeCodeKey(customer), result.record_number)) {
      result.outcome = SaveOutcome::kCodeTaken;
      return result;
    }
    TakeIntoCustRec(customer);
    EngineOk = true;
    if (!AddCustomerWithKeys(result.record_number)) return result;
    if (sync == SaveSync::kBeforeReturn) SyncRecords(CustomerFile);
    result.outcome = SaveOutcome::kWritten;
    return result;
  }

  SaveResult Change(int32_t record_number, const CustomerRecord& before,
                    const CustomerRecord& after, SaveSync sync) override {
    SaveResult result;
    result.record_number = record_number;
    const KeyString old_code = MakeCodeKey(before);
    const KeyString old_name = MakeNameKey(before);
    const KeyString old_zip = MakeZipKey(before);
    const KeyString new_code = MakeCodeKey(after);
    const KeyString new_name = MakeNameKey(after);
    const KeyString new_zip = MakeZipKey(after);
    if (new_code != old_code) {
      int32_t holder = 0;
      if (FindCode(new_code, holder)) {
        result.outcome = SaveOutcome::kCodeTaken;
        return result;
      }
    }
    TakeIntoCustRec(after);
    EngineOk = true;
    PutCustRec(CustomerFile, record_number);
    const struct {
      IndexFile* index;
      const KeyString& old_key;
      const KeyString& new_key;
    } keys[] = {{&CodeIndex, old_code, new_code},
                {&NameIndex, old_name, new_name},
                {&ZipIndex, old_zip, new_zip}};
    for (size_t k = 0; k < 3; ++k) {
      result.key_not_moved[k] = !MoveKey(*keys[k].index, record_number,
                                         keys[k].old_key, keys[k].new_key);
    }
    if (sync == SaveSync::kBeforeReturn) SyncRecords(CustomerFile);
    // The word of the engine's last step: a key left unmoved before a move
    // that worked does not make it false.
    result.outcome = EngineOk ? SaveOutcome::kWritten : SaveOutcome::kFailed;
    return result;
  }

  bool Sync() override {
    EngineOk = true;
    SyncRecords(CustomerFile);
    return EngineOk;
  }

 private:
  // The engine writes the record of CustRec; a saved customer is live.
  static void TakeIntoCustRec(const CustomerRecord& customer) {
    if (&customer != &CustRec) CustRec = customer;
    CustRec.Status = 0;
  }
};

}  // namespace

CustomerStore& Customers() {
  static FileCustomerStore store;
  return store;
}
