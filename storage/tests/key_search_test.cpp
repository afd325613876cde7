// Key search and traversal: the worked examples as scripts of steps.

#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

// Builds small indexes and checks what finding, searching and stepping do to the success flag, the
// caller's key and the record number. Make creates and fills the index, which has to happen before
// a step runs; Run then replays a script, or a test calls the engine directly. The steps depend on
// their order, because the index keeps its position between calls and key and record carry over.
// TearDown closes the index for all tests.
enum class Op { kFind, kSearch, kNext, kPrev, kReset };

// For kReset the last three fields are not compared; Run checks only that Depth is 0.
struct Step {
  Op op;
  const char* key;  // the key given (kFind, kSearch); ignored otherwise
  bool ok;
  const char* key_after;
  int32_t record_after;
};

class KeySearchTest : public EngineTest {
 protected:
  void Make(uint8_t k, bool duplicates, const std::vector<Entry>& entries) {
    MakeIndex(index_, "S.IDX", k, duplicates ? 1 : 0);
    for (const Entry& e : entries) {
      // AddKey shortens the variable it is given, so it works on a copy of the entry's key.
      KeyString key = e.first;
      AddKey(index_, e.second, key);
      ASSERT_TRUE(EngineOk) << e.first;
    }
  }
  // Runs the steps with one key and record number variable, as a caller
  // does, starting from the key "" and record 99.
  void Run(const std::vector<Step>& steps) {
    KeyString key;
    // Starting at 99 shows that a failed call left the record alone, as EmptyIndex expects
    // throughout.
    int32_t r = 99;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      switch (s.op) {
        case Op::kFind:
          key = s.key;
          FindKey(index_, r, key);
          break;
        case Op::kSearch:
          key = s.key;
          SearchKey(index_, r, key);
          break;
        // The key is not set here, so a failed step must still show the key left by the step
        // before.
        case Op::kNext:
          NextKey(index_, r, key);
          break;
        case Op::kPrev:
          PrevKey(index_, r, key);
          break;
        case Op::kReset:
          ResetKey(index_);
          EXPECT_EQ(index_.Depth, 0);
          continue;
      }
      EXPECT_EQ(EngineOk, s.ok);
      EXPECT_EQ(key, s.key_after);
      EXPECT_EQ(r, s.record_after);
    }
  }
  void TearDown() override { CloseIndex(index_); }

  IndexFile index_;
};

// A failed find still sets a position, at the next smaller entry: BAK stops at ADAMS, so kNext
// gives BAKER. A failed search or a walk off either end clears it, and the next step starts from
// the first or last entry.
TEST_F(KeySearchTest, WithoutDuplicates) {
  Make(15, false, {{"BAKER", 2}, {"CLARK", 3}, {"ADAMS", 1}});
  Run({
      {Op::kFind, "BAKER", true, "BAKER", 2},
      {Op::kFind, "BAK", false, "BAK", 2},  // key and record stay
      {Op::kNext, "", true, "BAKER", 2},
      {Op::kSearch, "BAK", true, "BAKER", 2},
      {Op::kSearch, "ZZZ", false, "ZZZ", 2},
      {Op::kNext, "", true, "ADAMS", 1},  // no position: the first
      {Op::kFind, "A", false, "A", 1},    // nothing smaller: no position
      {Op::kNext, "", true, "ADAMS", 1},
      {Op::kReset, "", false, "", 0},
      {Op::kPrev, "", true, "CLARK", 3},
      {Op::kReset, "", false, "", 0},
      {Op::kNext, "", true, "ADAMS", 1},
      {Op::kNext, "", true, "BAKER", 2},
      {Op::kNext, "", true, "CLARK", 3},
      {Op::kNext, "", false, "CLARK", 3},  // the end: unchanged
      {Op::kNext, "", true, "ADAMS", 1},   // and again from the start
      {Op::kPrev, "", false, "ADAMS", 1},
      {Op::kPrev, "", true, "CLARK", 3},
      {Op::kPrev, "", true, "BAKER", 2},
      {Op::kFind, "", false, "", 2},
      {Op::kSearch, "", true, "ADAMS", 1},
  });
}

// Equal keys are ordered by record number, whatever the order of insertion. Unlike the index
// without duplicates, a failed find moves onto the next greater entry and returns it: SMYTHE gives
// SNOW 5, and kPrev goes on from there.
TEST_F(KeySearchTest, WithDuplicates) {
  Make(25, true,
       {{"SMITH", 7},
        {"SMITH", 3},
        {"SNOW", 5},
        {"SMITH", 40000},
        {"SMITH", 1}});
  Run({
      {Op::kFind, "SMITH", true, "SMITH", 1},
      {Op::kNext, "", true, "SMITH", 3},
      {Op::kNext, "", true, "SMITH", 7},
      {Op::kNext, "", true, "SMITH", 40000},
      {Op::kNext, "", true, "SNOW", 5},
      {Op::kFind, "SMYTHE", false, "SNOW", 5},  // the next greater entry
      {Op::kPrev, "", true, "SMITH", 40000},
      {Op::kFind, "SNOWY", false, "SNOWY", 40000},  // nothing greater
      {Op::kSearch, "SMITH", true, "SMITH", 1},
      {Op::kSearch, "SN", true, "SNOW", 5},
      {Op::kPrev, "", true, "SMITH", 40000},
  });
}

