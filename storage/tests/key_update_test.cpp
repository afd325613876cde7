// Key insertion and deletion: the worked examples, page by page.

#include "base/little_endian.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

class KeyUpdateTest : public EngineTest {
 protected:
  void Make(bool duplicates = false) {
    MakeIndex(index_, "U.IDX", 4, duplicates ? 1 : 0);
  }
  void Add(int from, int to) {
    for (int i = from; i <= to; ++i) {
      KeyString key = NumberKey(i);
      AddKey(index_, i, key);
      ASSERT_TRUE(EngineOk) << key;
    }
  }
  void Delete(int n) {
    KeyString key = NumberKey(n);
    int32_t r = n;
    DeleteKey(index_, r, key);
    ASSERT_TRUE(EngineOk) << key;
    EXPECT_EQ(r, n);
  }
  // The keys of a page, as numbers; with its left child and child links.
  struct PageView {
    std::vector<int> keys;
    int32_t left = -1;
    std::vector<int32_t> children;
  };
  PageView View(int32_t page_number) {
    TestPage page;
    EXPECT_TRUE(PeekIndexPageForTest(index_, page_number, page));
    PageView v;
    v.left = page.LeftChild;
    for (const TestPageItem& item : page.Items) {
      v.keys.push_back(std::stoi(item.Key.substr(1)));
      v.children.push_back(item.ChildPage);
      EXPECT_EQ(item.RecordRef, v.keys.back());
    }
    return v;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }
  static std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  void Reopen() {
    CloseIndex(index_);
    OpenIndex(index_, "U.IDX", 4, index_.DuplicatesAllowed ? 1 : 0);
    ASSERT_TRUE(EngineOk);
  }

  IndexFile index_;
};

TEST_F(KeyUpdateTest, FirstKeyMakesARootLeaf) {
  Make();
  Add(1, 1);
  EXPECT_EQ(index_.Root, 1);
  const PageView root = View(1);
  EXPECT_EQ(root.keys, std::vector<int>{1});
  EXPECT_EQ(root.left, 0);
  CloseIndex(index_);
}

TEST_F(KeyUpdateTest, SixtyOneAscendingKeysThenAMerge) {
  Make();
  Add(1, 60);
  EXPECT_EQ(index_.Root, 1);
  EXPECT_EQ(View(1).keys, Range(1, 60));
  Add(61, 61);
  EXPECT_EQ(index_.Root, 3);
  EXPECT_EQ(View(1).keys, Range(1, 30));
  EXPECT_EQ(View(1).left, 0);
  EXPECT_EQ(View(2).keys, Range(32, 61));
  const PageView root = View(3);
  EXPECT_EQ(root.keys, std::vector<int>{31});
  EXPECT_EQ(root.left, 1);
  EXPECT_EQ(root.children, std::vector<int32_t>{2});
  CheckTree(index_);

  // Deleting key 5: page 1 falls to 29, its sibling has exactly 30: merge.
  Delete(5);
  EXPECT_EQ(index_.Root, 1);
  EXPECT_EQ(View(1).keys, Join(Join(Range(1, 4), Range(6, 30)), Range(31, 61)));
  EXPECT_EQ(index_.Data.FreeHead, 3);
  EXPECT_EQ(index_.Data.FreeCount, 2);
  CloseIndex(index_);
  const std::string bytes = HostBytes("U.IDX");
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const int size = IndexRecordSize(4);
  EXPECT_EQ(LoadI32(p), 3);              // FreeHead
  EXPECT_EQ(LoadI32(p + 4), 2);          // FreeCount
  EXPECT_EQ(LoadI32(p + 8), 1);          // RootPage
  EXPECT_EQ(LoadI32(p + 3 * size), 2);   // page 3 links to page 2
  EXPECT_EQ(LoadI32(p + 2 * size), -1);  // the end of the list
}

TEST_F(KeyUpdateTest, BorrowFromTheRightSibling) {
  Make();
  Add(1, 71);  // page 1: 1..30, page 2: 32..71 (40 items), root 31
  ASSERT_EQ(View(2).keys.size(), 40u);
  Reopen();  // every page clean: the borrow must mark what it changes
  Delete(5);
  EXPECT_EQ(View(1).keys,
            Join(Join(Range(1, 4), Range(6, 30)), Range(31, 35)));  // 34
  EXPECT_EQ(View(2).keys, Range(37, 71));                           // 35
  EXPECT_EQ(View(3).keys, std::vector<int>{36});
  Reopen();
  CheckTree(index_);
  EXPECT_EQ(View(1).keys.size(), 34u);
  EXPECT_EQ(View(2).keys.size(), 35u);
  CloseIndex(index_);
}

