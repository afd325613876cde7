/*
 * Checks how the customer store keeps a data file and its code, name and zip indexes in step
 * through add, change, find and delete. Each test saves customers through the store, then reads
 * the record and the raw index entries back, so a result that merely claims success is not enough.
 * Some tests delete an index entry behind the store's back to force a failure part way. Record
 * numbers follow the order of the adds, and the expected entry lists depend on that.
 */
#include "customer/state/customer_store.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "customer/tests/store_customers.h"

namespace customer_test {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

// Last must already be in upper case and at most 15 characters long: the subtraction is unsigned
// and would wrap on a longer one. "JONES" gets 10 blanks.
std::string NameKey(const std::string& last) {
  return last + std::string(15 - last.size(), ' ');  // no first name
}

class CustomerStoreTest : public CustomerFixture {
 protected:
  // Runs before each test, so the first customer a test adds is record 1.
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("BANKCUST");
  }
};

TEST_F(CustomerStoreTest, AddStoresTheLiveRecordAndItsThreeKeys) {
  CustomerRecord smith = Customer("abc", "Smith", "10001");
  smith.Status = 7;  // whatever the caller held, a saved customer is live
  const SaveResult first = Customers().Add(smith, SaveSync::kBeforeReturn);
  // Leaving the sync to the caller changes neither the outcome nor what the indexes show below.
  const SaveResult second =
      Customers().Add(Customer("DEF", "Jones", "20002"), SaveSync::kByCaller);
  ASSERT_EQ(first.outcome, SaveOutcome::kWritten);
  ASSERT_EQ(second.outcome, SaveOutcome::kWritten);
  EXPECT_EQ(first.record_number, 1);
  EXPECT_EQ(second.record_number, 2);
  const CustomerRecord stored = ReadRecord(1);
  EXPECT_EQ(stored.Status, 0);
  // The record keeps the code as typed, while its index key is in upper case: "abc" here, "ABC" in
  // the entry.
  EXPECT_EQ(stored.CustCode, "abc");
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"ABC", 1}, {"DEF", 2}}));
  // Entries come in key order, not record order, so record 2 stands first.
  EXPECT_EQ(Entries(NameIndex),
            (EntryList{{NameKey("JONES"), 2}, {NameKey("SMITH"), 1}}));
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"10001", 1}, {"20002", 2}}));
  int32_t holder = 0;
  EXPECT_TRUE(Customers().FindCode("ABC", holder));
  EXPECT_EQ(holder, 1);
  // ABD would sort between ABC and DEF; the lookup must not settle for a neighbour.
  EXPECT_FALSE(Customers().FindCode("ABD", holder));
}

TEST_F(CustomerStoreTest, AddOfATakenCodeNamesItsHolderAndWritesNothing) {
  Customers().Add(Customer("ABC", "Smith", "10001"), SaveSync::kBeforeReturn);
  Customers().Add(Customer("DEF", "Jones", "20002"), SaveSync::kBeforeReturn);
  // Differs from the held code only in case, so the clash shows only if the keys are compared.
  const SaveResult taken = Customers().Add(Customer("def", "Brown", "30003"),
                                           SaveSync::kBeforeReturn);
  EXPECT_EQ(taken.outcome, SaveOutcome::kCodeTaken);
  EXPECT_EQ(taken.record_number, 2);
  EXPECT_EQ(CustomerRecordsInUse(), 2);
  // No 30003 here: the refusal came before any key was added.
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"10001", 1}, {"20002", 2}}));
}

TEST_F(CustomerStoreTest, ChangeMovesTheKeysThatChangedAndRefusesATakenCode) {
  const CustomerRecord smith = Customer("ABC", "Smith", "10001");
  Customers().Add(smith, SaveSync::kBeforeReturn);
  Customers().Add(Customer("DEF", "Jones", "20002"), SaveSync::kBeforeReturn);

  CustomerRecord renamed = smith;
  renamed.CustCode = "xyz";
  renamed.LastName = "Adams";
  const SaveResult moved =
      Customers().Change(1, smith, renamed, SaveSync::kBeforeReturn);
  EXPECT_EQ(moved.outcome, SaveOutcome::kWritten);
  EXPECT_EQ(moved.record_number, 1);
  EXPECT_EQ(ReadRecord(1).LastName, "Adams");
  // XYZ sorts behind DEF, so record 1 changes places though its number stays.
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"DEF", 2}, {"XYZ", 1}}));
  EXPECT_EQ(Entries(NameIndex),
            (EntryList{{NameKey("ADAMS"), 1}, {NameKey("JONES"), 2}}));
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"10001", 1}, {"20002", 2}}));

  // Starts from renamed, which is what record 1 now holds. The new zip would betray a partly
  // written change.
  CustomerRecord clash = renamed;
  clash.CustCode = "Def";
  clash.Zip = "99999";
  const SaveResult refused =
      Customers().Change(1, renamed, clash, SaveSync::kBeforeReturn);
  EXPECT_EQ(refused.outcome, SaveOutcome::kCodeTaken);
  EXPECT_EQ(ReadRecord(1).Zip, "10001");
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"10001", 1}, {"20002", 2}}));
}

