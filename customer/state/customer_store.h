// The customer store: the one way in which the panels, the utilities, the
// command shell and the tool work on the customers of the open data base.
// Its operations are the ones a user's actions need, each with its outcome
// returned as a value; nothing above it sees a file, a page or a record
// slot. A customer is named by the number the store gives it (the record
// number of the status line): the caller keeps it, and hands it back to
// read, change or delete that customer.
//
// The store of today keeps the customers in the data base's files (the data
// file and its three indexes); a store that keeps them elsewhere answers
// the same operations with the same outcomes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "customer/state/customer_record.h"

// When the store makes a save durable. A user's acknowledgement ("Record
// Successfully Written") may only follow a save that is on the disk:
// kBeforeReturn. A run that saves many customers and answers once at its
// end (the import) asks kByCaller: the close of the data base at its end
// makes them durable.
enum class SaveSync { kBeforeReturn, kByCaller };

// What became of a save.
enum class SaveOutcome {
  kWritten,    // the customer and its keys are stored
  kCodeTaken,  // another customer has the code: nothing was written
  kFailed,     // the store refused a part of the save (see SaveResult)
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kFailed;
  // The customer's number: the one added or changed, or, for kCodeTaken on
  // an add, the customer that has the code.
  int32_t record_number = 0;
  // A change only: the orders whose key could not be moved to the
  // customer's new one (code, name, zip), in that order. The record itself
  // was written then; its entry in that order may be missing.
  bool key_not_moved[3] = {false, false, false};
};

// What became of a delete.
struct DeleteResult {
  bool deleted = false;
  // When not deleted: the order (code, name, zip) whose key could not be
  // removed. The keys removed before it are put back; the record stays.
  Order refused_by = Order::kCode;
};

// A place in an order: the entry of one customer, by its key in that order
// and its number. The caller keeps it. A record_number of 0 is no place:
// a step forward from it gives the first entry of the order, a step
// backward the last.
struct OrderPosition {
  Order order = Order::kCode;
  std::string key;
  int32_t record_number = 0;
};

// How a step from a position ended.
enum class StepOutcome {
  kFound,    // the entry next to it: its customer read
  kEnd,      // none past it: the position is no place again
  kLost,     // the entry stepped from is no longer in the order
  kDamaged,  // the entry reached leads to no live customer of its key
};

struct StepResult {
  StepOutcome outcome = StepOutcome::kEnd;
  OrderPosition position;  // the entry reached (kFound, kDamaged)
};

// A range of keys of an order: from the first key not below from (when
// has_from) to the last key whose first to.size() characters are not above
// to (when has_to), so that a bound is an inclusive prefix. Keys compare
// byte by byte, as the order sorts them; a range that sets neither bound
// is the whole order.
struct OrderRange {
  bool has_from = false;
  std::string from;
  bool has_to = false;
  std::string to;
};

// A walk through the customers of an order, in its order, every entry
// checked before it is believed (output/state/walk_check.h).
class OrderWalk {
 public:
  OrderWalk() = default;
  OrderWalk(const OrderWalk&) = delete;
  OrderWalk& operator=(const OrderWalk&) = delete;
  virtual ~OrderWalk() = default;

  // The next customer and its number: true. False after the last one of
  // the range, and when the walk met damage (Damaged).
  virtual bool Next(CustomerRecord& customer, int32_t& record_number) = 0;

  // The walk stopped on a damaged order: an entry that leads to no live
  // customer of its key or comes out of order, a customer reached twice,
  // or, in a walk of the whole order, fewer or more customers than the
  // data base holds. What Next handed out is not to be used then.
  virtual bool Damaged() const = 0;
};

// How a find met the key it was given.
enum class FindMatch {
  kExact,  // an entry of that key
  kNext,   // none of it: the first entry after it
  kLast,   // none at it or after it: the last entry of the order
  kNone,   // the order holds no entry (or the data base no customer)
};

struct FindResult {
  FindMatch match = FindMatch::kNone;
  OrderPosition position;  // the entry found, unless kNone
};

// --- Many customers at once

// A load of many customers at once (CustomerStore::StartLoad), shaped so
// that a store can take them in one go, as a new data base is filled.
class CustomerLoad {
 public:
  CustomerLoad() = default;
  CustomerLoad(const CustomerLoad&) = delete;
  CustomerLoad& operator=(const CustomerLoad&) = delete;
  // A load destroyed before its Finish is finished then.
  virtual ~CustomerLoad() = default;

  // The number of the customer whose code key is code_key, in the data
  // base or added by this load; false when none has it.
  virtual bool FindCode(const std::string& code_key,
                        int32_t& record_number) = 0;

  // Adds the customer with its three keys, with the rule and outcomes of
  // the store's Add with SaveSync::kByCaller: refuses (kCodeTaken, the
  // holder named) a code that another customer has, one this load added
  // included; record_number of kWritten is the number the customer has
  // once the load is finished. A customer kept back is stored by Finish.
  virtual SaveResult Add(const CustomerRecord& customer) = 0;

  // Stores what the load kept back: every customer added is then in the
  // data base with its keys (durable when the data base is closed, as a
  // save of kByCaller). A fault of the disk is fatal here as at every
  // write. The load adds nothing after it.
  virtual void Finish() = 0;
};

// --- Reading a data base without changing it

enum class ReadingOpen {
  kOpened,
  kInUse,       // another program holds the data base: nothing opened
  kNoDataFile,  // the data file is missing or cannot be opened
};

