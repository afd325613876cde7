/*
 * Verifies an index while it is being walked, without reading any file itself. The caller starts a
 * WalkCheck, passes in each entry with what it led to, and reports the end, where the totals are
 * compared. The first failure marks the check damaged and records the index's name, and from then
 * on each further call answers false.
 */
#include "output/state/walk_check.h"

#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"

namespace {

bool WalkDamage(WalkCheck& check) {
  check.damaged = true;
  damaged_index_name = OrderIndexName(check.key);
  return false;
}

}  // namespace

bool RecordMatchesEntry(Order order, const std::string& key,
                        const CustomerRecord& record) {
  return record.Status == 0 && MakeOrderKey(order, record) == key;
}

void StartWalkCheck(WalkCheck& check, Order order, int32_t slots,
                    int32_t in_use) {
  check.key = order;
  check.slots = slots < 0 ? 0 : slots;
  check.in_use = in_use;
  // One bit per record number, 64 to a word: 100 slots take 100 / 64 + 1 = 2 words, and 0 slots
  // still get one.
  check.reached.assign(static_cast<size_t>(check.slots) / 64 + 1, 0);
  check.count = 0;
  check.last_key.clear();
  check.last_record = 0;
  check.damaged = false;
}

bool CheckWalkEntry(WalkCheck& check, const std::string& key,
                    int32_t record_number, const CustomerRecord* record) {
  // A record that is not live is passed on as no key at all, so CheckWalkKey handles it as damage
  // like a number outside the file.
  if (record == nullptr || record->Status != 0) {
    return CheckWalkKey(check, key, record_number, nullptr);
  }
  const std::string own = MakeOrderKey(check.key, *record);
  return CheckWalkKey(check, key, record_number, &own);
}

bool CheckWalkKey(WalkCheck& check, const std::string& key,
                  int32_t record_number, const std::string* record_key) {
  if (check.damaged) return false;
  // Record number 0 is the header and slots counts it, so valid numbers run from 1 to slots - 1;
  // this also keeps the bit lookup below inside reached.
  if (record_key == nullptr || record_number < 1 ||
      record_number >= check.slots || *record_key != key) {
    return WalkDamage(check);
  }
  // Each entry after the one before in the index's order: by key, equal
  // keys (where the index allows them) by record number.
  if (check.count > 0) {
    const bool after =
        key > check.last_key ||
        (key == check.last_key && OrderTakesDuplicates(check.key) &&
         record_number > check.last_record);
    if (!after) return WalkDamage(check);
  }
  const auto n = static_cast<size_t>(record_number);
  uint64_t& word = check.reached[n / 64];
  const uint64_t bit = uint64_t{1} << (n % 64);
  if ((word & bit) != 0) return WalkDamage(check);
  // The state moves on only after every check has passed, so last_key and last_record describe the
  // last entry that was believed.
  word |= bit;
  ++check.count;
  check.last_key = key;
  check.last_record = record_number;
  return true;
}

bool CheckWalkEnd(WalkCheck& check) {
  if (check.damaged) return false;
  // A walk that was correct entry by entry can still lack records; only the total shows that.
  return check.count == check.in_use || WalkDamage(check);
}