TEST_F(CustomerStoreTest, ChangeGoesOnPastAKeyThatCannotBeMoved) {
  const CustomerRecord smith = Customer("ABC", "Smith", "10001");
  Customers().Add(smith, SaveSync::kBeforeReturn);
  KeyString key = MakeNameKey(smith);
  int32_t number = 1;
  DeleteKey(NameIndex, number, key);  // the name entry is lost

  CustomerRecord changed = smith;
  changed.LastName = "Adams";
  changed.Zip = "55555";
  const SaveResult result =
      Customers().Change(1, smith, changed, SaveSync::kBeforeReturn);
  // The flags stand in the order code, name, zip. The code did not change, so it has no move to
  // fail.
  EXPECT_FALSE(result.key_not_moved[0]);
  EXPECT_TRUE(result.key_not_moved[1]);
  EXPECT_FALSE(result.key_not_moved[2]);
  // The zip move after it held: the engine's last word is that of success.
  EXPECT_EQ(result.outcome, SaveOutcome::kWritten);
  EXPECT_EQ(ReadRecord(1).LastName, "Adams");
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"55555", 1}}));
  // A failed move does not add the new key either, so ADAMS is missing as well.
  EXPECT_TRUE(Entries(NameIndex).empty());

  // With the zip entry lost too, the last move fails, and so the save.
  key = MakeZipKey(changed);
  DeleteKey(ZipIndex, number, key);
  CustomerRecord again = changed;
  again.Zip = "66666";
  EXPECT_EQ(
      Customers().Change(1, changed, again, SaveSync::kBeforeReturn).outcome,
      SaveOutcome::kFailed);
  // The record was written all the same: a failed outcome here does not mean that nothing changed.
  EXPECT_EQ(ReadRecord(1).Zip, "66666");
}

TEST_F(CustomerStoreTest, FindMeetsTheKeyOrTheNextOrTheLastEntry) {
  // Must come before the adds, as only an empty index gives no match at all.
  EXPECT_EQ(Customers().Find(Order::kZip, "10001").match, FindMatch::kNone);
  Customers().Add(Customer("ABC", "Smith", "20002"), SaveSync::kBeforeReturn);
  Customers().Add(Customer("DEF", "Jones", "20002"), SaveSync::kBeforeReturn);
  Customers().Add(Customer("GHI", "Brown", "30003"), SaveSync::kBeforeReturn);
  // Keys compare as text, not as numbers: "25" sorts behind "20002" because 5 follows 0 in the
  // second place, so the next entry is "30003". "4" lies behind every zip and falls back to the
  // last entry.
  const struct {
    Order order;
    std::string key;
    FindMatch match;
    int32_t record_number;
    std::string found_key;
  } cases[] = {
      {Order::kZip, "20002", FindMatch::kExact, 1, "20002"},  // first of two
      {Order::kZip, "1", FindMatch::kNext, 1, "20002"},
      {Order::kZip, "25", FindMatch::kNext, 3, "30003"},
      {Order::kZip, "4", FindMatch::kLast, 3, "30003"},
      {Order::kCode, "DEF", FindMatch::kExact, 2, "DEF"},
      {Order::kCode, "DEE", FindMatch::kNext, 2, "DEF"},
      {Order::kName, NameKey("JONES"), FindMatch::kExact, 2, NameKey("JONES")},
      {Order::kName, "Z", FindMatch::kLast, 1, NameKey("SMITH")},
  };
  for (const auto& c : cases) {
    const FindResult found = Customers().Find(c.order, c.key);
    EXPECT_EQ(found.match, c.match) << c.key;
    EXPECT_EQ(found.position.order, c.order) << c.key;
    EXPECT_EQ(found.position.record_number, c.record_number) << c.key;
    // The position carries the key of the entry met, not the key sought.
    EXPECT_EQ(found.position.key, c.found_key) << c.key;
  }
}

TEST_F(CustomerStoreTest, DeleteRemovesTheKeysAndTheRecordOrNothing) {
  const CustomerRecord smith = Customer("ABC", "Smith", "10001");
  const CustomerRecord jones = Customer("DEF", "Jones", "20002");
  Customers().Add(smith, SaveSync::kBeforeReturn);
  Customers().Add(jones, SaveSync::kBeforeReturn);

  // Jones's zip entry is lost: the delete stops there and puts back the code
  // and name entries it had removed.
  KeyString key = MakeZipKey(jones);
  int32_t number = 2;
  DeleteKey(ZipIndex, number, key);
  const DeleteResult refused = Customers().Delete(2, jones);
  EXPECT_FALSE(refused.deleted);
  EXPECT_EQ(refused.refused_by, Order::kZip);
  // The record outlives the refusal too, not just its keys.
  EXPECT_EQ(Customers().Count(), 2);
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"ABC", 1}, {"DEF", 2}}));
  EXPECT_EQ(Entries(NameIndex),
            (EntryList{{NameKey("JONES"), 2}, {NameKey("SMITH"), 1}}));

  EXPECT_TRUE(Customers().Delete(1, smith).deleted);
  EXPECT_EQ(Customers().Count(), 1);
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"DEF", 2}}));
  EXPECT_EQ(Entries(NameIndex), (EntryList{{NameKey("JONES"), 2}}));
  // Smith's entry went with this delete, and Jones's was already taken out above.
  EXPECT_TRUE(Entries(ZipIndex).empty());
  CustomerRecord read;
  Customers().Read(2, read);
  // Record 2 is whole after its own refused delete, and deleting record 1 did not renumber it.
  EXPECT_EQ(read, jones);
}

}  // namespace
}  // namespace customer_test
