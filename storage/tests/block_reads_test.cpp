// Block reads: records served from blocks read once, and every way the file
// changes under them.

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

constexpr uint16_t kSize = 100;  // 40 records to a block of about 4 KB
constexpr int kRecords = 500;

// A record that names its number and a version, so that a stale copy shows.
std::string RecordBytes(int32_t number, int version) {
  std::string bytes(kSize, '\0');
  StoreI32(reinterpret_cast<uint8_t*>(bytes.data()), 0);
  const std::string text =
      "record " + std::to_string(number) + " v" + std::to_string(version);
  bytes.replace(4, text.size(), text);
  return bytes;
}

class BlockReadsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MakeFile(file_, "BLK.DAT", kSize);
    ASSERT_TRUE(EngineOk);
    for (int32_t n = 1; n <= kRecords; ++n) {
      int32_t got = 0;
      AddRec(file_, got, RecordBytes(n, 0).data());
      ASSERT_EQ(got, n);
    }
  }
  void TearDown() override {
    EndBlockReads();
    CloseFile(file_);
  }

  std::string Read(int32_t n) {
    std::string bytes(kSize, '\0');
    GetRec(file_, n, bytes.data());
    return bytes;
  }
  // What the file on disk holds as record n.
  std::string OnDisk(int32_t n) const {
    return HostBytes("BLK.DAT").substr(static_cast<size_t>(n) * kSize, kSize);
  }
  int64_t ReadsFor(const std::function<void()>& work) {
    ResetEngineIoCountsForTest();
    work();
    return EngineIoCountsForTest().reads;
  }

  DataFile file_;
};

TEST_F(BlockReadsTest, EveryRecordInAnyOrderCostsOneReadABlock) {
  std::vector<int32_t> order(kRecords);
  for (int32_t n = 1; n <= kRecords; ++n) order[static_cast<size_t>(n - 1)] = n;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  StartBlockReads(file_);
  const auto read_all = [&] {
    for (int32_t n : order) ASSERT_EQ(Read(n), RecordBytes(n, 0)) << n;
  };
  const int64_t first = ReadsFor(read_all);
  EXPECT_GT(first, 0);
  EXPECT_LE(first, (kRecords + 1) * kSize / 4000 + 1);  // a read each 4 KB
  EXPECT_EQ(ReadsFor(read_all), 0);
  EndBlockReads();
  EXPECT_EQ(ReadsFor([&] { Read(17); }), 1);  // record by record again
}

// After any write of the file the next read gives the file's bytes, and the
// reads go record by record again.
TEST_F(BlockReadsTest, AWriteOfTheFileIsSeenAtOnce) {
  const std::vector<std::pair<const char*, std::function<void(DataFile&)>>>
      writes = {
          {"PutRec",
           [](DataFile& f) { PutRec(f, 5, RecordBytes(5, 1).data()); }},
          {"PutRecs",
           [](DataFile& f) {
             const std::string two = RecordBytes(5, 2) + RecordBytes(6, 2);
             PutRecs(f, 5, 2, two.data());
           }},
          {"DeleteRec", [](DataFile& f) { DeleteRec(f, 5); }},
          {"AddRec after delete",
           [](DataFile& f) {
             DeleteRec(f, 5);
             int32_t n = 0;
             AddRec(f, n, RecordBytes(5, 3).data());
           }},
      };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    StartBlockReads(file_);
    ASSERT_EQ(Read(5), OnDisk(5));
    ASSERT_EQ(Read(6), OnDisk(6));
    write(file_);
    EXPECT_EQ(Read(5), OnDisk(5));
    EXPECT_EQ(Read(6), OnDisk(6));
    EXPECT_EQ(ReadsFor([&] { Read(7), Read(8); }), 2);
  }
}

TEST_F(BlockReadsTest, AFileOpenedAgainInTheSameHandleIsReadAfresh) {
  StartBlockReads(file_);
  ASSERT_EQ(Read(3), RecordBytes(3, 0));
  CloseFile(file_);
  std::string bytes = HostBytes("BLK.DAT");
  bytes.replace(3 * kSize, kSize, RecordBytes(3, 9));
  platform::testing::WriteHostFile(HostPath("BLK.DAT"), bytes);
  OpenFile(file_, "BLK.DAT", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(Read(3), RecordBytes(3, 9));
}

}  // namespace
}  // namespace engine_test
