// The read-only walk over part of an index (OpenIndexRange, ReadIndexRange)
// against the same range picked from all keys in order, on trees of one to
// three levels, with and without duplicates, whole and a part at a time.

#include <algorithm>
#include <random>

#include "storage/file_check.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

// The whole range at once.
bool VisitIndexRange(
    const std::string& name, uint8_t key_length, const KeyRange& range,
    const std::function<void(const KeyString& key, int32_t record_ref)>& visit,
    std::string& error) {
  IndexRangeCursor cursor;
  return OpenIndexRange(name, key_length, range, cursor, error) &&
         ReadIndexRange(cursor, SIZE_MAX, visit, error);
}

class IndexRangeTest : public EngineTest {
 protected:
  // An index of count keys of four digits and a letter (with duplicates
  // every key twice), closed; the entries in key order.
  std::vector<Entry> Make(int count, bool duplicates) {
    IndexFile index;
    MakeIndex(index, "R.IDX", 6, duplicates ? 1 : 0);
    std::vector<Entry> entries;
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "%04d%c",
                    static_cast<int>(random() % 5000),
                    'A' + static_cast<int>(random() % 3));
      for (int copy = 0; copy < (duplicates ? 2 : 1); ++copy) {
        KeyString key = text;
        AddKey(index, i * 2 + copy + 1, key);
        if (EngineOk) entries.emplace_back(text, i * 2 + copy + 1);
      }
    }
    CloseIndex(index);
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  static std::vector<Entry> Walk(const KeyRange& range) {
    std::vector<Entry> got;
    std::string error;
    EXPECT_TRUE(VisitIndexRange(
        "R.IDX", 6, range,
        [&got](const KeyString& key, int32_t r) { got.emplace_back(key, r); },
        error))
        << error;
    return got;
  }

  static std::vector<Entry> Expected(const std::vector<Entry>& all,
                                     const KeyRange& r) {
    std::vector<Entry> want;
    for (const Entry& e : all) {
      if (r.HasFrom && e.first < r.From) continue;
      if (r.HasTo && e.first.compare(0, r.To.size(), r.To) > 0) continue;
      want.push_back(e);
    }
    return want;
  }
};

TEST_F(IndexRangeTest, RangesAgreeWithTheKeysInOrder) {
  for (const int count : {5, 200, 3000}) {
    for (const bool duplicates : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + (duplicates ? " dup" : ""));
      const std::vector<Entry> all = Make(count, duplicates);
      EXPECT_EQ(Walk(KeyRange{}), all);
      std::mt19937 random(11);
      for (int n = 0; n < 40; ++n) {
        KeyRange r;
        r.HasFrom = random() % 4 != 0;
        r.HasTo = random() % 4 != 0;
        r.From = std::to_string(random() % 6000).substr(0, 1 + random() % 4);
        r.To = std::to_string(random() % 6000).substr(0, 1 + random() % 4);
        SCOPED_TRACE(r.From + " to " + r.To);
        EXPECT_EQ(Walk(r), Expected(all, r));
      }
      // Every key as both bounds: its entries alone, wherever the tree
      // put them (equal keys may stand on both sides of an inner item).
      for (const Entry& e : all) {
        const KeyRange exact{true, e.first, true, e.first};
        ASSERT_EQ(Walk(exact), Expected(all, exact)) << e.first;
      }
      const KeyString middle = all[all.size() / 2].first;
      const KeyRange prefix{true, middle.substr(0, 2), true,
                            middle.substr(0, 2)};
      EXPECT_EQ(Walk(prefix), Expected(all, prefix));
    }
  }
}

