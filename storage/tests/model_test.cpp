// Long random runs of insertions, deletions, look-ups and walks on two
// indexes at once (one with duplicates, one without), sharing the page
// stack, checked after every step against a plain in-memory reference, with
// the tree rules checked on the pages and the indexes closed and reopened in
// between. The page cache behind the stack is kept small, so that it fills
// up and writes its pages back again and again.
//
// RUVBASE_MODEL_STEPS sets the number of steps (default 20000) and
// RUVBASE_MODEL_SEED the seed, for longer or other runs.

#include <iterator>
#include <limits>
#include <optional>
#include <random>

#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoll(value) : fallback;
}

// One index and its reference: the set of entries and the current position.
struct Subject {
  const char* name;
  uint8_t key_length;
  bool duplicates;
  std::string alphabet;
  int32_t max_record;
  IndexFile index;
  std::set<Entry> entries;
  std::optional<Entry> current;

  std::set<Entry>::iterator LowerBound(const std::string& key) {
    return entries.lower_bound(Entry{key, std::numeric_limits<int32_t>::min()});
  }
  // The entry equal to (key, r) in this index's order.
  std::set<Entry>::iterator Equal(const std::string& key, int32_t r) {
    if (duplicates) return entries.find(Entry{key, r});
    const auto it = LowerBound(key);
    return it != entries.end() && it->first == key ? it : entries.end();
  }
};

// Levels of the tree: the root, then down the leftmost links.
int TreeHeight(const IndexFile& index) {
  int height = 0;
  for (int32_t p = index.Root; p != 0; ++height) {
    TestPage page;
    if (!PeekIndexPageForTest(index, p, page)) break;
    p = page.LeftChild;
  }
  return height;
}

class ModelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    seed_ = static_cast<uint32_t>(EnvNumber("RUVBASE_MODEL_SEED", 20240607));
    steps_ = EnvNumber("RUVBASE_MODEL_STEPS", 20000);
    random_.seed(seed_);
    // A page cache small enough to fill up, write its pages and start
    // afresh many times in a run.
    SetPageCacheCapForTest(64);
    subjects_[0] = Subject{"CODE.IXC", 6, false, "ABC Z", 1000000, {}, {}, {}};
    subjects_[1] = Subject{"NAME.IXN", 3, true, "AB\xE9 ", 60, {}, {}, {}};
    for (Subject& s : subjects_) {
      MakeIndex(s.index, s.name, s.key_length, s.duplicates ? 1 : 0);
    }
  }

  int Random(int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random_);
  }

  std::string RandomKey(const Subject& s) {
    std::string key;
    // Mostly long keys (some shortened), a few short ones.
    const int length = Random(0, 4) == 0
                           ? Random(0, s.key_length)
                           : Random(s.key_length - 1, s.key_length + 2);
    for (int i = 0; i < length; ++i) {
      key += s.alphabet[Random(0, static_cast<int>(s.alphabet.size()) - 1)];
    }
    return key;
  }

  std::string Shortened(const Subject& s, const std::string& key) {
    return key.substr(0, s.key_length);
  }

  // Sets the reference's result: found entry or end (nothing changes).
  void Expect(Subject& s, std::set<Entry>::iterator it) {
    if (it == s.entries.end()) {
      want_ok_ = false;
      s.current.reset();
    } else {
      want_ok_ = true;
      want_key_ = it->first;
      want_r_ = it->second;
      s.current = *it;
    }
  }

  void Add(Subject& s) {
    key_ = RandomKey(s);
    r_ = Random(1, s.max_record);
    const std::string k = Shortened(s, key_);
    AddKey(s.index, r_, key_);
    want_ok_ = s.Equal(k, r_) == s.entries.end();
    if (want_ok_) s.entries.insert(Entry{k, r_});
    want_key_ = k;
    want_r_ = r_;
    s.current.reset();
  }

  void Delete(Subject& s) {
    if (!s.entries.empty() && Random(0, 9) < 8) {
      auto it = s.entries.begin();
      std::advance(it, Random(0, static_cast<int>(s.entries.size()) - 1));
      key_ = it->first + (Random(0, 3) == 0 ? "###" : "");  // shortened away
      r_ = s.duplicates ? it->second : 0;
    } else {
      key_ = RandomKey(s);
      r_ = Random(1, s.max_record);
    }
    const std::string k = Shortened(s, key_);
    want_key_ = k;
    want_r_ = r_;
    const auto it = s.Equal(k, r_);
    DeleteKey(s.index, r_, key_);
    want_ok_ = it != s.entries.end();
    if (want_ok_) {
      want_r_ = it->second;
      s.entries.erase(it);
    }
    s.current.reset();
  }

  void Find(Subject& s) {
    key_ = Random(0, 1) == 0 || s.entries.empty() ? RandomKey(s)
                                                  : s.entries.begin()->first;
    const std::string k = Shortened(s, key_);
    want_key_ = k;
    want_r_ = r_;
    FindKey(s.index, r_, key_);
    const auto it = s.LowerBound(k);
    if (!s.duplicates) {
      if (it != s.entries.end() && it->first == k) {
        Expect(s, it);
      } else {
        want_ok_ = false;
        if (it == s.entries.begin()) {
          s.current.reset();
        } else {
          s.current = *std::prev(it);
        }
      }
      return;
    }
    Expect(s, it);  // LocateKey ends before the key, NextKey steps onto it
    want_ok_ = want_ok_ && it->first == k;
  }

  void Search(Subject& s) {
    key_ = RandomKey(s);
    const std::string k = Shortened(s, key_);
    want_key_ = k;
    want_r_ = r_;
    SearchKey(s.index, r_, key_);
    Expect(s, s.LowerBound(k));
  }

  void Step(Subject& s, bool forward) {
    want_key_ = key_;
    want_r_ = r_;
    std::set<Entry>::iterator it;
    if (forward) {
      it =
          s.current ? std::next(s.entries.find(*s.current)) : s.entries.begin();
      NextKey(s.index, r_, key_);
    } else {
      if (!s.current) {
        it = s.entries.empty() ? s.entries.end() : std::prev(s.entries.end());
      } else {
        it = s.entries.find(*s.current);
        it = it == s.entries.begin() ? s.entries.end() : std::prev(it);
      }
      PrevKey(s.index, r_, key_);
    }
    Expect(s, it);
  }

  void CheckResult(const Subject& s, const char* what) {
    ASSERT_EQ(EngineOk, want_ok_) << what << " " << s.name;
    ASSERT_EQ(key_, want_key_) << what << " " << s.name;
    ASSERT_EQ(r_, want_r_) << what << " " << s.name;
    ASSERT_EQ(s.index.Depth != 0, s.current.has_value()) << what;
  }

  void CheckPages(const Subject& s) {
    const std::vector<Entry> tree = CheckTree(s.index);
    ASSERT_FALSE(HasFailure()) << s.name;
    ASSERT_EQ(tree.size(), s.entries.size()) << s.name;
    ASSERT_TRUE(std::equal(tree.begin(), tree.end(), s.entries.begin()))
        << s.name;
  }

  void Reopen() {
    for (Subject& s : subjects_) {
      CloseIndex(s.index);
      OpenIndex(s.index, s.name, s.key_length, s.duplicates ? 1 : 0);
      ASSERT_TRUE(EngineOk);
      s.current.reset();
      CheckPages(s);
    }
  }

  uint32_t seed_ = 0;
  int64_t steps_ = 0;
  std::mt19937 random_;
  Subject subjects_[2];
  KeyString key_;
  int32_t r_ = 0;
  bool want_ok_ = false;
  std::string want_key_;
  int32_t want_r_ = 0;
};

