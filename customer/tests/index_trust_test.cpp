// Indexes are believed only after a check: the count at open and the
// checked walk of every output run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "customer/state/customer_file.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "customer/tests/customer_fixture.h"
#include "platform/tests/temp_dir.h"
#include "storage/testing/engine_testing.h"

namespace customer_test {
namespace {

constexpr int kCodePage = 60 * (CodeKeyLen + 9) + 5;  // bytes a code page

class IndexTrustTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("TRUST");
  }

  // n customers C001.. in code order, so that the code index splits into
  // leaves of 30 under one root once it holds more than 60.
  void StoreCustomers(int n) {
    for (int i = 1; i <= n; ++i) {
      CustomerRecord r;
      r.CustCode = "C" +
                   std::string(i < 10    ? "00"
                               : i < 100 ? "0"
                                         : "") +
                   std::to_string(i);
      r.LastName = "NAME" + r.CustCode;
      r.Zip = std::to_string(10000 + i);
      r.Attn = "N";
      StoreRecord(r);
      ASSERT_TRUE(EngineOk);
    }
  }

  // Closes the data base cleanly and changes four bytes of the code index.
  void CloseAndPatch(int64_t offset, int32_t value) {
    CloseDataBaseFiles();
    std::fstream f(HostFile("TRUST.IXC"),
                   std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    for (int i = 0; i < 4; ++i) {
      f.put(
          static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
    }
  }

  int32_t ReadCodeRoot() {
    std::ifstream f(HostFile("TRUST.IXC"), std::ios::binary);
    f.seekg(8);
    uint8_t b[4] = {};
    f.read(reinterpret_cast<char*>(b), 4);
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
  }

  // Opens the data file and the indexes as the selection does; checks_
  // counts the whole checks begun.
  bool Reopen() {
    OpenFile(CustomerFile, DataFileName, CustRecLen);
    EXPECT_TRUE(EngineOk);
    DataBaseOpen = true;
    const bool opened = OpenIndexFiles([] { ++checks_; });
    IndexesOpen = opened;
    if (!opened) CloseIndexHandles();
    return opened;
  }

  // The four files of the data base, by extension.
  static constexpr const char* kFiles[] = {"DAT", "IXC", "IXN", "IXZ"};
  std::string Bytes(const char* extension) const {
    return platform::testing::ReadHostFile(
        HostFile(std::string("TRUST.") + extension));
  }
  void Write(const char* extension, const std::string& bytes) const {
    platform::testing::WriteHostFile(
        HostFile(std::string("TRUST.") + extension), bytes);
  }
  // The headers as an older program's close leaves them: bytes 18 and up
  // of every header zero.
  void Unseal() const {
    for (const char* extension : kFiles) {
      std::string bytes = Bytes(extension);
      for (size_t i = 18; i < 46; ++i) bytes[i] = '\0';
      Write(extension, bytes);
    }
  }

  static inline int checks_ = 0;

  // Walks the order to its end through the store: the codes reached;
  // damaged tells whether the walk stopped on damage.
  static std::vector<std::string> Walk(Order order, bool& damaged) {
    std::vector<std::string> codes;
    const std::unique_ptr<OrderWalk> walk =
        Customers().Walk(order, OrderRange{});
    CustomerRecord customer;
    int32_t number = 0;
    while (walk->Next(customer, number)) codes.push_back(customer.CustCode);
    damaged = walk->Damaged();
    return codes;
  }
};

TEST_F(IndexTrustTest, TheOpenCountsEveryIndexClosedCleanly) {
  StoreCustomers(100);
  CloseDataBaseFiles();
  ASSERT_TRUE(Reopen());
  EXPECT_TRUE(damaged_index_name.empty());
  int64_t entries = 0;
  EXPECT_TRUE(CountIndexEntries(NameIndex, entries));
  EXPECT_EQ(entries, 100);

  // The root moved to page 1, a sound leaf of 30 entries: only the count
  // finds it.
  const int32_t root = ReadCodeRoot();
  ASSERT_GT(root, 1);
  CloseAndPatch(8, 1);
  EXPECT_FALSE(Reopen());
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXC");
  // Nothing of the damaged file was written: a rebuild makes it anew.
  EXPECT_EQ(ReadCodeRoot(), 1);
}

TEST_F(IndexTrustTest, TheCountRefusesATreeThatCannotBeWalked) {
  StoreCustomers(100);
  const int32_t root = CodeIndex.Root;
  CloseDataBaseFiles();
  const int64_t root_page = int64_t{root} * kCodePage;
  struct Case {
    const char* what;
    int64_t offset;
    int32_t value;
  };
  const Case cases[] = {
      {"root outside the file", 8, 999},
      {"child outside the file", root_page + 1, 999},
      {"child is the root itself", root_page + 1, root},
      {"child is the header", root_page + 1, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::copy_file(
        HostFile("TRUST.IXC"), HostFile("SOUND.IXC"),
        std::filesystem::copy_options::overwrite_existing);
    CloseAndPatch(c.offset, c.value);
    EXPECT_FALSE(Reopen()) << c.what;
    EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXC") << c.what;
    CloseDataBaseFiles();
    std::filesystem::copy_file(
        HostFile("SOUND.IXC"), HostFile("TRUST.IXC"),
        std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(Reopen());
}

TEST_F(IndexTrustTest, TheWalkChecksEachRecordAndTheCount) {
  StoreCustomers(5);
  bool damaged = false;
  EXPECT_EQ(Walk(Order::kCode, damaged),
            (std::vector<std::string>{"C001", "C002", "C003", "C004", "C005"}));
  EXPECT_FALSE(damaged);

  // An entry whose record is deleted; then the record comes back.
  GetCustRec(CustomerFile, 3);
  const CustomerRecord third = CustRec;
  DeleteRec(CustomerFile, 3);
  EXPECT_EQ(Walk(Order::kZip, damaged),
            (std::vector<std::string>{"C001", "C002"}));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXZ");
  CustRec = third;
  int32_t back = 0;
  AddCustRec(CustomerFile, back);
  ASSERT_EQ(back, 3);

  // An entry that leads to another live record, whose own key differs.
  KeyString key = "C004";
  int32_t number = 4;
  DeleteKey(CodeIndex, number, key);
  key = "C004";
  AddKey(CodeIndex, 5, key);
  EXPECT_EQ(Walk(Order::kCode, damaged),
            (std::vector<std::string>{"C001", "C002", "C003"}));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXC");
  key = "C004";
  DeleteKey(CodeIndex, number, key);
  key = "C004";
  AddKey(CodeIndex, 4, key);

  // Every entry right but one missing: the count at the end tells.
  key = "C003";
  DeleteKey(CodeIndex, number, key);
  damaged_index_name.clear();
  EXPECT_EQ(Walk(Order::kCode, damaged),
            (std::vector<std::string>{"C001", "C002", "C004", "C005"}));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXC");
}

TEST_F(IndexTrustTest, ARecordReachedTwiceIsDamage) {
  // The root's first item leads to the same leaf as its left link: every
  // entry of that leaf is reached twice, each time with its own key, and
  // only the bitmap of records reached tells.
  StoreCustomers(100);
  const int64_t root_page = int64_t{CodeIndex.Root} * kCodePage;
  CloseDataBaseFiles();
  std::ifstream in(HostFile("TRUST.IXC"), std::ios::binary);
  in.seekg(root_page + 1);
  uint8_t left[4] = {};
  in.read(reinterpret_cast<char*>(left), 4);
  in.close();
  CloseAndPatch(root_page + 9,
                static_cast<int32_t>(left[0] | left[1] << 8 | left[2] << 16 |
                                     left[3] << 24));
  // Opened without the count of the selection, as a walk may meet damage
  // that arose after the open.
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  OpenIndex(CodeIndex, CodeIndexName, CodeKeyLen, 0);
  ASSERT_TRUE(EngineOk);
  DataBaseOpen = true;
  bool damaged = false;
  const std::vector<std::string> codes = Walk(Order::kCode, damaged);
  EXPECT_TRUE(damaged);
  ASSERT_FALSE(codes.empty());
  // The first leaf, the root's first entry, then C001 again.
  EXPECT_EQ(codes.size(), 31U);
  EXPECT_EQ(codes.back(), "C031");
  ReleaseIndex(CodeIndex);
}

// Damage of a cleanly closed code index that keeps its entry count: in
// its first leaf (page 1, C001 ..), as the bytes of items 1 and 2 say.
struct CountKeepingDamage {
  const char* what;
  void (*apply)(std::string& ixc);
};
constexpr int kItem = CodeKeyLen + 9;
constexpr int kFirstItem = kCodePage + 5;
const CountKeepingDamage kDamages[] = {
    {"an item copied over its neighbour",
     [](std::string& ixc) {
       ixc.replace(kFirstItem + kItem, kItem, ixc.substr(kFirstItem, kItem));
     }},
    {"two items swapped",
     [](std::string& ixc) {
       const std::string first = ixc.substr(kFirstItem, kItem);
       ixc.replace(kFirstItem, kItem, ixc.substr(kFirstItem + kItem, kItem));
       ixc.replace(kFirstItem + kItem, kItem, first);
     }},
    {"a key length made shorter",
     [](std::string& ixc) { --ixc[kFirstItem + kItem + 8]; }},
    {"a record reference led to another customer",
     [](std::string& ixc) { ixc[kFirstItem] = 50; }},
};

TEST_F(IndexTrustTest, ASealedDataBaseIsBelievedAndKeptAsItWas) {
  StoreCustomers(100);
  CloseDataBaseFiles();
  for (const char* extension : kFiles) {
    EXPECT_EQ(Bytes(extension).substr(18, 4), "SEAL") << extension;
  }
  const std::string ixn = Bytes("IXN");
  checks_ = 0;
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(checks_, 0);
  // Opened and closed unchanged: nothing is written, the seals stay.
  ResetEngineIoCountsForTest();
  CloseDataBaseFiles();
  EXPECT_EQ(EngineIoCountsForTest().writes, 0);
  EXPECT_EQ(Bytes("IXN"), ixn);
  // A change seals all four anew, with one new stamp.
  ASSERT_TRUE(Reopen());
  CustRec = CustomerRecord{};
  CustRec.CustCode = "C101";
  CustRec.Attn = "N";
  int32_t number = 0;
  ASSERT_TRUE(AddCustomerWithKeys(number));
  CloseDataBaseFiles();
  const std::string stamp = Bytes("DAT").substr(22, 8);
  EXPECT_NE(Bytes("IXN").substr(22, 8), ixn.substr(22, 8));
  for (const char* extension : kFiles) {
    EXPECT_EQ(Bytes(extension).substr(22, 8), stamp) << extension;
  }
  EXPECT_TRUE(Reopen());
  EXPECT_EQ(checks_, 0);
}

TEST_F(IndexTrustTest, AnUnsealedDataBaseIsCheckedWholeOnceThenSealed) {
  StoreCustomers(100);
  CloseDataBaseFiles();
  Unseal();
  checks_ = 0;
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(checks_, 1);
  // Closed unchanged, it is sealed all the same: header records only.
  ResetEngineIoCountsForTest();
  CloseDataBaseFiles();
  EXPECT_EQ(EngineIoCountsForTest().writes, 4);
  for (const char* extension : kFiles) {
    EXPECT_EQ(Bytes(extension).substr(18, 4), "SEAL") << extension;
  }
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(checks_, 1);
  // One index without a seal beside sealed files: that one is checked.
  CloseDataBaseFiles();
  std::string ixz = Bytes("IXZ");
  for (size_t i = 18; i < 46; ++i) ixz[i] = '\0';
  Write("IXZ", ixz);
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(checks_, 2);
}

TEST_F(IndexTrustTest, DamageThatKeepsTheCountIsCaughtSealedOrNot) {
  StoreCustomers(100);
  CloseDataBaseFiles();
  const std::string sound = Bytes("IXC");
  for (const bool sealed : {true, false}) {
    for (const CountKeepingDamage& damage : kDamages) {
      SCOPED_TRACE(std::string(damage.what) + (sealed ? "" : ", unsealed"));
      if (!sealed) Unseal();
      std::string ixc = Bytes("IXC");
      damage.apply(ixc);
      Write("IXC", ixc);
      checks_ = 0;
      EXPECT_FALSE(Reopen());
      EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXC");
      EXPECT_EQ(checks_, sealed ? 0 : 1);
      // Nothing of the damaged file was written.
      EXPECT_EQ(Bytes("IXC"), ixc);
      CloseDataBaseFiles();
      Write("IXC", sound);
    }
  }
}

TEST_F(IndexTrustTest, AnIndexOfAnotherDataFileOrStateIsRefused) {
  // Another data base of as many customers, made alike first.
  CloseDataBaseFiles();
  MakeOpenDataBase("OTHER");
  StoreCustomers(100);
  CloseDataBaseFiles();
  const std::string other_ixn =
      platform::testing::ReadHostFile(HostFile("OTHER.IXN"));
  MakeOpenDataBase("TRUST");
  StoreCustomers(100);
  CloseDataBaseFiles();
  const std::string own_ixn = Bytes("IXN");
  EXPECT_EQ(WithoutSealForTest(other_ixn), WithoutSealForTest(own_ixn));
  Write("IXN", other_ixn);
  EXPECT_FALSE(Reopen());
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXN");
  CloseDataBaseFiles();

  // Its own index of an earlier close, after a change that kept the count
  // and the slots (a name edited).
  Write("IXN", own_ixn);
  ASSERT_TRUE(Reopen());
  const std::string earlier = Bytes("IXN");
  GetCustRec(CustomerFile, 5);
  const KeyString old_key = MakeNameKey(CustRec);
  CustRec.LastName = "RENAMED";
  PutCustRec(CustomerFile, 5);
  ASSERT_TRUE(MoveKey(NameIndex, 5, old_key, MakeNameKey(CustRec)));
  CloseDataBaseFiles();
  Write("IXN", earlier);
  EXPECT_FALSE(Reopen());
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXN");
}

TEST_F(IndexTrustTest, ADataFileChangedBehindTheIndexesBackIsRefused) {
  StoreCustomers(100);
  CloseDataBaseFiles();
  // A record appended by something else: the slots no longer agree.
  Write("DAT", Bytes("DAT") + Bytes("DAT").substr(CustRecLen, CustRecLen));
  EXPECT_FALSE(Reopen());
  EXPECT_EQ(damaged_index_name, "C:\\TRUST.IXC");
}

}  // namespace
}  // namespace customer_test
