// The store opened for reading a data base without changing it: its walks
// in each order and range, its reads, the lock it holds, and what stops a
// walk over damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "customer/tests/store_customers.h"
#include "platform/tests/temp_dir.h"

namespace customer_test {
namespace {

using Walked = std::vector<std::pair<std::string, int32_t>>;

OrderRange Range(const char* from, const char* to) {
  OrderRange range;
  range.has_from = from != nullptr;
  if (from != nullptr) range.from = from;
  range.has_to = to != nullptr;
  if (to != nullptr) range.to = to;
  return range;
}

class StoreReadingTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("READ");
    for (const CustomerRecord& c :
         {Customer("A1", "Smith", "30000"), Customer("B2", "Jones", "10000"),
          Customer("C3", "Adams", "20000"), Customer("D4", "Jones", "10000")}) {
      Customers().Add(c, SaveSync::kByCaller);
    }
  }

  void TearDown() override {
    Customers().CloseReading();
    CustomerFixture::TearDown();
  }

  // The clean close of the data base, as ruvbase leaves it.
  static void CloseCleanly() { CloseDataBaseFiles(); }

  std::string Bytes(const char* extension) const {
    return platform::testing::ReadHostFile(
        HostFile("READ" + std::string(extension)));
  }

  // The size of an index's page records: its header's RecordSize.
  size_t PageSize(const char* extension) const {
    const std::string header = Bytes(extension);
    return static_cast<uint8_t>(header[12]) +
           static_cast<uint8_t>(header[13]) * size_t{256};
  }

