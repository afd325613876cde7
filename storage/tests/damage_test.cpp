// Damaged index files: whatever the pages hold, every operation either works
// or ends in the fatal error path, never reading outside its buffers or
// looping for ever.

#include <cstring>
#include <functional>
#include <random>

#include "base/little_endian.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

// Builds small index files byte by byte, puts damage into them, and checks that the engine stops
// with the expected report. Page descriptions pass through IndexBytes into a table of cases; each
// case runs in a child process, and the parent reads the report left on disk. A sound file from
// the same builder shows that the builder is not the cause. The last test overwrites random bytes
// of a file the engine wrote and accepts a normal end or the fatal exit.
constexpr int kK = 4;

// Nothing here is checked: len and child may contradict the key and the other pages, which is how
// damage gets into a file.
struct RawItem {
  int32_t ref = 0;
  int32_t child = 0;
  std::string key;
  int len = -1;  // the key length byte; -1: the key's length
};

struct RawPage {
  std::vector<RawItem> items;
  int32_t left = 0;
  int count = -1;  // the item count byte; -1: the number of items
};

// A leaf holding the keys from..to.
RawPage Leaf(int from, int to) {
  RawPage page;
  for (int i = from; i <= to; ++i) page.items.push_back({i, 0, NumberKey(i)});
  return page;
}

// An inner page: left child, then (key, child) pairs.
RawPage Inner(int32_t left, const std::vector<std::pair<int, int32_t>>& items) {
  // Each child holds the keys above its item's key: Inner(2, {{31, 3}}) puts page 2 below K031 and
  // page 3 above it. K031 is an entry of its own, with record 31.
  RawPage page;
  page.left = left;
  for (const auto& [n, child] : items) {
    page.items.push_back({n, child, NumberKey(n)});
  }
  return page;
}

