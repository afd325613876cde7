// Indexes are believed only after a check: the count at open and the
// checked walk of every output run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "customer/state/database_state.h"
#include "customer/tests/customer_fixture.h"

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

  // Opens the data file and the indexes as the selection does.
  bool Reopen() {
    OpenFile(CustomerFile, DataFileName, CustRecLen);
    EXPECT_TRUE(EngineOk);
    DataBaseOpen = true;
    const bool opened = OpenIndexFiles();
    IndexesOpen = opened;
    if (!opened) CloseIndexHandles();
    return opened;
  }

  // Walks the index to its end: the codes reached.
  static std::vector<std::string> Walk(IndexFile& index, CheckedWalk& walk) {
    std::vector<std::string> codes;
    StartCheckedWalk(walk, index);
    int32_t number = 0;
    while (NextCheckedRecord(walk, number)) codes.push_back(CustRec.CustCode);
    return codes;
  }
};

TEST_F(IndexTrustTest, TheOpenCountsEveryIndexClosedCleanly) {
  StoreCustomers(100);
  CloseDataBaseFiles();
  ASSERT_TRUE(Reopen());
  EXPECT_TRUE(DamagedIndexName.empty());
  int64_t entries = 0;
  EXPECT_TRUE(CountIndexEntries(NameIndex, entries));
  EXPECT_EQ(entries, 100);

  // The root moved to page 1, a sound leaf of 30 entries: only the count
  // finds it.
  const int32_t root = ReadCodeRoot();
  ASSERT_GT(root, 1);
  CloseAndPatch(8, 1);
  EXPECT_FALSE(Reopen());
  EXPECT_EQ(DamagedIndexName, "C:\\TRUST.IXC");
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
    EXPECT_EQ(DamagedIndexName, "C:\\TRUST.IXC") << c.what;
    CloseDataBaseFiles();
    std::filesystem::copy_file(
        HostFile("SOUND.IXC"), HostFile("TRUST.IXC"),
        std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(Reopen());
}

TEST_F(IndexTrustTest, TheWalkChecksEachRecordAndTheCount) {
  StoreCustomers(5);
  CheckedWalk walk;
  EXPECT_EQ(Walk(CodeIndex, walk),
            (std::vector<std::string>{"C001", "C002", "C003", "C004", "C005"}));
  EXPECT_FALSE(walk.Check.Damaged);

  // An entry whose record is deleted; then the record comes back.
  GetCustRec(CustomerFile, 3);
  const CustomerRecord third = CustRec;
  DeleteRec(CustomerFile, 3);
  EXPECT_EQ(Walk(ZipIndex, walk), (std::vector<std::string>{"C001", "C002"}));
  EXPECT_TRUE(walk.Check.Damaged);
  EXPECT_EQ(DamagedIndexName, "C:\\TRUST.IXZ");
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
  EXPECT_EQ(Walk(CodeIndex, walk),
            (std::vector<std::string>{"C001", "C002", "C003"}));
  EXPECT_TRUE(walk.Check.Damaged);
  EXPECT_EQ(DamagedIndexName, "C:\\TRUST.IXC");
  key = "C004";
  DeleteKey(CodeIndex, number, key);
  key = "C004";
  AddKey(CodeIndex, 4, key);

  // Every entry right but one missing: the count at the end tells.
  key = "C003";
  DeleteKey(CodeIndex, number, key);
  DamagedIndexName.clear();
  EXPECT_EQ(Walk(CodeIndex, walk),
            (std::vector<std::string>{"C001", "C002", "C004", "C005"}));
  EXPECT_TRUE(walk.Check.Damaged);
  EXPECT_EQ(DamagedIndexName, "C:\\TRUST.IXC");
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
  CheckedWalk walk;
  const std::vector<std::string> codes = Walk(CodeIndex, walk);
  EXPECT_TRUE(walk.Check.Damaged);
  ASSERT_FALSE(codes.empty());
  // The first leaf, the root's first entry, then C001 again.
  EXPECT_EQ(codes.size(), 31U);
  EXPECT_EQ(codes.back(), "C031");
  ReleaseIndex(CodeIndex);
}

}  // namespace
}  // namespace customer_test