// Search keys are cut too: ABCDEFGHIK sorts after the stored ABCDEFGHIJ, so the search lands on
// ABCDEFGHIZ.
TEST_F(KeySearchTest, KeysAreShortenedToTheKeyLength) {
  Make(10, false, {{"ABCDEFGHIJKLMNO", 4}, {"ABCDEFGHIZ", 5}});
  Run({
      {Op::kNext, "", true, "ABCDEFGHIJ", 4},
      {Op::kFind, "ABCDEFGHIJXYZ", true, "ABCDEFGHIJ", 4},
      {Op::kSearch, "ABCDEFGHIK-----", true, "ABCDEFGHIZ", 5},
  });
}

// As signed bytes, \xE9 would sort before \x01. The empty key is a valid entry and comes first.
TEST_F(KeySearchTest, BytesCompareUnsigned) {
  Make(5, false, {{"\xE9", 2}, {"z", 1}, {"\x01", 3}, {"", 4}});
  Run({
      {Op::kNext, "", true, "", 4},
      {Op::kNext, "", true, "\x01", 3},
      {Op::kNext, "", true, "z", 1},
      {Op::kNext, "", true, "\xE9", 2},
      {Op::kFind, "", true, "", 4},
  });
}

// Both ends are included, and each record number equals the number in its key.
std::vector<Entry> Ascending(int from, int to) {
  std::vector<Entry> entries;
  for (int i = from; i <= to; ++i) entries.emplace_back(NumberKey(i), i);
  return entries;
}

// Stepping from K031 in the root must go down into a leaf on either side, and kNext from K030 must
// climb back up.
TEST_F(KeySearchTest, KeyInAnInnerPage) {
  Make(4, false, Ascending(1, 61));  // root page 3 holds K031 alone
  ASSERT_EQ(index_.Root, 3);
  Run({
      {Op::kFind, "K031", true, "K031", 31},
      {Op::kNext, "", true, "K032", 32},
      {Op::kFind, "K031", true, "K031", 31},
      {Op::kPrev, "", true, "K030", 30},
      {Op::kNext, "", true, "K031", 31},
      {Op::kFind, "K0305", true, "K030", 30},  // shortened to K030
  });
}

// With length 5 the trailing A is kept, so these keys are really absent. K061A is past the last
// key, which clears the position, so kPrev starts at K061.
TEST_F(KeySearchTest, AbsentKeyBetweenPages) {
  Make(5, false, Ascending(1, 61));
  Run({
      {Op::kFind, "K030A", false, "K030A", 99},
      {Op::kNext, "", true, "K031", 31},
      {Op::kFind, "K031A", false, "K031A", 31},
      {Op::kNext, "", true, "K032", 32},
      {Op::kFind, "K031A", false, "K031A", 32},  // the position is at K031
      {Op::kPrev, "", true, "K030", 30},
      {Op::kSearch, "K061A", false, "K061A", 30},
      {Op::kPrev, "", true, "K061", 61},
  });
}

TEST_F(KeySearchTest, FullWalksInBothDirections) {
  Make(4, false, Ascending(1, 200));
  KeyString key;
  int32_t r = 0;
  for (int i = 1; i <= 200; ++i) {
    NextKey(index_, r, key);
    ASSERT_TRUE(EngineOk);
    ASSERT_EQ(key, NumberKey(i));
  }
  // This failing step clears the position; without it the walk back would start at K199, not K200.
  NextKey(index_, r, key);
  EXPECT_FALSE(EngineOk);
  for (int i = 200; i >= 1; --i) {
    PrevKey(index_, r, key);
    ASSERT_TRUE(EngineOk);
    ASSERT_EQ(key, NumberKey(i));
  }
  PrevKey(index_, r, key);
  EXPECT_FALSE(EngineOk);
}

TEST_F(KeySearchTest, ChangesDropThePosition) {
  Make(4, false, Ascending(1, 61));
  KeyString key = "K040";
  int32_t r = 0;
  FindKey(index_, r, key);
  KeyString added = "K100";
  AddKey(index_, 100, added);
  EXPECT_EQ(index_.Depth, 0);
  // With the position kept, this would give K041.
  NextKey(index_, r, key);
  EXPECT_EQ(key, "K001");
  key = "K040";
  FindKey(index_, r, key);
  KeyString gone = "K050";
  // Here r still holds 40 from the find, yet K050 is deleted: without duplicates the key alone
  // picks the entry.
  DeleteKey(index_, r, gone);
  EXPECT_EQ(index_.Depth, 0);
  NextKey(index_, r, key);
  EXPECT_EQ(key, "K001");
  KeyString absent = "NONE";
  // K100 is already stored under record 100, and a different record number does not make it a new
  // entry. The step before had set a position at K001, so the refused call must drop it.
  AddKey(index_, 5, added);  // refused, and still no position afterwards
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(index_.Depth, 0);
  DeleteKey(index_, r, absent);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(index_.Depth, 0);
}

TEST_F(KeySearchTest, EmptyIndex) {
  Make(10, true, {});
  Run({
      {Op::kFind, "A", false, "A", 99},
      {Op::kSearch, "A", false, "A", 99},
      {Op::kNext, "", false, "A", 99},
      {Op::kPrev, "", false, "A", 99},
  });
}

}  // namespace
}  // namespace engine_test