// The bytes of an index file with key length kK: header, then pages 1, 2...
std::string IndexBytes(int32_t root, const std::vector<RawPage>& pages,
                       int32_t free_head = -1, int32_t free_count = 0) {
  const int size = IndexRecordSize(kK);
  // One record more than there are pages, since record 0 is the header; page n then starts at n *
  // size.
  std::string bytes(static_cast<size_t>(size) * (pages.size() + 1), '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  StoreI32(p, free_head);
  StoreI32(p + 4, free_count);
  StoreI32(p + 8, root);
  StoreU16(p + 12, static_cast<uint16_t>(size));
  for (size_t n = 0; n < pages.size(); ++n) {
    uint8_t* page = p + (n + 1) * size;
    const RawPage& raw = pages[n];
    page[0] =
        static_cast<uint8_t>(raw.count >= 0 ? raw.count : raw.items.size());
    StoreI32(page + 1, raw.left);
    // Items past the 60th would run into the next page.
    for (size_t i = 0; i < raw.items.size() && i < 60; ++i) {
      // An item takes 13 bytes with kK at 4: record, child, length byte, key. The second item
      // therefore starts at byte 18 of its page.
      uint8_t* item = page + 5 + i * (9 + kK);
      StoreI32(item, raw.items[i].ref);
      StoreI32(item + 4, raw.items[i].child);
      const std::string& key = raw.items[i].key;
      item[8] = static_cast<uint8_t>(raw.items[i].len >= 0 ? raw.items[i].len
                                                           : key.size());
      // At most kK bytes are copied, even for a longer key, so the next item stays intact.
      std::memcpy(item + 9, key.data(), std::min<size_t>(key.size(), kK));
    }
  }
  return bytes;
}

using Operation = std::function<void(IndexFile&)>;

// The closure keeps its own key, since it runs long after the table of cases is built.
Operation Find(const std::string& k) {
  return [k](IndexFile& index) {
    KeyString key = k;
    int32_t r = 0;
    FindKey(index, r, key);
  };
}
Operation Walk(bool forward) {
  return [forward](IndexFile& index) {
    KeyString key;
    int32_t r = 0;
    // EngineOk is not looked at, so the fixed count is what ends a walk that meets no damage.
    for (int i = 0; i < 10000; ++i) {
      forward ? NextKey(index, r, key) : PrevKey(index, r, key);
    }
  };
}
Operation Add(int n) {
  return [n](IndexFile& index) {
    KeyString key = NumberKey(n);
    AddKey(index, n, key);
  };
}
Operation Delete(int n) {
  return [n](IndexFile& index) {
    KeyString key = NumberKey(n);
    int32_t r = n;
    DeleteKey(index, r, key);
  };
}

// line3, record and procedure are compared with the third, sixth and eighth lines of the report;
// what also becomes the test's name.
struct DamageCase {
  const char* what;
  std::string file;
  Operation run;
  const char* line3;
  int32_t record;
  const char* procedure;
};

// GoogleTest finds this by its name and argument types, and prints the description instead of the
// raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

// A chain of 14 pages, each with one item and a left child: deeper than a
// position can follow.
std::vector<RawPage> DeepChain() {
  std::vector<RawPage> pages;
  for (int n = 1; n <= 14; ++n) {
    // K000 lies below the keys K101 to K113, so a search for it goes left on each page and reaches
    // page 14, one level past the limit of 13.
    RawPage page = n < 14 ? Inner(n + 1, {{100 + n, 15}}) : Leaf(1, 1);
    pages.push_back(page);
  }
  pages.push_back(Leaf(200, 200));  // page 15: the right child of all
  return pages;
}

std::vector<DamageCase> Cases() {
  RawPage too_many = Leaf(1, 60);
  too_many.count = 61;
  RawPage none = Leaf(1, 3);
  none.count = 0;
  RawPage long_key = Leaf(1, 3);
  long_key.items[1].len = kK + 1;
  RawPage leaf_with_link = Leaf(1, 3);
  // The left link stays 0, which marks a leaf, so the link on the third item contradicts it.
  leaf_with_link.items[2].child = 2;
  const RawPage two_leaves = Inner(2, {{31, 3}});
  // Pages are numbered from 1 in the order listed, and the expected record is the page where the
  // damage is met, or 0 for the header. In the sibling case, deleting K005 leaves page 2 with 29
  // items, below the minimum of 30, so page 3 is brought in and its 10 items are found. In the
  // predecessor case K031 sits on the root; the search for the entry before it goes to page 2 and
  // from its last item back to page 1.
  return {
      {"item count above 60", IndexBytes(1, {too_many}), Find("K001"),
       "Error 1010", 1, "FindKey"},
      {"page in use without items", IndexBytes(1, {none}), Walk(true),
       "Error 1010", 1, "NextKey"},
      {"key length above the index's", IndexBytes(1, {long_key}), Walk(false),
       "Error 1011", 1, "PrevKey"},
      {"leaf with a child link", IndexBytes(1, {leaf_with_link}), Add(9),
       "Error 1012", 1, "AddKey"},
      {"inner page with a zero link",
       IndexBytes(1, {Inner(2, {{31, 0}}), Leaf(1, 30)}), Find("K040"),
       "Error 1012", 1, "FindKey"},
      {"negative child link",
       IndexBytes(1, {Inner(-4, {{31, 2}}), Leaf(32, 61)}), Find("K001"),
       "Error 1012", 1, "FindKey"},
      {"child beyond the file",
       IndexBytes(1, {Inner(9, {{31, 2}}), Leaf(32, 61)}), Find("K001"),
       "Error 100: Disk read error", 9, "GetRec"},
      {"root beyond the file", IndexBytes(5, {Leaf(1, 3)}), Walk(true),
       "Error 100: Disk read error", 5, "GetRec"},
      {"negative root", IndexBytes(-1, {Leaf(1, 3)}), Find("K001"),
       "Error 1012", -1, "FindKey"},
      {"page linking to itself",
       IndexBytes(1, {Inner(1, {{31, 2}}), Leaf(32, 61)}), Find("K001"),
       "Error 1013", 1, "FindKey"},
      {"pages linking in a circle, walked",
       IndexBytes(1, {Inner(2, {{31, 3}}), Inner(1, {{20, 3}}), Leaf(40, 69)}),
       Walk(true), "Error 1013", 1, "NextKey"},
      {"pages linking in a circle, walked back",
       IndexBytes(1, {Inner(3, {{31, 2}}), Inner(3, {{40, 1}}), Leaf(1, 30)}),
       Walk(false), "Error 1013", 1, "PrevKey"},
      {"pages linking in a circle, adding",
       IndexBytes(1, {Inner(2, {{31, 3}}), Inner(1, {{20, 3}}), Leaf(40, 69)}),
       Add(5), "Error 1013", 1, "AddKey"},
      {"pages linking in a circle, deleting",
       IndexBytes(1, {Inner(2, {{31, 3}}), Inner(1, {{20, 3}}), Leaf(40, 69)}),
       Delete(5), "Error 1013", 1, "DeleteKey"},
      {"predecessor path in a circle",
       IndexBytes(1, {Inner(2, {{31, 3}}), Inner(3, {{20, 1}}), Leaf(40, 69)}),
       Delete(31), "Error 1013", 1, "DeleteKey"},
      {"deeper than 13 levels", IndexBytes(1, DeepChain()), Find("K000"),
       "Error 1014", 14, "FindKey"},
      {"deeper than 13 levels, adding", IndexBytes(1, DeepChain()), Add(0),
       "Error 1014", 14, "AddKey"},
      {"deeper than 13 levels, walking", IndexBytes(1, DeepChain()), Walk(true),
       "Error 1014", 14, "NextKey"},
      {"sibling with too few items",
       IndexBytes(1, {two_leaves, Leaf(1, 30), Leaf(32, 41)}), Delete(5),
       "Error 1010", 3, "DeleteKey"},
      {"both children the same page",
       IndexBytes(1, {Inner(2, {{31, 2}}), Leaf(1, 30)}), Delete(5),
       "Error 1013", 2, "DeleteKey"},
      {"free list into a page in use", IndexBytes(1, {Leaf(1, 60)}, 1, 1),
       Add(99), "Error 1015", 1, "AddKey"},
      {"free count larger than the file", IndexBytes(1, {Leaf(1, 60)}, 1, 7),
       Add(99), "Error 1015", 0, "OpenIndex"},
  };
}

class DamageTest : public EngineTest,
                   public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, EndsInTheFatalPath) {
  const DamageCase& c = GetParam();
  WriteHostFile(HostPath("D.IDX"), c.file);
  // Opening happens inside the child too, because a bad free count already ends the program in
  // OpenIndex.
  EXPECT_FATAL({
    IndexFile index;
    OpenIndex(index, "D.IDX", kK, 0);
    c.run(index);
  });
  const std::vector<std::string> lines = ReportLines();
  // Stops the test on a short report, since lines[7] below would be out of range.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[2], c.line3);
  EXPECT_EQ(lines[4], "File: D.IDX");
  EXPECT_EQ(lines[5], "Record: " + std::to_string(c.record));
  EXPECT_EQ(lines[7],
            std::string("Error occured in procedure/function ") + c.procedure);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test) {
                           // GoogleTest wants unique names of letters and digits, so descriptions
                           // that differ only in punctuation would clash.
                           return CaseName(test.param.what);
                         });

