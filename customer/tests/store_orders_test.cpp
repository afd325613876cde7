// The customer store's steps and walks in an order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/tests/customer_fixture.h"
#include "output/tests/output_fixture.h"

namespace customer_test {
namespace {

// A customer with a code, a last name and a zip.
CustomerRecord Named(const std::string& code, const std::string& last,
                     const std::string& zip) {
  return output_test::Customer(code, last, "", "", zip);
}

std::string NameKey(const std::string& last) {
  return last + std::string(15 - last.size(), ' ');  // no first name
}

OrderPosition NoPlace(Order order) { return OrderPosition{order, {}, 0}; }

class StoreOrdersTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    ASSERT_TRUE(MakeFiveCustomers());
  }

  // The data base made anew with five customers, numbered as their codes.
  // Name order: Adams 2, Brown 4, Smith 1, Smith 3, Smith 5.
  // Zip order: 100 2, 100 4, 100 5, 200 3, 300 1.
  bool MakeFiveCustomers() {
    CloseDataBaseFiles();
    MakeOpenDataBase("ORDERS");
    StoreRecord(Named("C1", "Smith", "300"));
    StoreRecord(Named("C2", "Adams", "100"));
    StoreRecord(Named("C3", "Smith", "200"));
    StoreRecord(Named("C4", "Brown", "100"));
    return StoreRecord(Named("C5", "Smith", "100")) == 5;
  }

  // The numbers of the customers stepped through from no place to the
  // end, each checked against the customer read and the position's key.
  std::vector<int32_t> StepThrough(Order order, bool forward) {
    std::vector<int32_t> numbers;
    OrderPosition at = NoPlace(order);
    for (int guard = 0; guard < 20; ++guard) {
      CustomerRecord customer;
      const StepResult step = Customers().Step(at, forward, customer);
      if (step.outcome != StepOutcome::kFound) {
        EXPECT_EQ(step.outcome, StepOutcome::kEnd);
        EXPECT_EQ(step.position.record_number, 0);
        break;
      }
      EXPECT_EQ(step.position.order, order);
      EXPECT_EQ(customer.CustCode,
                "C" + std::to_string(step.position.record_number));
      EXPECT_EQ(step.position.key, MakeOrderKey(order, customer));
      numbers.push_back(step.position.record_number);
      at = step.position;
    }
    return numbers;
  }

  // The numbers a walk of the range hands out, and whether it met damage.
  std::vector<int32_t> WalkRange(Order order, const OrderRange& range,
                                 bool& damaged) {
    std::vector<int32_t> numbers;
    const std::unique_ptr<OrderWalk> walk = Customers().Walk(order, range);
    CustomerRecord customer;
    int32_t number = 0;
    while (walk->Next(customer, number)) {
      EXPECT_EQ(customer.CustCode, "C" + std::to_string(number));
      numbers.push_back(number);
    }
    damaged = walk->Damaged();
    // Past its end a walk stays ended.
    EXPECT_FALSE(walk->Next(customer, number));
    return numbers;
  }

  // The five customers made anew and a step in name order from Adams (2) to
  // Brown (4): its position.
  bool StepAnewToBrown(OrderPosition& brown) {
    if (!MakeFiveCustomers()) return false;
    brown = StepFrom({Order::kName, NameKey("ADAMS"), 2}, true).position;
    return brown.record_number == 4;
  }

  // Damage: the zip entry of customer 3 (200) leads to customer 1, of
  // another zip.
  static void LeadZipEntryOf3ToCustomer1() {
    KeyString key = "200";
    int32_t number = 3;
    DeleteKey(ZipIndex, number, key);
    key = "200";
    AddKey(ZipIndex, 1, key);
  }

  StepResult StepFrom(const OrderPosition& at, bool forward) {
    CustomerRecord customer;
    return Customers().Step(at, forward, customer);
  }
};

