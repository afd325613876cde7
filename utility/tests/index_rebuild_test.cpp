/*
 * Tests rebuilding the code, name and zip indexes from the data file. Records are stored without
 * keys, some are deleted or given a repeated code, and then either RebuildIndexes runs with its
 * screens or RebuildIndexFiles runs with hooks and returns counts. Afterwards the index entries
 * are compared with what the live records should give. The tests depend on slot numbers following
 * the order of storing, starting at 1.
 */
#include "utility/state/index_rebuild.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "customer/tests/customer_fixture.h"
#include "storage/file_check.h"
#include "storage/testing/engine_testing.h"
#include "utility/panels/rebuild_panel.h"

namespace customer_test {
namespace {

class RebuildTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    MakeOpenDataBase("BANKCUST");
  }

  // Stores records in the data file only, as if the indexes were lost.
  static int32_t StoreUnindexed(const std::string& code,
                                const std::string& last = "SMITH",
                                const std::string& zip = "12345") {
    // A fresh record keeps fields of the previous call from leaking in. Callers drop the slot
    // number returned, as slots in a new file run 1, 2, 3 in storing order and the loops below use
    // their own counter instead.
    CustRec = CustomerRecord{};
    CustRec.CustCode = code;
    CustRec.LastName = last;
    CustRec.FirstName = "ANN";
    CustRec.Zip = zip;
    int32_t number = 0;
    AddCustRec(CustomerFile, number);
    return number;
  }
};