TEST_F(KeyUpdateTest, BorrowFromTheLeftSibling) {
  Make();
  Add(11, 71);  // page 1: 11..40, page 2: 42..71, root 41
  Add(1, 10);   // page 1: 1..40
  Reopen();
  Delete(50);  // page 2 is the last child: its left sibling lends 5
  EXPECT_EQ(View(1).keys, Range(1, 35));
  EXPECT_EQ(View(2).keys, Join(Range(37, 49), Range(51, 71)));
  EXPECT_EQ(View(3).keys, std::vector<int>{36});
  Reopen();
  CheckTree(index_);
  EXPECT_EQ(View(1).keys.size(), 35u);
  CloseIndex(index_);
}

TEST_F(KeyUpdateTest, MergeIntoTheLeftSibling) {
  Make();
  Add(1, 61);
  Delete(50);  // page 2 falls to 29; page 1 has exactly 30
  EXPECT_EQ(index_.Root, 1);
  EXPECT_EQ(View(1).keys, Join(Range(1, 49), Range(51, 61)));
  EXPECT_EQ(index_.Data.FreeHead, 3);  // the empty root; page 2 before it
  CloseIndex(index_);
}

TEST_F(KeyUpdateTest, InnerKeyIsReplacedByItsPredecessor) {
  Make();
  Add(11, 71);
  Add(1, 5);  // page 1: 1..5, 11..40 (35 items)
  Delete(41);
  EXPECT_EQ(View(3).keys, std::vector<int>{40});
  EXPECT_EQ(View(3).children, std::vector<int32_t>{2});
  EXPECT_EQ(View(1).keys, Join(Range(1, 5), Range(11, 39)));
  CheckTree(index_);
  CloseIndex(index_);
}

TEST_F(KeyUpdateTest, EqualEntries) {
  Make(false);
  Add(1, 3);
  KeyString key = "K002";
  AddKey(index_, 77, key);
  EXPECT_FALSE(EngineOk);
  int32_t r = 0;
  key = "K002";
  FindKey(index_, r, key);
  EXPECT_EQ(r, 2);  // untouched
  key = "K009";
  r = 9;
  DeleteKey(index_, r, key);
  EXPECT_FALSE(EngineOk);
  // Without duplicates DeleteKey tells which record the key belonged to.
  key = "K003";
  r = 0;
  DeleteKey(index_, r, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(r, 3);
  CloseIndex(index_);

  MakeIndex(index_, "D.IDX", 10, 1);
  for (int32_t n : {9, 4, 6}) {
    key = "SAME";
    AddKey(index_, n, key);
    EXPECT_TRUE(EngineOk);
  }
  key = "SAME";
  AddKey(index_, 4, key);
  EXPECT_FALSE(EngineOk);
  key = "SAME";
  r = 5;
  DeleteKey(index_, r, key);  // present only under other record numbers
  EXPECT_FALSE(EngineOk);
  std::vector<Entry> want = {{"SAME", 4}, {"SAME", 6}, {"SAME", 9}};
  EXPECT_EQ(CheckTree(index_), want);
  r = 6;
  DeleteKey(index_, r, key);
  EXPECT_TRUE(EngineOk);
  want = {{"SAME", 4}, {"SAME", 9}};
  EXPECT_EQ(CheckTree(index_), want);
  CloseIndex(index_);
}

TEST_F(KeyUpdateTest, DeletingEveryKeyFreesEveryPage) {
  Make();
  Add(1, 500);
  for (int i = 1; i <= 500; i += 2) Delete(i);
  CheckTree(index_);
  for (int i = 500; i >= 2; i -= 2) Delete(i);
  EXPECT_EQ(index_.Root, 0);
  EXPECT_EQ(index_.Data.FreeCount, index_.Data.SlotCount - 1);
  CloseIndex(index_);
  EXPECT_EQ(HostBytes("U.IDX").substr(8, 4), std::string(4, '\0'));
  // And the freed pages are used again before the file grows.
  OpenIndex(index_, "U.IDX", 4, 0);
  const int32_t slots = index_.Data.SlotCount;
  Add(1, 500);
  EXPECT_EQ(index_.Data.SlotCount, slots);
  CloseIndex(index_);
}

}  // namespace
}  // namespace engine_test
