/*
 * Checks which stored customers a walk between two key bounds visits, and in what order. The
 * fixture stores nine records; Walk starts a range, then collects codes from the shared CustRec
 * until NextSortedRecord gives false. SortKey picks the order, so a test sets it before walking,
 * with bounds built for that order.
 */
#include "output/output_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/tests/output_fixture.h"

namespace output_test {
namespace {

class RangeWalkTest : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    // Codes compare as text, so B10 comes before B2; the expected lists rely on this.
    for (const char* code : {"A1", "B1", "B10", "B2", "C1", "D5"}) {
      StoreRecord(Customer(code, "Last", "", ""));
    }
    StoreRecord(Customer("N1", "Smith", "Ann", ""));
    StoreRecord(Customer("N2", "Smith", "", ""));
    StoreRecord(Customer("N3", "Smithers", "Bo", ""));
  }

  // The codes a walk of the range gives.
  static std::vector<std::string> Walk(const KeyRange& range) {
    std::vector<std::string> codes;
    StartRangeWalk(range);
    while (NextSortedRecord()) codes.push_back(CustRec.CustCode);
    return codes;
  }

  static KeyString NameKey(const std::string& last) {
    return MakeNameKey(Customer("", last, "", ""));
  }
};

TEST_F(RangeWalkTest, CodeRangesAreInclusivePrefixes) {
  using Codes = std::vector<std::string>;
  struct Case {
    KeyRange range;
    Codes codes;
  };
  // The bound B15 matches no code but falls between B10 and B2, so that walk begins at B2.
  const Case cases[] = {
      {{}, {"A1", "B1", "B10", "B2", "C1", "D5", "N1", "N2", "N3"}},
      {{true, "B1", true, "B1"}, {"B1", "B10"}},   // B1 as a prefix
      {{true, "B", true, "C"}, {"B1", "B10", "B2", "C1"}},
      {{true, "B15", false, ""}, {"B2", "C1", "D5", "N1", "N2", "N3"}},
      {{false, "", true, "B"}, {"A1", "B1", "B10", "B2"}},
      {{true, "Z", false, ""}, {}},  // beyond the last key
      {{false, "", true, "0"}, {}},  // below the first key
      {{true, "C", true, "B"}, {}},  // bounds the wrong way round
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Walk(c.range), c.codes)
        << c.range.From << " to " << c.range.To;
  }
  // Another walk after a bounded one starts afresh.
  StartWalk();
  int count = 0;
  while (NextSortedRecord()) ++count;
  EXPECT_EQ(count, 9);
}

TEST_F(RangeWalkTest, NameBoundPaddedLikeTheKeyTakesEverySmithOnly) {
  SortKey = 'N';
  const KeyRange smiths{true, NameKey("SMITH"), true, NameKey("SMITH")};
  // N2 precedes N1 because its blank first name sorts ahead of Ann.
  EXPECT_EQ(Walk(smiths), (std::vector<std::string>{"N2", "N1"}));
  // Without padding the bound is a bare prefix, which SMITHERS also begins with, so N3 joins.
  const KeyRange unpadded{true, "SMITH", true, "SMITH"};
  EXPECT_EQ(Walk(unpadded), (std::vector<std::string>{"N2", "N1", "N3"}));
}

}  // namespace
}  // namespace output_test
