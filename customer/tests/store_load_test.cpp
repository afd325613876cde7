// The store's load of many customers at once: the code rule of Add, the
// numbers it gives, and the customers and keys stored at its Finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "customer/tests/store_customers.h"

namespace customer_test {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

// A customer whose last name comes from its code.
CustomerRecord Coded(const std::string& code, const std::string& zip) {
  return Customer(code, "Name" + code, zip);
}

class StoreLoadTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("LOAD");
  }

  // Adds the customers through a load; the numbers of the adds written.
  static std::vector<int32_t> Load(const std::vector<CustomerRecord>& all) {
    const std::unique_ptr<CustomerLoad> load = Customers().StartLoad();
    std::vector<int32_t> numbers;
    for (const CustomerRecord& c : all) {
      const SaveResult added = load->Add(c);
      EXPECT_EQ(added.outcome, SaveOutcome::kWritten) << c.CustCode;
      numbers.push_back(added.record_number);
    }
    load->Finish();
    return numbers;
  }
};

TEST_F(StoreLoadTest, ACodeTakenInTheLoadIsRefusedWithItsHolder) {
  const std::unique_ptr<CustomerLoad> load = Customers().StartLoad();
  EXPECT_EQ(load->Add(Coded("B2", "20002")).record_number, 1);
  EXPECT_EQ(load->Add(Coded("A1", "10001")).record_number, 2);
  CustomerRecord again = Coded("b2", "30003");
  const SaveResult taken = load->Add(again);
  EXPECT_EQ(taken.outcome, SaveOutcome::kCodeTaken);
  EXPECT_EQ(taken.record_number, 1);
  int32_t holder = 0;
  EXPECT_TRUE(load->FindCode("A1", holder));
  EXPECT_EQ(holder, 2);
  EXPECT_FALSE(load->FindCode("C3", holder));
  load->Finish();
  EXPECT_EQ(Customers().Count(), 2);
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"A1", 2}, {"B2", 1}}));
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"10001", 2}, {"20002", 1}}));
  EXPECT_EQ(ReadRecord(2).LastName, "NameA1");
}

TEST_F(StoreLoadTest, ManyCustomersGetTheirNumbersAndKeysInOrder) {
  std::vector<CustomerRecord> all;
  EntryList codes;
  for (int i = 0; i < 600; ++i) {
    // Codes out of order, zips often equal.
    const std::string code = "K" + std::to_string(1000 + (i * 7) % 600);
    all.push_back(Coded(code, std::to_string(50000 + i % 3)));
    codes.emplace_back(code, i + 1);
  }
  const std::vector<int32_t> numbers = Load(all);
  EXPECT_EQ(numbers.back(), 600);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(Entries(CodeIndex), codes);
  const EntryList zips = Entries(ZipIndex);
  ASSERT_EQ(zips.size(), 600u);
  EXPECT_EQ(zips[0], (std::pair<std::string, int32_t>{"50000", 1}));
  EXPECT_EQ(zips[1], (std::pair<std::string, int32_t>{"50000", 4}));
  EXPECT_EQ(ReadRecord(600).CustCode, all[599].CustCode);
  EXPECT_EQ(Customers().Count(), 600);
}

// Codes held past the room first expected are all found again, each with
// its own holder, and codes that only share a prefix are not taken.
TEST_F(StoreLoadTest, EveryCodeOfALargeLoadIsFoundWithItsHolder) {
  const std::unique_ptr<CustomerLoad> load = Customers().StartLoad();
  load->Expect(4);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(load->Add(Coded("Q" + std::to_string(i), "1")).record_number,
              i + 1);
  }
  for (int i = 0; i < 3000; i += 7) {
    const SaveResult taken = load->Add(Coded("q" + std::to_string(i), "2"));
    EXPECT_EQ(taken.outcome, SaveOutcome::kCodeTaken) << i;
    EXPECT_EQ(taken.record_number, i + 1) << i;
  }
  int32_t holder = 0;
  EXPECT_FALSE(load->FindCode("Q30000", holder));
  EXPECT_FALSE(load->FindCode("Q", holder));
  load->Finish();
  EXPECT_EQ(Customers().Count(), 3000);
}