TEST_F(RebuildTest, CodesThatDifferInCaseKeepTheFirstAndDeleteTheLater) {
  for (int s = 1; s <= 9; ++s) {
    // Slots 3, 7 and 9 get codes that differ only in case; the others get C plus their number, so
    // slot 1 holds C1.
    const char* code = s == 3 ? "ab1" : s == 7 ? "AB1" : s == 9 ? "Ab1" : "";
    StoreUnindexed(*code ? code : "C" + std::to_string(s), "JONES");
  }
  const std::string name_key = "JONES          ANN";
  Script(
      {},
      {{[&] {
          EXPECT_TRUE(RowHas(9, "Duplicate Customer Number Found"));
          EXPECT_TRUE(RowHas(11, "The Following Record Will Be Deleted"));
          EXPECT_TRUE(RowHas(13, "AB1 " + name_key + " Record Number 00007"));
          EXPECT_TRUE(RowHas(21, "ANY KEY to CONTINUE"));
        },
        {Text("x")}},
       {[&] {
          // The first one is gone; its number stays in the message area.
          EXPECT_EQ(Message(), "Record Number 00007");
          EXPECT_TRUE(RowHas(13, "AB1 " + name_key + " Record Number 00009"));
          // Record 7 already has a nonzero status when the box for record 9 appears, so it is
          // deleted before the scan reaches the next duplicate.
          EXPECT_NE(ReadRecord(7).Status, 0);
        },
        {Text("x")}}});
  RebuildIndexes();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(Message(), "*** Index Was Successfully Rebuilt ***");
  EXPECT_TRUE(RowHas(12, "Index Rebuild Continuing"));
  EXPECT_TRUE(IndexesOpen);
  // One past the last slot, 9 + 1; deleting the two duplicates does not lower it.
  EXPECT_EQ(CurRecNo, 10);
  EXPECT_EQ(LiveRecs(CustomerFile), 7);
  EXPECT_NE(ReadRecord(9).Status, 0);
  int32_t number = 0;
  KeyString key = "AB1";
  FindKey(CodeIndex, number, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(number, 3);
  // Only the key is upper-cased; the record keeps its code as stored.
  EXPECT_EQ(ReadRecord(3).CustCode, "ab1");
  // The deleted records have no name keys: seven JONES entries.
  EXPECT_EQ(Entries(NameIndex).size(), 7U);
}

TEST_F(RebuildTest, KeysEveryLiveRecordAndSkipsFreeSlots) {
  // 100 live records, one of them a duplicate, plus two freed slots and
  // stale index contents that the rebuild throws away.
  for (int i = 1; i <= 102; ++i) {
    const std::string code = i == 60 ? "c10" : "C" + std::to_string(i);
    const std::string zip = i == 20 ? "" : std::to_string(10000 + i % 7);
    StoreUnindexed(code, i == 30 || i == 31 ? "TWIN" : "P" + std::to_string(i),
                   i == 30 || i == 31 ? "99999" : zip);
  }
  DeleteRec(CustomerFile, 5);
  DeleteRec(CustomerFile, 50);
  KeyString stale = "STALE";
  AddKey(CodeIndex, 500, stale);

  std::vector<int32_t> read;
  std::vector<int32_t> duplicates;
  RebuildHooks hooks;
  hooks.record_read = [&](int32_t s) { read.push_back(s); };
  hooks.duplicate_found = [&](int32_t s, const KeyString& code,
                              const KeyString&) {
    EXPECT_EQ(code, "C10");
    // While the hook runs, CustRec holds the duplicate's own record with its code as stored,
    // whereas the code argument is the upper-cased key.
    EXPECT_EQ(CustRec.CustCode, "c10");
    duplicates.push_back(s);
  };
  const RebuildCounts counts = RebuildIndexFiles(hooks);

  // The hook fires for freed slots too: 102 slots are read, of which 2 are free and 1 is a
  // duplicate, leaving 99 keyed.
  EXPECT_EQ(read.size(), 102U);
  EXPECT_EQ(read.front(), 1);
  EXPECT_EQ(read.back(), 102);
  EXPECT_EQ(duplicates, std::vector<int32_t>{60});
  EXPECT_EQ(counts.keyed, 99);
  EXPECT_EQ(counts.duplicates, 1);
  EXPECT_EQ(counts.deleted_slots, 2);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(CurRecNo, 103);
  const auto codes = Entries(CodeIndex);
  const auto names = Entries(NameIndex);
  const auto zips = Entries(ZipIndex);
  EXPECT_EQ(codes.size(), 99U);
  EXPECT_EQ(names.size(), 99U);
  EXPECT_EQ(zips.size(), 99U);
  // The empty zip is keyed, first in order.
  EXPECT_EQ(zips.front(), (std::pair<std::string, int32_t>{"", 20}));
  // Equal names and zips, both kept, in record-number order.
  const std::string twin = "TWIN           ANN";
  std::vector<int32_t> twins;
  for (const auto& [key, number] : names) {
    if (key == twin) twins.push_back(number);
  }
  EXPECT_EQ(twins, (std::vector<int32_t>{30, 31}));
  EXPECT_EQ(zips.back(), (std::pair<std::string, int32_t>{"99999", 31}));
  EXPECT_EQ(zips[zips.size() - 2],
            (std::pair<std::string, int32_t>{"99999", 30}));
  for (const auto& [key, number] : codes) {
    EXPECT_NE(number, 5);
    EXPECT_NE(number, 50);
    EXPECT_NE(key, "STALE");
  }
}

// Thousands of records, with duplicate codes, equal names and zips and
// freed slots: each index holds what keying the records one by one in slot
// order gives, and the files pass the check once closed.
TEST_F(RebuildTest, ManyRecordsGiveTheEntriesOfKeyingOneByOne) {
  using Entry = std::pair<std::string, int32_t>;
  std::vector<Entry> codes, names, zips;
  std::set<std::string> taken;
  // 7919 and 5500 share no factor, so two slots get the same code exactly when they are 5500
  // apart: slots 1 and 5501 both give C2419. The repeats are therefore all in slots 5501 to 6000.
  auto code_of = [](int s) { return "C" + std::to_string((s * 7919) % 5500); };
  for (int s = 1; s <= 6000; ++s) {
    StoreUnindexed(code_of(s), "L" + std::to_string(s % 313),
                   std::to_string(20000 + s % 97));
  }
  for (int s = 11; s <= 6000; s += 11) DeleteRec(CustomerFile, s);
  for (int s = 1; s <= 6000; ++s) {
    // Freed slots are ruled out first so that they do not claim a code; of the rest, only the
    // first holder of a code is expected in the indexes. That gives 5000 entries: slots 1 to 5500
    // less the 500 freed among them.
    if (s % 11 == 0 || !taken.insert(code_of(s)).second) continue;
    CustRec = ReadRecord(s);
    codes.emplace_back(MakeCodeKey(CustRec), s);
    names.emplace_back(MakeNameKey(CustRec), s);
    zips.emplace_back(MakeZipKey(CustRec), s);
  }
  const RebuildCounts counts = RebuildIndexFiles(RebuildHooks{});
  EXPECT_EQ(counts.keyed, static_cast<int32_t>(codes.size()));
  EXPECT_GT(counts.duplicates, 0);
  // The loop goes over pointers so that the vectors themselves are sorted and not copies. Pairs
  // order by key and then by record number, which is also the order expected of equal keys in an
  // index.
  for (auto* entries : {&codes, &names, &zips}) {
    std::sort(entries->begin(), entries->end());
  }
  EXPECT_EQ(Entries(CodeIndex), codes);
  EXPECT_EQ(Entries(NameIndex), names);
  EXPECT_EQ(Entries(ZipIndex), zips);
  CloseIndexHandles();
  // Only codes must be unique; the name and zip files are scanned with repeated keys allowed.
  const struct {
    const std::string* name;
    uint8_t key_length;
    bool duplicates;
  } files[] = {{&CodeIndexName, CodeKeyLen, false},
               {&NameIndexName, NameKeyLen, true},
               {&ZipIndexName, ZipKeyLen, true}};
  for (const auto& file : files) {
    const IndexFileScan scan =
        ScanIndexFile(*file.name, file.key_length, file.duplicates);
    EXPECT_TRUE(scan.Readable) << *file.name;
    EXPECT_EQ(scan.Faults, std::vector<std::string>{}) << *file.name;
    EXPECT_EQ(scan.Entries.size(), codes.size());
  }
}

TEST_F(RebuildTest, AnEmptyDataFileGivesEmptyIndexes) {
  RebuildIndexes();
  EXPECT_EQ(Message(), "*** Index Was Successfully Rebuilt ***");
  // Without a duplicate the first progress text stays; the test with duplicates ends on "Index
  // Rebuild Continuing" instead.
  EXPECT_TRUE(RowHas(12, " Index Rebuild In Progress "));
  EXPECT_TRUE(Entries(CodeIndex).empty());
  EXPECT_EQ(CurRecNo, 1);
}

}  // namespace
}  // namespace customer_test
