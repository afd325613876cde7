// Bulk loading: trees built from sorted entries hold what AddKey builds,
// keep the tree rules, leave room for the next key in every page, survive a
// reopen and take more keys and deletions; a non-empty index takes the
// entries one by one; packed entries sort and load as the others.

#include <algorithm>
#include <random>

#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

class BulkLoadTest : public EngineTest {
 protected:
  // count entries with keys from a small alphabet, so that an index with
  // duplicates holds many equal keys; unique keys for one without.
  std::vector<std::pair<std::string, int32_t>> Entries(int count,
                                                       bool duplicates) {
    std::mt19937 random(static_cast<uint32_t>(count));
    std::vector<std::pair<std::string, int32_t>> entries;
    for (int i = 0; i < count; ++i) {
      std::string key;
      if (duplicates) {
        key = std::string(1, static_cast<char>('A' + random() % 4)) +
              static_cast<char>('A' + random() % 3);
      } else {
        key = "K" + std::to_string((i * 7919LL) % 1000003);
      }
      entries.emplace_back(key, i + 1);
    }
    return entries;
  }
};

int MaxLeafItems(const IndexFile& index, int32_t page_number) {
  TestPage page;
  if (!PeekIndexPageForTest(index, page_number, page)) return -1;
  if (page.LeftChild == 0) return page.ItemCount;
  int most = MaxLeafItems(index, page.LeftChild);
  for (const TestPageItem& item : page.Items) {
    most = std::max(most, MaxLeafItems(index, item.ChildPage));
  }
  return most;
}

TEST_F(BulkLoadTest, SameEntriesAsAddKeyAndTheTreeRules) {
  for (const bool duplicates : {false, true}) {
    for (const int count : {1, 2, 59, 60, 61, 119, 120, 121, 3541, 20000}) {
      SCOPED_TRACE(std::to_string(count) + (duplicates ? " dup" : " unique"));
      const auto entries = Entries(count, duplicates);
      IndexFile added;
      MakeIndex(added, "ADDED.IXN", 10, duplicates ? 1 : 0);
      for (const auto& [key, r] : entries) {
        KeyString k = key;
        AddKey(added, r, k);
        ASSERT_TRUE(EngineOk);
      }
      IndexFile loaded;
      MakeIndex(loaded, "LOADED.IXN", 10, duplicates ? 1 : 0);
      std::vector<IndexEntry> sorted;
      for (const auto& [key, r] : entries) {
        sorted.push_back(MakeIndexEntry(loaded, key, r));
      }
      SortIndexEntries(sorted);
      LoadIndex(loaded, sorted);
      ASSERT_TRUE(EngineOk);
      EXPECT_EQ(CheckTree(loaded), CheckTree(added));
      const int most = MaxLeafItems(loaded, loaded.Root);
      EXPECT_LE(most, count == 60 ? 60 : 59);
      CloseIndex(added);
      CloseIndex(loaded);

      // Reopened: found, walked, and changed like any other.
      OpenIndex(loaded, "LOADED.IXN", 10, duplicates ? 1 : 0);
      ASSERT_FALSE(loaded.Data.Unclean);
      KeyString key = entries.back().first;
      int32_t r = 0;
      FindKey(loaded, r, key);
      EXPECT_TRUE(EngineOk);
      int walked = 0;
      ResetKey(loaded);
      for (NextKey(loaded, r, key); EngineOk; NextKey(loaded, r, key)) {
        ++walked;
      }
      EXPECT_EQ(walked, count);
      for (int i = 0; i < count; i += 2) {
        KeyString k = entries[static_cast<size_t>(i)].first;
        r = entries[static_cast<size_t>(i)].second;
        DeleteKey(loaded, r, k);
        ASSERT_TRUE(EngineOk);
        k = "ZZ" + std::to_string(i);
        AddKey(loaded, count + 1 + i, k);
        ASSERT_TRUE(EngineOk);
      }
      CheckTree(loaded);
      CloseIndex(loaded);
    }
  }
}

TEST_F(BulkLoadTest, ANonEmptyIndexTakesTheEntriesOneByOne) {
  IndexFile index;
  MakeIndex(index, "SOME.IXC", 6, 0);
  KeyString key = "M";
  AddKey(index, 1, key);
  std::vector<IndexEntry> entries = {MakeIndexEntry(index, "A", 2),
                                     MakeIndexEntry(index, "Z", 3)};
  LoadIndex(index, entries);
  EXPECT_TRUE(EngineOk);
  const std::vector<Entry> want = {{"A", 2}, {"M", 1}, {"Z", 3}};
  EXPECT_EQ(CheckTree(index), want);
  CloseIndex(index);
}

// Packed entries sort as SortIndexEntries sorts (keys that are prefixes of
// others, bytes below the blank, zero bytes, equal keys by record number),
// are shortened to the index's key length, and load the same tree.
TEST_F(BulkLoadTest, PackedEntriesSortAndLoadAsIndexEntries) {
  IndexFile plain;
  IndexFile packed;
  MakeIndex(plain, "PLAIN.IXN", 6, 1);
  MakeIndex(packed, "PACKED.IXN", 6, 1);
  const std::vector<std::pair<std::string, int32_t>> keys = {
      {"AB", 7},
      {"A", 9},
      {"AB", 3},
      {"", 5},
      {std::string("A\0", 2), 4},
      {std::string("A\0B", 3), 8},
      {"A\x01", 2},
      {"ABCDEF1", 1},
      {"ABCDEF", 6},
      {"\xff", 10},
      {"A ", 11}};
  std::vector<IndexEntry> entries;
  std::vector<PackedEntry<6>> packed_entries;
  for (int round = 0; round < 300; ++round) {
    for (const auto& [key, r] : keys) {
      const int32_t number = r + round * 100;
      entries.push_back(MakeIndexEntry(plain, key, number));
      packed_entries.push_back(PackEntry<6>(key, number));
    }
  }
  std::shuffle(packed_entries.begin(), packed_entries.end(), std::mt19937(5));
  SortIndexEntries(entries);
  SortPackedEntries(packed_entries);
  ASSERT_EQ(packed_entries.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackedEntry<6>& p = packed_entries[i];
    ASSERT_EQ(PackedRecord(p), entries[i].RecordRef) << i;
    ASSERT_EQ(std::string(p.Bytes.begin(), p.Bytes.begin() + p.Bytes[6]),
              std::string(entries[i].Key, entries[i].Key + entries[i].KeyLen))
        << i;
  }
  // "ABCDEF1" shortened to six is "ABCDEF": one key with two records.
  EXPECT_TRUE(
      SamePackedKey(PackEntry<6>("ABCDEF1", 1), PackEntry<6>("ABCDEF", 6)));
  EXPECT_FALSE(SamePackedKey(PackEntry<6>("A", 1),
                             PackEntry<6>(std::string("A\0", 2), 1)));
  LoadIndex(plain, entries);
  LoadPackedIndex(packed, packed_entries);
  EXPECT_EQ(CheckTree(packed), CheckTree(plain));
  CloseIndex(plain);
  CloseIndex(packed);
  EXPECT_EQ(WithoutSealForTest(ReadHostFile(HostPath("PACKED.IXN"))),
            WithoutSealForTest(ReadHostFile(HostPath("PLAIN.IXN"))));
}

}  // namespace
}  // namespace engine_test