// The same files without damage work: the cases above fail for the damage
// alone.
TEST_F(EngineTest, SoundTwoLevelFileWorks) {
  WriteHostFile(HostPath("D.IDX"), IndexBytes(1, {Inner(2, {{31, 3}}),
                                                  Leaf(1, 30), Leaf(32, 61)}));
  IndexFile index;
  OpenIndex(index, "D.IDX", kK, 0);
  EXPECT_EQ(CheckTree(index).size(), 61u);
  // Leaves 60 entries. A root item with two leaves of at least 30 would need 61, so the tree rules
  // force a single page; adding K005 back then splits it again.
  Delete(5)(index);
  EXPECT_TRUE(EngineOk);
  Add(5)(index);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(CheckTree(index).size(), 61u);
  CloseIndex(index);
}

// Random bytes of a sound file overwritten: every run of operations either
// completes or ends in the fatal path; none crashes or reads out of bounds
// (the sanitizer builds run this too).
TEST_F(EngineTest, RandomlyDamagedFilesNeverCrash) {
  IndexFile index;
  MakeIndex(index, "SOUND.IDX", kK, 0);
  for (int i = 0; i < 2500; ++i) {
    // 7919 and 1000 share no factor, so 1000 additions in a row use every number once, in
    // scattered order.
    KeyString key =
        NumberKey((i * 7919) % 1000) + static_cast<char>('A' + i % 3);
    AddKey(index, i + 1, key);
  }
  CloseIndex(index);
  const std::string sound = HostBytes("SOUND.IDX");
  std::mt19937 random(77);
  int fatal_runs = 0;
  for (int run = 0; run < 150; ++run) {
    // A report left by the run before would be counted again below.
    std::remove(HostPath("RUVBASE.ERR").c_str());
    std::string damaged = sound;
    const int hits = std::uniform_int_distribution<int>(1, 40)(random);
    for (int h = 0; h < hits; ++h) {
      const size_t at =
          std::uniform_int_distribution<size_t>(0, damaged.size() - 1)(random);
      damaged[at] = static_cast<char>(random());
    }
    WriteHostFile(HostPath("D.IDX"), damaged);
    // Drawn in the parent, because draws made in the child would not advance the parent's
    // generator.
    const uint32_t seed = random();
    EXPECT_EXIT(
        {
          std::mt19937 ops(seed);
          IndexFile d;
          OpenIndex(d, "D.IDX", kK, 0);
          KeyString key;
          int32_t r = 0;
          for (int i = 0; i < 3000; ++i) NextKey(d, r, key);
          for (int i = 0; i < 3000; ++i) PrevKey(d, r, key);
          for (int i = 0; i < 300; ++i) {
            key = NumberKey(static_cast<int>(ops() % 1000)) + "B";
            r = static_cast<int32_t>(ops() % 5000);
            switch (ops() % 4) {
              case 0:
                FindKey(d, r, key);
                break;
              case 1:
                SearchKey(d, r, key);
                break;
              case 2:
                AddKey(d, r, key);
                break;
              default:
                DeleteKey(d, r, key);
                break;
            }
          }
          CloseIndex(d);
          std::_Exit(0);
        },
        // Through to the end, or through the fatal error path.
        [](int status) {
          // A child killed by a signal, as in a crash, matches neither status and fails the run.
          return ::testing::ExitedWithCode(0)(status) ||
                 ::testing::ExitedWithCode(kFatalExitStatus)(status);
        },
        "")
        << "run " << run;
    if (platform::FileExists("RUVBASE.ERR")) ++fatal_runs;
  }
  // Keeps the test from passing when damage goes unnoticed: more than a third of the runs must
  // leave a report.
  EXPECT_GT(fatal_runs, 50);  // most damage is found
  std::printf("%d of 150 damaged files ended in the fatal path\n", fatal_runs);
}

}  // namespace
}  // namespace engine_test