TEST_F(IndexRangeTest, ReadInPartsTheWalkIsTheSame) {
  const std::vector<Entry> all = Make(3000, true);
  const KeyString middle = all[all.size() / 2].first;
  for (const KeyRange& r :
       {KeyRange{}, KeyRange{true, middle, false, ""},
        KeyRange{true, middle.substr(0, 2), true, middle.substr(0, 2)}}) {
    for (const size_t most : {size_t{1}, size_t{7}, size_t{61}}) {
      SCOPED_TRACE(r.From + " in parts of " + std::to_string(most));
      IndexRangeCursor cursor;
      std::string error;
      ASSERT_TRUE(OpenIndexRange("R.IDX", 6, r, cursor, error)) << error;
      std::vector<Entry> got;
      int calls = 0;
      while (!IndexRangeDone(cursor)) {
        const size_t before = got.size();
        ASSERT_TRUE(ReadIndexRange(
            cursor, most,
            [&got](const KeyString& key, int32_t n) {
              got.emplace_back(key, n);
            },
            error))
            << error;
        ASSERT_LE(got.size() - before, most);
        ASSERT_LT(++calls, 10000) << "the walk does not end";
      }
      EXPECT_EQ(got, Expected(all, r));
    }
  }
}

TEST_F(IndexRangeTest, AnEmptyIndexAndAMissingOrDamagedFile) {
  IndexFile index;
  MakeIndex(index, "E.IDX", 6, 0);
  CloseIndex(index);
  std::string error;
  int visits = 0;
  const auto count = [&visits](const KeyString&, int32_t) { ++visits; };
  EXPECT_TRUE(VisitIndexRange("E.IDX", 6, KeyRange{}, count, error));
  EXPECT_EQ(visits, 0);
  EXPECT_FALSE(VisitIndexRange("NONE.IDX", 6, KeyRange{}, count, error));
  EXPECT_EQ(error, "does not exist");
  // The root page's item count beyond 60.
  Make(200, false);
  std::string bytes = ReadHostFile(HostPath("R.IDX"));
  const uint16_t size = IndexRecordSize(6);
  int32_t root = 0;  // the header's root page, little-endian at byte 8
  for (int i = 3; i >= 0; --i) {
    root = root << 8 | static_cast<uint8_t>(bytes[8 + static_cast<size_t>(i)]);
  }
  bytes[static_cast<size_t>(root) * size] = static_cast<char>(200);
  WriteHostFile(HostPath("R.IDX"), bytes);
  EXPECT_FALSE(VisitIndexRange("R.IDX", 6, KeyRange{}, count, error));
  EXPECT_EQ(error, "page " + std::to_string(root) + " is damaged");
}

TEST_F(IndexRangeTest, APageReachedTwiceIsDamage) {
  // Every child link of the root (an inner page) led to its first child:
  // a walk that followed them all would visit that leaf again and again
  // (and such links on every level of a deeper tree would never end).
  Make(200, false);
  std::string bytes = ReadHostFile(HostPath("R.IDX"));
  const size_t size = IndexRecordSize(6);
  const auto u32_at = [&bytes](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
      v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return v;
  };
  const size_t root = u32_at(8) * size;
  const uint32_t first = u32_at(root + 1);  // the left child
  ASSERT_NE(first, 0U) << "the root is a leaf";
  const int items = static_cast<uint8_t>(bytes[root]);
  ASSERT_GE(items, 1);
  for (int i = 1; i <= items; ++i) {
    const size_t link = root + 5 + static_cast<size_t>(i - 1) * (9 + 6) + 4;
    for (int b = 0; b < 4; ++b) {
      bytes[link + static_cast<size_t>(b)] = bytes[root + 1 + b];
    }
  }
  WriteHostFile(HostPath("R.IDX"), bytes);
  std::string error;
  int visits = 0;
  EXPECT_FALSE(VisitIndexRange(
      "R.IDX", 6, KeyRange{},
      [&visits](const KeyString&, int32_t) { ++visits; }, error));
  EXPECT_EQ(error,
            "page " + std::to_string(first) + " is reached twice in the tree");
  EXPECT_LE(visits, 60 + items);
}

}  // namespace
}  // namespace engine_test
