// The seal of a clean close: the CRC32C, the page sums kept as pages are
// written, the header bytes a close writes (or leaves), and the verdict of
// an index's seal beside its data file's.

#include <string>
#include <vector>

#include "base/crc32c.h"
#include "base/little_endian.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

constexpr uint8_t kKey = 10;
constexpr uint16_t kPage = IndexRecordSize(kKey);

TEST(Crc32c, KnownValuesBothWaysAndInPieces) {
  std::string ascending;
  for (int i = 0; i < 32; ++i) ascending += static_cast<char>(i);
  std::string long_text;
  for (int i = 0; i < 5000; ++i) long_text += static_cast<char>(i * 7 + 3);
  const struct {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0},
      {"123456789", 0xE3069283},
      {std::string(32, '\0'), 0x8A9136AA},
      {std::string(32, '\xFF'), 0x62A8AB43},
      {ascending, 0x46DD794E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Crc32c(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes;
    EXPECT_EQ(Crc32cPortable(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes;
  }
  const uint32_t whole = Crc32c(long_text.data(), long_text.size());
  EXPECT_EQ(Crc32cPortable(long_text.data(), long_text.size()), whole);
  for (const size_t cut : {size_t{0}, size_t{1}, size_t{7}, size_t{4093}}) {
    const uint32_t first = Crc32c(long_text.data(), cut);
    EXPECT_EQ(Crc32c(long_text.data() + cut, long_text.size() - cut, first),
              whole)
        << cut;
  }
}

class SealTest : public EngineTest {
 protected:
  // An index of n keys added one by one (pages split and, with the page
  // cache off, written as they leave the stack), every other one deleted
  // again (pages merged and freed).
  void Fill(int n) {
    MakeIndex(index_, "S.IXZ", kKey, 1);
    for (int i = 0; i < n; ++i) {
      KeyString key = "Z" + std::to_string(100000 + (i * 7919) % n);
      AddKey(index_, i + 1, key);
    }
    for (int i = 0; i < n; i += 2) {
      KeyString key = "Z" + std::to_string(100000 + (i * 7919) % n);
      int32_t record = i + 1;
      DeleteKey(index_, record, key);
      ASSERT_TRUE(EngineOk);
    }
  }
  // The data file the seal speaks of.
  void MakeData() {
    MakeFile(data_, "S.DAT", 20);
    uint8_t record[20] = {};
    for (int i = 0; i < 5; ++i) {
      int32_t n = 0;
      AddRec(data_, n, record);
    }
    DeleteRec(data_, 2);
  }
  // Closes the index sealed beside data_.
  void CloseSealed(uint64_t stamp) {
    CloseSeal(index_.Data, stamp, data_);
    CloseIndex(index_);
  }
  // Opens the index again and reads it as the open does: whether it can
  // be counted and its seal holds.
  bool ReopenHolds() {
    OpenIndex(index_, "S.IXZ", kKey, 1);
    EXPECT_TRUE(EngineOk);
    int64_t entries = 0;
    return CountIndexEntries(index_, entries) && SealHolds(index_.Data);
  }
  void Poke(int64_t offset, uint8_t value) {
    std::string bytes = HostBytes("S.IXZ");
    bytes[static_cast<size_t>(offset)] = static_cast<char>(value);
    WriteHostFile(HostPath("S.IXZ"), bytes);
  }

  IndexFile index_;
  DataFile data_;
};

TEST_F(SealTest, TheSumsKeptWhilePagesAreWrittenAreThoseOfTheFile) {
  MakeData();
  for (const int64_t cap : {int64_t{0}, int64_t{-1}}) {
    SCOPED_TRACE(cap);
    SetPageCacheCapForTest(cap);
    Fill(900);
    CloseSealed(0x0123456789ABCDEF);
    const std::string bytes = HostBytes("S.IXZ");
    ASSERT_GT(bytes.size(), size_t{10} * kPage);
    EXPECT_EQ(bytes.substr(18, 4), "SEAL");
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(LoadU32(header + 22), 0x89ABCDEFu);
    EXPECT_EQ(LoadU32(header + 26), 0x01234567u);
    EXPECT_EQ(LoadI32(header + 30), 6);  // the data file's slots
    EXPECT_EQ(LoadI32(header + 34), 2);  // its free head
    EXPECT_EQ(LoadI32(header + 38), 1);  // its free count
    // The sum over the header and the sum of each page, as the layout says.
    std::string sums;
    for (size_t at = kPage; at < bytes.size(); at += kPage) {
      uint8_t sum[4];
      StoreU32(sum, Crc32c(bytes.data() + at, kPage));
      sums.append(reinterpret_cast<const char*>(sum), 4);
    }
    EXPECT_EQ(LoadU32(header + 42),
              Crc32c(sums.data(), sums.size(), Crc32c(header, 42)));
    EXPECT_EQ(bytes.substr(46, kPage - 46), std::string(kPage - 46, '\0'));
    EXPECT_TRUE(ReopenHolds());
    CloseIndex(index_);
  }
}

TEST_F(SealTest, AnyChangedByteBreaksIt) {
  MakeData();
  Fill(300);
  CloseSealed(77);
  const std::string sound = HostBytes("S.IXZ");
  const int64_t last = static_cast<int64_t>(sound.size()) - 1;
  const struct {
    const char* what;
    int64_t offset;
  } cases[] = {
      {"the root in the header", 8},
      {"the stamp", 25},
      {"the data file's slots", 30},
      {"the sum itself", 44},
      {"an item count", kPage},
      {"a key byte", kPage + 5 + 9},
      {"a byte behind the items in use", 2 * kPage - 1},
      {"the last byte of the file", last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Poke(c.offset,
         static_cast<uint8_t>(sound[static_cast<size_t>(c.offset)] ^ 0x04));
    EXPECT_FALSE(ReopenHolds());
    ReleaseIndex(index_);
    WriteHostFile(HostPath("S.IXZ"), sound);
  }
  EXPECT_TRUE(ReopenHolds());
  ReleaseIndex(index_);
}

TEST_F(SealTest, WhatACloseWritesAndWhenItSeals) {
  MakeData();
  Fill(200);
  // A close that is not asked to seal leaves zeros behind the open mark,
  // as before.
  CloseIndex(index_);
  const std::string plain = HostBytes("S.IXZ");
  EXPECT_EQ(plain.substr(14, kPage - 14), std::string(kPage - 14, '\0'));
  EXPECT_FALSE(ReopenHolds());

  // Opened, counted, unchanged and sealed: only the header is written,
  // without an open mark before it.
  ResetEngineIoCountsForTest();
  CloseSealed(5);
  EXPECT_EQ(EngineIoCountsForTest().writes, 1);
  const std::string sealed = HostBytes("S.IXZ");
  EXPECT_EQ(sealed.substr(kPage), plain.substr(kPage));
  EXPECT_EQ(sealed.substr(0, 18), plain.substr(0, 18));
  EXPECT_TRUE(ReopenHolds());

  // Opened without the count and changed: the sums of the pages not
  // written are not known, so the close writes no seal.
  CloseIndex(index_);
  OpenIndex(index_, "S.IXZ", kKey, 1);
  KeyString key = "A";
  AddKey(index_, 1, key);
  CloseSealed(6);
  EXPECT_EQ(HostBytes("S.IXZ").substr(14, 32), std::string(32, '\0'));
}

TEST(SealVerdict, OfAnIndexBesideItsDataFile) {
  FileSeal data;
  data.Present = true;
  data.Stamp = 9;
  data.DataSlots = 6;
  data.DataFreeHead = 2;
  data.DataFreeCount = 1;
  const DataFigures now{6, 2, 1};
  FileSeal other_stamp = data;
  other_stamp.Stamp = 10;
  FileSeal other_slots = data;
  other_slots.DataSlots = 7;
  FileSeal other_head = data;
  other_head.DataFreeHead = 3;
  FileSeal other_count = data;
  other_count.DataFreeCount = 2;
  const FileSeal none;
  const struct {
    const char* what;
    FileSeal index;
    bool index_holds;
    FileSeal data;
    bool data_holds;
    SealVerdict verdict;
  } cases[] = {
      {"both of one close", data, true, data, true, SealVerdict::kHolds},
      {"the index changed", data, false, data, true, SealVerdict::kBroken},
      {"the index of another close", other_stamp, true, data, true,
       SealVerdict::kBroken},
      {"records added since", other_slots, true, data, true,
       SealVerdict::kBroken},
      {"a record freed since", other_head, true, data, true,
       SealVerdict::kBroken},
      {"another free count", other_count, true, data, true,
       SealVerdict::kBroken},
      {"no seal on the index", none, false, data, true, SealVerdict::kAbsent},
      {"no seal on the data file", data, true, none, false,
       SealVerdict::kAbsent},
      {"the data file's seal changed", data, true, data, false,
       SealVerdict::kAbsent},
      {"the index changed, no data seal", data, false, none, false,
       SealVerdict::kBroken},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        IndexSealVerdict(c.index, c.index_holds, c.data, c.data_holds, now),
        c.verdict)
        << c.what;
  }
}

}  // namespace
}  // namespace engine_test
