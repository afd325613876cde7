/*
 * Carries out counts, reads, finds, saves and deletes of customers against the engine's data file
 * and its three key orders, and picks the store that answers for the open data base. The file
 * store's methods meet the engine through shared globals: CustRec, the buffer that records pass
 * through, and EngineOk, which has to be read before a further engine call can change it. Saves
 * check the code first and then write the record, while a delete takes the keys out before the
 * record. The run of steps and the one-by-one load use only the store's virtual operations, so
 * they work over either store.
 */
#include "customer/state/customer_store.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/state/file_customer_store.h"
#include "customer/state/server_store.h"
#include "storage/engine.h"

namespace {

// The three orders in the order in which a save and a delete touch their
// keys.
constexpr Order kOrders[3] = {Order::kCode, Order::kName, Order::kZip};

// The engine writes the record of CustRec; a saved customer is live.
void TakeIntoCustRec(const CustomerRecord& customer) {
  // The caller may hand in CustRec itself, already filled; then there is nothing to copy.
  if (&customer != &CustRec) CustRec = customer;
  CustRec.Status = 0;
}

}  // namespace

// A count of 0 or less takes no step and returns an empty run with kFound.
StepRun CustomerStore::Steps(const OrderPosition& from, bool forward,
                             int count) {
  StepRun run;
  const OrderPosition* at = &from;
  while (static_cast<int>(run.found.size()) < count) {
    StepRun::Entry entry;
    const StepResult step = Step(*at, forward, entry.customer);
    if (step.outcome != StepOutcome::kFound) {
      run.outcome = step.outcome;
      run.position = step.position;
      break;
    }
    entry.position = step.position;
    run.found.push_back(std::move(entry));
    // Taken anew after each push_back, because a growing vector moves its entries and would leave
    // the old pointer dangling.
    at = &run.found.back().position;
  }
  return run;
}

int32_t FileCustomerStore::Count() {
  if (reading_.open) return CountReading();
  return LiveRecs(CustomerFile);
}

// Outside a reading the record arrives through CustRec, so a read replaces whatever that buffer
// held.
bool FileCustomerStore::Read(int32_t record_number, CustomerRecord& customer) {
  if (reading_.open) {
    ReadReading(record_number, customer);
    return true;
  }
  GetCustRec(CustomerFile, record_number);
  if (&customer != &CustRec) customer = CustRec;
  return true;
}

bool FileCustomerStore::FindCode(const std::string& code_key,
                                 int32_t& record_number) {
  ForgetOrderPositions();  // the look-up moves the code index's handle
  KeyString key = code_key;
  FindKey(CodeIndex, record_number, key);
  return EngineOk;
}

// Tries three look-ups in turn. With only the keys B and D in the order, B gives kExact, C gives D
// as kNext, and E finds nothing at or after it and steps back to D as kLast. If all fail, match
// stays kNone and the position means nothing.
FindResult FileCustomerStore::Find(Order order, const std::string& key) {
  ForgetOrderPositions();  // the find moves the order's handle
  FindResult result;
  result.position.order = order;
  IndexFile& index = OrderIndex(order);
  OrderPosition& at = result.position;
  at.key = key;
  FindKey(index, at.record_number, at.key);
  if (EngineOk) {
    result.match = FindMatch::kExact;
    return result;
  }
  // The key is set again because the failed look-up was given at.key itself to work on.
  at.key = key;
  SearchKey(index, at.record_number, at.key);
  if (EngineOk) {
    result.match = FindMatch::kNext;
    return result;
  }
  if (Count() > 0) {
    PrevKey(index, at.record_number, at.key);
    if (EngineOk) result.match = FindMatch::kLast;
  }
  return result;
}

