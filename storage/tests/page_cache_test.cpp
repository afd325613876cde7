// The page cache behind the page stack: the same long run of insertions and
// deletions on three indexes, with the cache off, small enough to fill up
// again and again, and at its built-in size, leaves every index file with
// the same bytes at close; the cache spares the transfers the stack alone
// makes.

#include <random>

#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

struct Layout {
  const char* name;
  uint8_t key_length;
  uint8_t duplicates;
};
constexpr Layout kLayouts[] = {
    {"RUN.IXC", 15, 0}, {"RUN.IXN", 25, 1}, {"RUN.IXZ", 10, 1}};

class PageCacheTest : public EngineTest {
 protected:
  // Two sessions: 12,000 entries added with some deleted among them, then
  // the files opened again and most of the entries deleted, with more
  // added; cap -1 is the built-in one. Returns the record transfers.
  int64_t Run(int64_t cap) {
    InitEngine();
    SetPageCacheCapForTest(cap);
    ResetEngineIoCountsForTest();
    std::mt19937 random(4711);
    IndexFile indexes[3];
    std::vector<std::array<std::string, 3>> live;
    auto random_key = [&random](int length) {
      std::string key;
      for (int i = 0; i < length; ++i) {
        key += static_cast<char>('A' + random() % 26);
      }
      return key;
    };
    int32_t next_record = 1;
    std::vector<int32_t> records;
    auto add = [&] {
      std::array<std::string, 3> keys = {random_key(9), random_key(4),
                                         random_key(3)};
      for (int i = 0; i < 3; ++i) {
        KeyString key = keys[static_cast<size_t>(i)];
        AddKey(indexes[i], next_record, key);
      }
      live.push_back(keys);
      records.push_back(next_record++);
    };
    auto remove = [&] {
      const size_t at = random() % live.size();
      for (int i = 0; i < 3; ++i) {
        KeyString key = live[at][static_cast<size_t>(i)];
        int32_t r = records[at];
        DeleteKey(indexes[i], r, key);
        EXPECT_TRUE(EngineOk);
      }
      live[at] = live.back();
      live.pop_back();
      records[at] = records.back();
      records.pop_back();
    };
    for (int i = 0; i < 3; ++i) {
      MakeIndex(indexes[i], kLayouts[i].name, kLayouts[i].key_length,
                kLayouts[i].duplicates);
    }
    for (int step = 0; step < 15000; ++step) {
      if (random() % 5 == 0 && !live.empty()) {
        remove();
      } else {
        add();
      }
    }
    for (IndexFile& index : indexes) CloseIndex(index);
    for (int i = 0; i < 3; ++i) {
      OpenIndex(indexes[i], kLayouts[i].name, kLayouts[i].key_length,
                kLayouts[i].duplicates);
    }
    for (int step = 0; step < 15000; ++step) {
      if (random() % 4 == 0) {
        add();
      } else if (!live.empty()) {
        remove();
      }
    }
    for (IndexFile& index : indexes) {
      CheckTree(index);
      CloseIndex(index);
    }
    const EngineIoCounts counts = EngineIoCountsForTest();
    return counts.reads + counts.writes;
  }

  std::array<std::string, 3> Files() const {
    return {HostBytes(kLayouts[0].name), HostBytes(kLayouts[1].name),
            HostBytes(kLayouts[2].name)};
  }
};

TEST_F(PageCacheTest, SameBytesAtCloseWithAndWithoutTheCache) {
  const int64_t plain = Run(0);
  const std::array<std::string, 3> want = Files();
  ASSERT_GT(want[0].size(), 100u * 1445u);  // deep enough to evict
  const int64_t small = Run(40);
  EXPECT_EQ(Files(), want) << "cache of 40 pages";
  const int64_t full = Run(-1);

  EXPECT_EQ(Files(), want) << "built-in cap";
  EXPECT_LT(small, plain);
  EXPECT_LT(full * 10, plain);
}

TEST_F(PageCacheTest, ReleasedAndReopenedHandlesLeaveNothingBehind) {
  IndexFile index;
  MakeIndex(index, "A.IXC", 15, 0);
  for (int i = 0; i < 3000; ++i) {
    KeyString key = "K" + std::to_string(i * 7919 % 3000);
    AddKey(index, i + 1, key);
  }
  EXPECT_GT(CachedPagesForTest(), 0);
  // Given up unwritten: the cached pages go with the handle.
  ReleaseIndex(index);
  EXPECT_EQ(CachedPagesForTest(), 0);
  MakeIndex(index, "A.IXC", 15, 0);
  KeyString key = "ONE";
  AddKey(index, 1, key);
  CloseIndex(index);
  EXPECT_EQ(HostBytes("A.IXC").size(), 2u * 1445u);
  OpenIndex(index, "A.IXC", 15, 0);
  int32_t r = 0;
  key = "ONE";
  FindKey(index, r, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(r, 1);
  CloseIndex(index);
}

}  // namespace
}  // namespace engine_test
