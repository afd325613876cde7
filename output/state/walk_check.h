// The checks of every walk through a whole index: the walks and steps of
// the customer store (customer/state/customer_store.h: Walk and Step), the
// whole check of an index at open (customer/state/database_state.h,
// IndexAgreesWithRecords) and the command-line companion's read-only walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "customer/state/customer_record.h"

// The checks of a walk through one index in key order, which believe no
// entry unchecked: each entry must lead to a live record whose own key is
// the entry's key and come after the entry before it in the index's order
// (by key, equal keys by record number), no record may be reached twice,
// and a walk to the end must have reached as many records as the data file
// has in use. Every run
// that prints, writes or decides from a whole index walks it so: through
// the open indexes (the store's Walk), or read-only from the files (the
// command-line companion), both with these checks.
struct WalkCheck {
  Order key = Order::kCode;  // the index's order
  int32_t slots = 0;         // records of the data file, the header included
  int32_t in_use = 0;        // of them in use
  std::vector<uint64_t> reached;  // a bit for each record number
  int32_t count = 0;              // records reached
  std::string last_key;           // the entry reached last
  int32_t last_record = 0;
  bool damaged = false;
};

// Starts the checks of a walk through the index of that order over a
// data file of slots records (header included), in_use of them live.
void StartWalkCheck(WalkCheck& check, Order order, int32_t slots,
                    int32_t in_use);

// The next entry of the walk and what its record number led to (nullptr:
// outside the data file): true when it can be believed; false, damaged
// set, when not.
bool CheckWalkEntry(WalkCheck& check, const std::string& key,
                    int32_t record_number, const CustomerRecord* record);
// The same of an entry whose record's own key in the index is known
// (nullptr: the record is not live, or outside the data file).
bool CheckWalkKey(WalkCheck& check, const std::string& key,
                  int32_t record_number, const std::string* record_key);

// The end of the index: false (damaged) when the walk reached more or
// fewer records than are in use.
bool CheckWalkEnd(WalkCheck& check);

// The check of one entry, for a step either way (the store's Step): true
// when the record is live and its own key in the index of that order is
// key.
bool RecordMatchesEntry(Order order, const std::string& key,
                        const CustomerRecord& record);