TEST_F(StoreOrdersTest, StepsGoThroughEachOrderBothWaysEqualKeysByNumber) {
  const struct {
    Order order;
    std::vector<int32_t> forward;
  } cases[] = {
      {Order::kCode, {1, 2, 3, 4, 5}},
      {Order::kName, {2, 4, 1, 3, 5}},
      {Order::kZip, {2, 4, 5, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.order));
    EXPECT_EQ(StepThrough(c.order, true), c.forward);
    const std::vector<int32_t> backward(c.forward.rbegin(), c.forward.rend());
    EXPECT_EQ(StepThrough(c.order, false), backward);
  }
}

TEST_F(StoreOrdersTest, AStepFromAnEntryNotInTheOrderIsLost) {
  const struct {
    const char* what;
    OrderPosition from;
  } cases[] = {
      {"no such key", {Order::kName, NameKey("JONES"), 1}},
      {"the key of another number", {Order::kName, NameKey("SMITH"), 2}},
      {"a number past the equal keys", {Order::kZip, "100", 3}},
      {"a code of another customer", {Order::kCode, "C2", 1}},
  };
  for (const auto& c : cases) {
    for (bool forward : {true, false}) {
      const StepResult step = StepFrom(c.from, forward);
      EXPECT_EQ(step.outcome, StepOutcome::kLost) << c.what;
      EXPECT_EQ(step.position.record_number, 0) << c.what;
    }
  }
  // A position made from the key as stored finds its entry among equal
  // keys by number.
  const StepResult after = StepFrom({Order::kName, NameKey("SMITH"), 3}, true);
  EXPECT_EQ(after.outcome, StepOutcome::kFound);
  EXPECT_EQ(after.position.record_number, 5);
}

TEST_F(StoreOrdersTest, TheStepAfterTheLastEntryStartsAgainAtTheFirst) {
  StepResult step = StepFrom({Order::kZip, "300", 1}, true);
  EXPECT_EQ(step.outcome, StepOutcome::kEnd);
  step = StepFrom(step.position, true);
  EXPECT_EQ(step.position.record_number, 2);
  step = StepFrom({Order::kZip, "100", 2}, false);
  EXPECT_EQ(step.outcome, StepOutcome::kEnd);
  step = StepFrom(step.position, false);
  EXPECT_EQ(step.position.record_number, 1);
}