TEST_F(ModelTest, RandomRunsMatchTheReference) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  int64_t evictions_seen = 0;
  size_t largest = 0;
  int height = 0;
  for (int64_t step = 1; step <= steps_; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    Subject& s = subjects_[Random(0, 99) < 65 ? 0 : 1];
    // Growth for the first half, then shrinking, so that trees grow three
    // levels deep and pages split, borrow and merge at every level.
    const bool growing = step <= steps_ / 2;
    const int dice = Random(0, 99);
    const int add_share = growing ? 75 : 15;
    const char* what = "";
    bool changed = false;
    const EngineIoCounts before = EngineIoCountsForTest();
    if (dice < add_share) {
      what = "AddKey";
      Add(s);
      changed = true;
    } else if (dice < add_share + (growing ? 12 : 60)) {
      what = "DeleteKey";
      Delete(s);
      changed = true;
    } else if (dice < add_share + (growing ? 16 : 70)) {
      what = "FindKey";
      Find(s);
    } else if (dice < add_share + (growing ? 19 : 77)) {
      what = "SearchKey";
      Search(s);
    } else {
      what = dice % 2 == 0 ? "NextKey" : "PrevKey";
      const int walk = Random(1, 70);
      for (int i = 0; i < walk && !HasFailure(); ++i) {
        Step(s, dice % 2 == 0);
        CheckResult(s, what);
      }
    }
    CheckResult(s, what);
    if (EngineIoCountsForTest().writes > before.writes) ++evictions_seen;
    largest = std::max(largest, s.entries.size());
    height = std::max(height, TreeHeight(s.index));
    // The tree rules after every change while the tree is small, and every
    // 32nd step once walking all its pages costs more.
    if (changed && (s.entries.size() < 400 || step % 32 == 0)) CheckPages(s);
    if (step % 1500 == 0) Reopen();
    if (HasFailure()) return;
  }
  Reopen();
  // The run was long enough to make deep trees and to evict changed pages.
  if (steps_ >= 20000) {
    EXPECT_GE(height, 3);
    EXPECT_GT(evictions_seen, 100);
  }
  std::printf(
      "model run: %lld steps, largest index %zu entries, height %d, "
      "%lld steps wrote pages\n",
      static_cast<long long>(steps_), largest, height,
      static_cast<long long>(evictions_seen));
}

}  // namespace
}  // namespace engine_test