TEST_F(StoreLoadTest, FreedSlotsAreTakenFirstAndTheLoadEndsWhenDropped) {
  for (const char* code : {"X1", "X2", "X3"}) {
    Customers().Add(Coded(code, "00000"), SaveSync::kByCaller);
  }
  for (int32_t n = 1; n <= 3; ++n) {
    const std::string code = "X" + std::to_string(n);
    ASSERT_TRUE(Customers().Delete(n, Coded(code, "00000")).deleted);
  }
  {
    const std::unique_ptr<CustomerLoad> load = Customers().StartLoad();
    for (const char* code : {"N1", "N2", "N3", "N4"}) {
      EXPECT_EQ(load->Add(Coded(code, "11111")).outcome, SaveOutcome::kWritten);
    }
  }  // no Finish: the load's end stores what it kept back
  // The slot deleted last is reused first, then the file grows.
  EXPECT_EQ(Entries(CodeIndex),
            (EntryList{{"N1", 3}, {"N2", 2}, {"N3", 1}, {"N4", 4}}));
  EXPECT_EQ(ReadRecord(4).CustCode, "N4");
  EXPECT_EQ(Customers().Count(), 4);
}

TEST_F(StoreLoadTest, IntoADataBaseWithCustomersEachIsAddedAsAddAddsIt) {
  Customers().Add(Coded("OLD", "99999"), SaveSync::kByCaller);
  const std::unique_ptr<CustomerLoad> load = Customers().StartLoad();
  int32_t holder = 0;
  EXPECT_TRUE(load->FindCode("OLD", holder));
  const SaveResult taken = load->Add(Coded("old", "00001"));
  EXPECT_EQ(taken.outcome, SaveOutcome::kCodeTaken);
  EXPECT_EQ(taken.record_number, 1);
  // Stored at once: the store finds it before the Finish.
  EXPECT_EQ(load->Add(Coded("NEW", "00002")).record_number, 2);
  EXPECT_TRUE(Customers().FindCode("NEW", holder));
  load->Finish();
  EXPECT_EQ(Entries(ZipIndex), (EntryList{{"00002", 2}, {"99999", 1}}));
}

// The load by number (the copy of a data base): each customer under its
// own number, the numbers between them free for the next adds, the keys
// made; refused, nothing changed, into a data file that holds records.
TEST_F(StoreLoadTest, LoadByNumberKeepsTheNumbers) {
  const std::vector<std::pair<int32_t, CustomerRecord>> moved = {
      {2, Coded("B2", "20002")},
      {3, Coded("A1", "10001")},
      {6, Coded("C3", "00003")}};
  const auto feed = [&moved](const NumberedVisit& put) {
    for (const auto& [number, customer] : moved) put(number, customer);
  };
  ASSERT_TRUE(Customers().LoadNumbered(feed));
  EXPECT_TRUE(IndexesOpen);
  EXPECT_EQ(Customers().Count(), 3);
  for (const auto& [number, customer] : moved) {
    CustomerRecord read;
    ASSERT_TRUE(Customers().Read(number, read)) << number;
    EXPECT_EQ(read, customer) << number;
  }
  EXPECT_EQ(Entries(CodeIndex), (EntryList{{"A1", 3}, {"B2", 2}, {"C3", 6}}));
  EXPECT_EQ(Entries(ZipIndex),
            (EntryList{{"00003", 6}, {"10001", 3}, {"20002", 2}}));
  // The numbers no customer had are the free ones the next adds take.
  std::vector<int32_t> added;
  for (const char* code : {"D4", "E5", "F6", "G7"}) {
    added.push_back(Customers()
                        .Add(Coded(code, "1"), SaveSync::kBeforeReturn)
                        .record_number);
  }
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<int32_t>{1, 4, 5, 7}));

  EXPECT_FALSE(Customers().LoadNumbered(feed));
  EXPECT_EQ(Customers().Count(), 7);
}

}  // namespace
}  // namespace customer_test