SaveResult FileCustomerStore::Add(const CustomerRecord& customer,
                                  SaveSync sync) {
  SaveResult result;
  if (FindCode(MakeCodeKey(customer), result.record_number)) {
    result.outcome = SaveOutcome::kCodeTaken;
    return result;
  }
  TakeIntoCustRec(customer);
  // The code was free, so FindCode has just left EngineOk false; that must not pass for a failure
  // of the save.
  EngineOk = true;
  if (!AddCustomerWithKeys(result.record_number)) return result;
  if (sync == SaveSync::kBeforeReturn) SyncRecords(CustomerFile);
  result.outcome = SaveOutcome::kWritten;
  return result;
}

// before must not be CustRec itself: the buffer takes on after ahead of the key moves, and the old
// keys are made from before.
SaveResult FileCustomerStore::Change(int32_t record_number,
                                     const CustomerRecord& before,
                                     const CustomerRecord& after,
                                     SaveSync sync) {
  SaveResult result;
  result.record_number = record_number;
  const KeyString new_code = MakeCodeKey(after);
  // Looked up only when the code key changes, since an unchanged one would find this same customer
  // and be refused as taken.
  if (new_code != MakeCodeKey(before)) {
    int32_t holder = 0;
    if (FindCode(new_code, holder)) {
      result.outcome = SaveOutcome::kCodeTaken;
      return result;
    }
  }
  TakeIntoCustRec(after);
  EngineOk = true;
  PutCustRec(CustomerFile, record_number);
  for (size_t k = 0; k < 3; ++k) {
    const Order order = kOrders[k];
    result.key_not_moved[k] =
        !MoveKey(OrderIndex(order), record_number, MakeOrderKey(order, before),
                 MakeOrderKey(order, after));
  }
  if (sync == SaveSync::kBeforeReturn) SyncRecords(CustomerFile);
  // The word of the engine's last step: a key left unmoved before a move
  // that worked does not make it false.
  result.outcome = EngineOk ? SaveOutcome::kWritten : SaveOutcome::kFailed;
  return result;
}

DeleteResult FileCustomerStore::Delete(int32_t record_number,
                                       const CustomerRecord& customer) {
  DeleteResult result;
  int32_t removed[3] = {0, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    int32_t number = record_number;
    KeyString key = MakeOrderKey(kOrders[i], customer);
    DeleteKey(OrderIndex(kOrders[i]), number, key);
    if (EngineOk) {
      removed[i] = number;
      continue;
    }
    // Put back the entries removed before it, as they were.
    for (size_t j = i; j-- > 0;) {
      KeyString back = MakeOrderKey(kOrders[j], customer);
      AddKey(OrderIndex(kOrders[j]), removed[j], back);
    }
    result.refused_by = kOrders[i];
    return result;
  }
  // Reached only with all three keys gone, so no entry is left pointing at the freed record.
  DeleteRec(CustomerFile, record_number);
  SyncRecords(CustomerFile);
  result.deleted = true;
  return result;
}

void StartCustomerStore() { InitEngine(); }

CustomerStore& Customers() {
  static FileCustomerStore files;
  // Built after files, which it is given, and so destroyed before it.
  static ServerCustomerStore server(files);
  static CustomerStore* last = &files;
  CustomerStore* wanted = DataBaseOnServer()
                              ? static_cast<CustomerStore*>(&server)
                              : static_cast<CustomerStore*>(&files);
  // A change of store is noticed only here, at the next call, so callers should ask again instead
  // of keeping the reference.
  if (wanted != last) {
    last->CloseReading();
    last->Close();
    last = wanted;
  }
  return *wanted;
}

namespace {

// The load of LoadOneByOne.
class OneByOneLoad final : public CustomerLoad {
 public:
  explicit OneByOneLoad(CustomerStore& store) : store_(store) {}

  bool FindCode(const std::string& code_key, int32_t& record_number) override {
    return store_.FindCode(code_key, record_number);
  }

  SaveResult Add(const CustomerRecord& customer) override {
    return store_.Add(customer, SaveSync::kByCaller);
  }

  void Finish() override {}

 private:
  CustomerStore& store_;
};

}  // namespace

std::unique_ptr<CustomerLoad> LoadOneByOne(CustomerStore& store) {
  return std::make_unique<OneByOneLoad>(store);
}