// A position the caller keeps stays good whatever happened to the data base
// since the step that gave it: each case is done between a step to Brown
// (4) in name order and the step on from there.
TEST_F(StoreOrdersTest, AStepFromAKeptPositionFindsItsEntryAfterOtherWork) {
  // Customer 5's last name changed from Smith by the store.
  const auto rename_smith5 = [](const char* last) {
    return [last] {
      const CustomerRecord smith5 = Named("C5", "Smith", "100");
      CustomerRecord after = smith5;
      after.LastName = last;
      Customers().Change(5, smith5, after, SaveSync::kBeforeReturn);
    };
  };
  const struct {
    const char* what;
    std::function<void()> work;
    int32_t next;  // after Brown 4; 0: Brown 4 is no longer there
    int32_t previous;
  } cases[] = {
      {"nothing", [] {}, 1, 2},
      {"an add before it, by the store",
       [] {
         Customers().Add(Named("C6", "Baker", "400"), SaveSync::kBeforeReturn);
       },
       1, 6},
      {"an add of an equal key after it, as the import saves",
       [this] { StoreRecord(Named("C6", "Brown", "400")); }, 6, 2},
      {"a change that moves another key in front of it", rename_smith5("Able"),
       1, 2},
      {"a change of another key behind it", rename_smith5("Carter"), 5, 2},
      {"a delete of the entry before it",
       [] { Customers().Delete(2, Named("C2", "Adams", "100")); }, 1, 0},
      {"a delete of its own customer",
       [] { Customers().Delete(4, Named("C4", "Brown", "100")); }, 0, 0},
      {"a key moved by the state itself",
       [] { MoveKey(NameIndex, 1, NameKey("SMITH"), NameKey("AARON")); }, 3, 2},
      {"a walk of the order", [] { Customers().Walk(Order::kName, {}); }, 1, 2},
      {"a find of another entry",
       [] { Customers().Find(Order::kName, NameKey("SMITH")); }, 1, 2},
      {"the data base closed and opened again",
       [] {
         CloseDataBaseFiles();
         OpenFile(CustomerFile, DataFileName, CustRecLen);
         DataBaseOpen = true;
         IndexesOpen = OpenIndexFiles();
       },
       1, 2},
      {"the handle stepped by the engine alone",
       [] {
         int32_t number = 0;
         KeyString key;
         ResetKey(NameIndex);
         NextKey(NameIndex, number, key);
       },
       1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrderPosition brown;
    ASSERT_TRUE(StepAnewToBrown(brown));
    const OrderPosition kept = brown;
    c.work();
    ASSERT_TRUE(IndexesOpen);
    const StepResult next = StepFrom(kept, true);
    const StepResult previous = StepFrom(kept, false);
    if (c.next == 0) {
      EXPECT_EQ(next.outcome, StepOutcome::kLost);
    } else {
      EXPECT_EQ(next.outcome, StepOutcome::kFound);
      EXPECT_EQ(next.position.record_number, c.next);
    }
    if (c.previous == 0) {
      EXPECT_EQ(previous.outcome,
                c.next == 0 ? StepOutcome::kLost : StepOutcome::kEnd);
    } else {
      EXPECT_EQ(previous.outcome, StepOutcome::kFound);
      EXPECT_EQ(previous.position.record_number, c.previous);
    }
  }
}

// A find that lands on the place in the index where a kept step left the
// handle, after an add moved the entries there: the step on from the kept
// position still goes from its own entry.
TEST_F(StoreOrdersTest, AFindOrWalkOnTheOldPlaceOfTheHandleIsNoStep) {
  const struct {
    const char* what;
    std::function<void()> land;  // puts the handle where Brown 4 stood
  } cases[] = {
      {"a find", [] { Customers().Find(Order::kName, NameKey("BAKER")); }},
      {"a walk stopped there",
       [] {
         const std::unique_ptr<OrderWalk> walk =
             Customers().Walk(Order::kName, {});
         CustomerRecord customer;
         int32_t number = 0;
         while (walk->Next(customer, number)) {
           if (number == 6) break;
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrderPosition brown;
    ASSERT_TRUE(StepAnewToBrown(brown));
    // Baker goes in where Brown stood, as the import adds a customer.
    ASSERT_EQ(StoreRecord(Named("C6", "Baker", "400")), 6);
    c.land();
    const StepResult next = StepFrom(brown, true);
    EXPECT_EQ(next.outcome, StepOutcome::kFound);
    EXPECT_EQ(next.position.record_number, 1);
  }
  // The same for the code index, through the look-up of a code.
  ASSERT_TRUE(MakeFiveCustomers());
  const StepResult c4 = StepFrom({Order::kCode, "C3", 3}, true);
  ASSERT_EQ(c4.position.record_number, 4);
  ASSERT_EQ(StoreRecord(Named("C35", "Baker", "400")), 6);
  int32_t holder = 0;
  ASSERT_TRUE(Customers().FindCode("C35", holder));
  EXPECT_EQ(StepFrom(c4.position, true).position.record_number, 5);
}

TEST_F(StoreOrdersTest, AStepToAnEntryWithoutItsCustomerIsDamage) {
  LeadZipEntryOf3ToCustomer1();
  CustomerRecord customer;
  StepResult step = Customers().Step({Order::kZip, "100", 5}, true, customer);
  EXPECT_EQ(step.outcome, StepOutcome::kDamaged);
  EXPECT_EQ(step.position.key, "200");
  EXPECT_EQ(step.position.record_number, 1);
  EXPECT_EQ(damaged_index_name, "C:\\ORDERS.IXZ");
  // The step goes on past it.
  step = Customers().Step(step.position, true, customer);
  EXPECT_EQ(step.outcome, StepOutcome::kFound);
  EXPECT_EQ(step.position.record_number, 1);
  EXPECT_EQ(customer.Zip, "300");
  // From customer 1 by its own zip, the last entry: the handle that stood on
  // the damaged entry of the same number is no step from there.
  step = Customers().Step({Order::kZip, "100", 5}, true, customer);
  ASSERT_EQ(step.outcome, StepOutcome::kDamaged);
  EXPECT_EQ(Customers().Step({Order::kZip, "300", 1}, true, customer).outcome,
            StepOutcome::kEnd);

  // An entry of a deleted customer.
  damaged_index_name.clear();
  DeleteRec(CustomerFile, 2);
  step = Customers().Step(NoPlace(Order::kCode), true, customer);
  EXPECT_EQ(step.outcome, StepOutcome::kFound);
  step = Customers().Step(step.position, true, customer);
  EXPECT_EQ(step.outcome, StepOutcome::kDamaged);
  EXPECT_EQ(step.position.record_number, 2);
  EXPECT_EQ(damaged_index_name, "C:\\ORDERS.IXC");
}

TEST_F(StoreOrdersTest, AWalkHandsOutTheRangeOfAnOrder) {
  const auto range = [](const char* from, const char* to) {
    OrderRange r;
    r.has_from = from != nullptr;
    r.from = from != nullptr ? from : "";
    r.has_to = to != nullptr;
    r.to = to != nullptr ? to : "";
    return r;
  };
  const struct {
    Order order;
    OrderRange range;
    std::vector<int32_t> numbers;
  } cases[] = {
      {Order::kZip, range(nullptr, nullptr), {2, 4, 5, 3, 1}},
      {Order::kZip, range("100", "200"), {2, 4, 5, 3}},
      {Order::kZip, range("150", nullptr), {3, 1}},
      {Order::kZip, range(nullptr, "1"), {2, 4, 5}},
      {Order::kZip, range("2", "2"), {3}},
      {Order::kZip, range("301", nullptr), {}},
      {Order::kZip, range("3", "1"), {}},
      // A bound is an inclusive prefix: "SMITH" takes in every Smith.
      {Order::kName, range("B", "SMITH"), {4, 1, 3, 5}},
      {Order::kName, range("SMITH", "SMITH"), {1, 3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.order)) + " " +
                 c.range.from + " .. " + c.range.to);
    bool damaged = true;
    EXPECT_EQ(WalkRange(c.order, c.range, damaged), c.numbers);
    EXPECT_FALSE(damaged);
  }
  // A from longer than the key length is not cut: a zip of the whole ten
  // characters is below it.
  ASSERT_EQ(StoreRecord(Named("C6", "Jones", "1234567890")), 6);
  bool damaged = true;
  EXPECT_EQ(WalkRange(Order::kZip, range("1234567890X", nullptr), damaged),
            (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(WalkRange(Order::kZip, range("1234567890", "1234567890X"), damaged),
            (std::vector<int32_t>{6}));
}

TEST_F(StoreOrdersTest, OnlyAWholeWalkChecksTheCount) {
  // Customer 4 loses its zip entry: the entry count no longer agrees.
  KeyString key = "100";
  int32_t number = 4;
  DeleteKey(ZipIndex, number, key);
  OrderRange part;
  part.has_from = true;
  part.from = "100";
  bool damaged = false;
  EXPECT_EQ(WalkRange(Order::kZip, part, damaged),
            (std::vector<int32_t>{2, 5, 3, 1}));
  EXPECT_FALSE(damaged);
  damaged_index_name.clear();
  EXPECT_EQ(WalkRange(Order::kZip, {}, damaged),
            (std::vector<int32_t>{2, 5, 3, 1}));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged_index_name, "C:\\ORDERS.IXZ");
}

TEST_F(StoreOrdersTest, AWalkStopsAtAnEntryWithoutALiveCustomerOfItsKey) {
  LeadZipEntryOf3ToCustomer1();
  bool damaged = false;
  EXPECT_EQ(WalkRange(Order::kZip, {}, damaged),
            (std::vector<int32_t>{2, 4, 5}));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged_index_name, "C:\\ORDERS.IXZ");

  // The code entry of a deleted customer.
  damaged_index_name.clear();
  DeleteRec(CustomerFile, 3);
  EXPECT_EQ(WalkRange(Order::kCode, {}, damaged), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged_index_name, "C:\\ORDERS.IXC");
}

}  // namespace
}  // namespace customer_test