// What stopped a walk of a data base open for reading short of its end.
enum class ReadingFault {
  kNone,  // none: the walk went to the end of its range
  // The order's index is missing, cannot be opened or was not closed
  // cleanly (the rebuild makes it anew).
  kIndexUnusable,
  // A page of the index on the way could not be read or is damaged:
  // detail says what, index_name names the index. Nothing was handed out.
  kIndexUnreadable,
  // A walk of the whole order: the customers the data base holds could
  // not be counted (its data file cannot be read). Nothing was handed out.
  kRecordsUncounted,
  // The customer numbered record_number could not be read.
  kRecordUnreadable,
  // The walk met damage (OrderWalk::Damaged); so does an index whose seal
  // is broken, before anything is handed out.
  kDamaged,
};

struct ReadingWalkEnd {
  ReadingFault fault = ReadingFault::kNone;
  std::string index_name;  // the DOS name of the order's index
  std::string detail;      // kIndexUnreadable: the fault, one line
  int32_t record_number = 0;
};

class CustomerStore {
 public:
  CustomerStore() = default;
  CustomerStore(const CustomerStore&) = delete;
  CustomerStore& operator=(const CustomerStore&) = delete;
  virtual ~CustomerStore() = default;

  // The number of customers in the open data base.
  virtual int32_t Count() = 0;

  // Reads the customer numbered record_number into customer. A customer
  // that cannot be read is a fault of the data base: the program's fatal
  // error report, no return.
  virtual void Read(int32_t record_number, CustomerRecord& customer) = 0;

  // The number of the customer whose code key (MakeCodeKey: the code cut to
  // its length, in upper case) is code_key; false when none has it.
  virtual bool FindCode(const std::string& code_key,
                        int32_t& record_number) = 0;

  // The entry of that key in the order (the first of equal keys), else the
  // first after it, else the last; a key longer than the order's key
  // length is compared cut to it. kNone when the data base holds no
  // customer or the order no entry.
  virtual FindResult Find(Order order, const std::string& key) = 0;

  // Adds the customer with its three keys. Refuses (kCodeTaken, the holder
  // named in record_number) a code that another customer has; kFailed when
  // the record or one of its keys could not be stored (the keys after the
  // one refused are not tried). With kBeforeReturn the customer is on the
  // disk when the outcome is kWritten.
  virtual SaveResult Add(const CustomerRecord& customer, SaveSync sync) = 0;

  // Changes the customer numbered record_number from before (as it was read)
  // to after: refuses (kCodeTaken) a new code that another customer has;
  // else writes the record in place and moves each key that changed, going
  // on past a key that could not be moved (key_not_moved says which).
  // kWritten when the record is stored (with kBeforeReturn synced) and the
  // last key move that was needed held; a key left unmoved before one that
  // moved shows only in key_not_moved.
  virtual SaveResult Change(int32_t record_number, const CustomerRecord& before,
                            const CustomerRecord& after, SaveSync sync) = 0;

  // Deletes the customer numbered record_number, stored as customer: its
  // three keys removed in order (code, name, zip), then the record, synced
  // before the return. A key that cannot be removed stops the delete with
  // nothing changed (refused_by names its order).
  virtual DeleteResult Delete(int32_t record_number,
                              const CustomerRecord& customer) = 0;

  // --- Steps and walks in an order

  // Steps forward or backward in from.order from the entry from names (no
  // place: from the far end) and reads the customer of the entry reached
  // into customer. kLost when from names an entry that is not in the
  // order (its key as given, its number); kDamaged when the entry reached
  // leads to no live customer of that key (customer then unspecified).
  virtual StepResult Step(const OrderPosition& from, bool forward,
                          CustomerRecord& customer) = 0;

  // Starts a walk through the customers of the range of that order. While
  // a walk is alive the data base is only read: no add, change or delete.
  virtual std::unique_ptr<OrderWalk> Walk(Order order,
                                          const OrderRange& range) = 0;

  // --- The data base: open, close and the utilities

  // --- Many customers at once

  // Starts a load of many customers into the open data base (an import
  // without replacements). From then until the load's Finish the customers
  // are added through the load only: no save, delete, step or walk of the
  // store meanwhile. Into a data base that holds no customer the store may
  // keep them back and store them together at the Finish; into one that
  // holds some, each is added as Add adds it.
  virtual std::unique_ptr<CustomerLoad> StartLoad() = 0;

  // --- Reading a data base without changing it

  // Opens the data base whose files were named last (the data base's
  // names as the open by name sets them) for reading only: its data file
  // read-only and locked while it is open (a running program that would
  // change it is kept out, and one that runs refuses it), nothing written
  // to any of its files (no open mark, no header, no sync), so that it
  // works on a read-only medium. Until CloseReading only Count, Read,
  // Walk (with WalkEnd) may be asked. Refuses a data base another program
  // holds (kInUse) and a missing or unreadable data file (kNoDataFile).
  virtual ReadingOpen OpenForReading() = 0;

  // Ends the reading; a data base not open for reading is left alone.
  virtual void CloseReading() = 0;

  // How the walk ended (after Next said false): for a walk of a data base
  // open for reading, what stopped it short of its end; for another walk,
  // kDamaged when it met damage, else kNone.
  virtual ReadingWalkEnd WalkEnd(const OrderWalk& walk) = 0;
};

// Makes the store ready: once, at the program's start, after the fatal
// error box is installed and before any other operation on customers. A
// shortfall of memory is fatal then.
void StartCustomerStore();

// The store of the open data base.
CustomerStore& Customers();