  // Writes the bytes over the host file at offset.
  void Overwrite(const char* extension, size_t offset,
                 const std::string& bytes) const {
    std::fstream file(HostFile("READ" + std::string(extension)),
                      std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The codes and numbers the walk hands out, and how it ended.
  static Walked Walk(Order order, const OrderRange& range,
                     ReadingWalkEnd& end) {
    const std::unique_ptr<OrderWalk> walk = Customers().Walk(order, range);
    Walked out;
    CustomerRecord customer;
    int32_t number = 0;
    while (walk->Next(customer, number))
      out.emplace_back(customer.CustCode, number);
    end = Customers().WalkEnd(*walk);
    EXPECT_EQ(walk->Damaged(), end.fault == ReadingFault::kDamaged);
    return out;
  }
};

TEST_F(StoreReadingTest, WalksEachOrderAndRangeWithoutWritingAByte) {
  CloseCleanly();
  const char* const kFiles[] = {".DAT", ".IXC", ".IXN", ".IXZ"};
  std::vector<std::string> before;
  for (const char* f : kFiles) before.push_back(Bytes(f));
  ASSERT_EQ(Customers().OpenForReading(), ReadingOpen::kOpened);
  EXPECT_EQ(Customers().Count(), 4);
  struct Case {
    Order order;
    OrderRange range;
    Walked walked;
  };
  const Case cases[] = {
      {Order::kCode, {}, {{"A1", 1}, {"B2", 2}, {"C3", 3}, {"D4", 4}}},
      {Order::kName, {}, {{"C3", 3}, {"B2", 2}, {"D4", 4}, {"A1", 1}}},
      {Order::kZip, {}, {{"B2", 2}, {"D4", 4}, {"C3", 3}, {"A1", 1}}},
      {Order::kName, Range("JONES", "JONES"), {{"B2", 2}, {"D4", 4}}},
      {Order::kCode, Range("B", nullptr), {{"B2", 2}, {"C3", 3}, {"D4", 4}}},
      // A bound is an inclusive prefix: B2 is not above "B".
      {Order::kCode, Range(nullptr, "B"), {{"A1", 1}, {"B2", 2}}},
      {Order::kZip, Range("15000", "25000"), {{"C3", 3}}},
      {Order::kZip, Range("40000", nullptr), {}},
  };
  for (const Case& c : cases) {
    ReadingWalkEnd end;
    EXPECT_EQ(Walk(c.order, c.range, end), c.walked)
        << static_cast<int>(c.order) << " " << c.range.from << "-"
        << c.range.to;
    EXPECT_EQ(end.fault, ReadingFault::kNone);
  }
  CustomerRecord customer;
  Customers().Read(3, customer);
  EXPECT_EQ(customer.LastName, "Adams");
  // No customer there: an empty one, nothing fatal.
  for (const int32_t none : {0, 5, -1}) {
    Customers().Read(none, customer);
    EXPECT_EQ(customer.CustCode, "") << none;
  }
  // The data file is locked while it is read.
  platform::File other;
  EXPECT_EQ(platform::FileOpenLocked(other, DataFileName,
                                     platform::OpenMode::kReadOnly),
            kFileHeldElsewhere);
  Customers().CloseReading();
  size_t i = 0;
  for (const char* f : kFiles) EXPECT_EQ(Bytes(f), before[i++]) << f;
}

TEST_F(StoreReadingTest, AWalkOfManyBatchesHandsOutEveryCustomerInOrder) {
  // Codes in the opposite order to the file's, so that a walk by code goes
  // backwards through the data file, a batch at a time; a gap of deleted
  // records between the neighbours of one read.
  constexpr int kMore = 20000;
  Walked want = {{"A1", 1}, {"B2", 2}, {"C3", 3}, {"D4", 4}};
  for (int i = 0; i < kMore; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "Z%05d", kMore - i);
    Customers().Add(Customer(code, "Lee", "40000"), SaveSync::kByCaller);
    want.emplace_back(code, 5 + i);
  }
  for (int32_t gone = 100; gone < 110; ++gone) {
    CustomerRecord customer;
    Customers().Read(gone, customer);
    ASSERT_TRUE(Customers().Delete(gone, customer).deleted);
  }
  want.erase(std::remove_if(want.begin(), want.end(),
                            [](const auto& e) {
                              return e.second >= 100 && e.second < 110;
                            }),
             want.end());
  std::sort(want.begin(), want.end());
  CloseCleanly();
  ASSERT_EQ(Customers().OpenForReading(), ReadingOpen::kOpened);
  ReadingWalkEnd end;
  EXPECT_EQ(Walk(Order::kCode, {}, end), want);
  EXPECT_EQ(end.fault, ReadingFault::kNone);
  const Walked range = Walk(Order::kCode, Range("Z0", "Z0"), end);
  ASSERT_EQ(range.size(), 9999U);
  EXPECT_EQ(range.front().first, "Z00001");
  EXPECT_EQ(range.back().first, "Z09999");
  EXPECT_EQ(end.fault, ReadingFault::kNone);
}

TEST_F(StoreReadingTest, RefusesADataBaseHeldElsewhereOrMissing) {
  // Still open as the selection leaves it: its lock is held.
  EXPECT_EQ(Customers().OpenForReading(), ReadingOpen::kInUse);
  CloseCleanly();
  DataFileName = "C:\\NONE.DAT";
  EXPECT_EQ(Customers().OpenForReading(), ReadingOpen::kNoDataFile);
  DataFileName = "C:\\READ.DAT";
  EXPECT_EQ(Customers().OpenForReading(), ReadingOpen::kOpened);
}

TEST_F(StoreReadingTest, AnIndexThatLostAnEntryStopsAWholeWalkOnly) {
  KeyString key = MakeNameKey(Customer("D4", "Jones", "10000"));
  int32_t number = 4;
  DeleteKey(NameIndex, number, key);
  ASSERT_TRUE(EngineOk);
  CloseCleanly();  // sealed as it is: only the walk's checks see it
  ASSERT_EQ(Customers().OpenForReading(), ReadingOpen::kOpened);
  ReadingWalkEnd end;
  Walk(Order::kName, {}, end);
  EXPECT_EQ(end.fault, ReadingFault::kDamaged);
  EXPECT_EQ(damaged_index_name, "C:\\READ.IXN");
  EXPECT_EQ(Walk(Order::kName, Range("SMITH", "SMITH"), end),
            (Walked{{"A1", 1}}));
  EXPECT_EQ(end.fault, ReadingFault::kNone);
}

TEST_F(StoreReadingTest, DamagedOrMissingIndexFilesStopTheWalkBeforeItsFirst) {
  CloseCleanly();
  std::filesystem::remove(HostFile("READ.IXZ"));
  // A key byte of the first page: the seal breaks.
  Overwrite(".IXN", PageSize(".IXN") + 10, "\x7e");
  // Without a seal (an older program closed it) a page of nonsense is
  // found by the walk itself.
  Overwrite(".IXC", 18, std::string(28, '\0'));
  Overwrite(".IXC", PageSize(".IXC"), std::string(PageSize(".IXC"), '\xff'));
  ASSERT_EQ(Customers().OpenForReading(), ReadingOpen::kOpened);
  const struct {
    Order order;
    ReadingFault fault;
  } cases[] = {{Order::kZip, ReadingFault::kIndexUnusable},
               {Order::kName, ReadingFault::kDamaged},
               {Order::kCode, ReadingFault::kIndexUnreadable}};
  for (const auto& c : cases) {
    ReadingWalkEnd end;
    EXPECT_EQ(Walk(c.order, {}, end), Walked{}) << static_cast<int>(c.order);
    EXPECT_EQ(end.fault, c.fault) << static_cast<int>(c.order);
    EXPECT_EQ(end.index_name, OrderIndexName(c.order));
    EXPECT_EQ(end.detail.empty(), c.fault != ReadingFault::kIndexUnreadable)
        << end.detail;
  }
}

}  // namespace
}  // namespace customer_test
