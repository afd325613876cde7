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
  // place: from the first entry forward, the last backward) and reads the
  // customer of the entry reached into customer. kFound: the entry next to
  // it, in the order's order (equal keys by number). kEnd: none past it
  // (or the order holds none); the position is no place, so that the next
  // step starts at the far end. kLost: from names an entry that is not in
  // the order (its key as given, cut to the order's key length, with its
  // number); nothing was read. kDamaged: the entry reached leads to no
  // live customer of that key, damaged_index_name names the order's index
  // (customer/state/database_state.h) and customer is unspecified; the
  // position is that entry's, so a step from it goes on past it.
  // A position stays good across any other operation: a step from an
  // entry that is still in the order finds it again, whatever was added,
  // changed or deleted meanwhile.
  virtual StepResult Step(const OrderPosition& from, bool forward,
                          CustomerRecord& customer) = 0;

  // Starts a walk through the customers of the range of that order, each
  // entry checked as OrderWalk says; the count of the whole order is
  // checked only when the range sets no bound. While a walk is alive the
  // data base is only read (no add, change or delete), nothing else steps
  // in its order and no other walk is started; the walk ends when the
  // object goes.
  virtual std::unique_ptr<OrderWalk> Walk(Order order,
                                          const OrderRange& range) = 0;

  // --- The data base: open, close and the utilities

  // --- Many customers at once
};

// Makes the store ready: once, at the program's start, after the fatal
// error box is installed and before any other operation on customers. A
// shortfall of memory is fatal then.
void StartCustomerStore();

// The store of the open data base.
CustomerStore& Customers();
