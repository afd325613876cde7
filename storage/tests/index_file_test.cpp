// Index files and the page stack: file sizes and headers, the packed page
// layout, eviction and write-back counted at the file layer, recency, reuse
// of freed pages, closing one index among several.

#include "base/little_endian.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

// Checks index files mostly below the key calls: pages are allocated, filled and released
// directly, and Root and child links are set by hand, so the pages need not form a valid tree.
// Open indexes share one page stack, whose entries are numbered from 1 and matched to an index by
// its address. A changed page reaches the disk when it is marked dirty and then evicted, or when
// its index is closed. Transfer counts, stack entries and raw file bytes are compared around these
// events, with the counts reset just before the step measured.
class IndexFileTest : public EngineTest {
 protected:
  // Allocates a page holding one item with key "P<n>" and marks it dirty.
  int32_t NewPage(IndexFile& index) {
    int32_t n = 0;
    const int e = AllocatePage(index, n);
    IndexPage& page = PageOf(e);
    page.ItemCount = 1;
    page.LeftChild = 0;
    page.Items[1] = PageItem{};
    page.Items[1].RecordRef = n * 10;
    SetItemKey(page.Items[1], "P" + std::to_string(n));
    // A clean page is dropped without a write, so changes made directly in the entry must be
    // marked.
    MarkDirty(e);
    return n;
  }
  // Makes an index file with pages 1..count, closed.
  void MakePages(const std::string& name, int count) {
    IndexFile index;
    MakeIndex(index, name, 10, 0);
    for (int i = 1; i <= count; ++i) ASSERT_EQ(NewPage(index), i);
    CloseIndex(index);
  }
  // Stack entries start at 1, so 0 can stand for a page that is not in the stack.
  int EntryOf(const IndexFile& index, int32_t page) {
    for (int e = 1; e <= PageStackPages; ++e) {
      const TestPageStackEntry v = PageStackEntryForTest(e);
      if (v.Owner == &index && v.PageNumber == page) return e;
    }
    return 0;
  }
  std::string DiskPage(const std::string& name, int32_t page, int size) {
    return HostBytes(name).substr(static_cast<size_t>(page) * size, size);
  }
};

TEST_F(IndexFileTest, PageSizesAndHeader) {
  const struct {
    uint8_t k;
    int size;
  } cases[] = {{10, 1145}, {15, 1445}, {25, 2045}};
  // A page takes 5 bytes plus 60 items of 9 bytes and the key: for key length 10 that is 5 + 60 *
  // 19 = 1145.
  for (const auto& c : cases) {
    IndexFile index;
    MakeIndex(index, "SIZE.IXN", c.k, 1);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(index.Data.RecordSize, c.size);
    EXPECT_EQ(index.Root, 0);
    EXPECT_EQ(index.Depth, 0);
    const std::string bytes = HostBytes("SIZE.IXN");
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.size));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(LoadI32(p), -1);
    EXPECT_EQ(LoadI32(p + 4), 0);
    EXPECT_EQ(LoadI32(p + 8), 0);
    EXPECT_EQ(LoadU16(p + 12), c.size);
    EXPECT_EQ(bytes.substr(14, 4), "OPEN");
    EXPECT_EQ(bytes.find_first_not_of('\0', 18), std::string::npos);
    CloseIndex(index);
    // From byte 14 on, where the open mark stood, all must be zero after closing.
    EXPECT_EQ(HostBytes("SIZE.IXN").find_first_not_of('\0', 14),
              std::string::npos);
    IndexFile again;
    OpenIndex(again, "SIZE.IXN", c.k, 1);
    EXPECT_TRUE(EngineOk);
    EXPECT_TRUE(again.DuplicatesAllowed);
    EXPECT_EQ(again.KeyLength, c.k);
    CloseIndex(again);
  }
}

TEST_F(IndexFileTest, OpenMissingIndexIsNotFatal) {
  IndexFile index;
  OpenIndex(index, "NONE.IXC", 15, 0);
  EXPECT_FALSE(EngineOk);
}

TEST_F(IndexFileTest, OpenAndMakeFailures) {
  struct Case {
    const char* what;
    void (*run)();
    const char* line3;
    const char* procedure;
  };
  const Case cases[] = {
      {"other key length",
       [] {
         IndexFile a;
         MakeIndex(a, "F.IXZ", 10, 0);
         KeyString key = "12345";
         AddKey(a, 1, key);  // a page: the file is longer than 1445 bytes
         CloseIndex(a);
         // The header and one page make 2290 bytes, enough to read 1445, so the differing size is
         // reported rather than a read error.
         OpenIndex(a, "F.IXZ", 15, 0);
       },
       "Error 1004: Index File created with different key or page size",
       "OpenIndex"},
      {"shorter key length",
       [] {
         IndexFile a;
         MakeIndex(a, "F.IXZ", 15, 0);
         CloseIndex(a);
         OpenIndex(a, "F.IXZ", 10, 0);
       },
       "Error 1004: Index File created with different key or page size",
       "OpenIndex"},
      {"key length 26 at open",
       [] {
         IndexFile a;
         MakeIndex(a, "F.IXZ", 10, 0);
         CloseIndex(a);
         OpenIndex(a, "F.IXZ", 26, 0);
       },
       "Error 1002: Key length is greater than MaxKeyLen", "OpenIndex"},
      {"key length 26 at make",
       [] {
         IndexFile a;
         MakeIndex(a, "F.IXZ", 26, 0);
       },
       "Error 1002: Key length is greater than MaxKeyLen", "MakeIndex"},
      {"make in a missing directory",
       [] {
         IndexFile a;
         MakeIndex(a, "\\NODIR\\F.IXZ", 10, 0);
       },
       "Error 3: Path not found", "MakeIndex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FATAL(c.run());
    const std::vector<std::string> lines = ReportLines();
    // Eight lines in each round also show that a new report replaces the last one instead of being
    // added to it.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], c.line3);
    EXPECT_EQ(lines[5], "Record: 0");
    EXPECT_EQ(lines[7], std::string("Error occured in procedure/function ") +
                            c.procedure);
  }
}

TEST_F(IndexFileTest, PackedPageLayout) {
  IndexFile index;
  MakeIndex(index, "PACK.IXZ", 10, 1);
  int32_t n = 0;
  const int e = AllocatePage(index, n);
  ASSERT_EQ(n, 1);
  IndexPage& page = PageOf(e);
  page.ItemCount = 2;
  page.LeftChild = 7;
  // Four different bytes show the order on disk, lowest first; the -2 below does the same for a
  // negative number.
  page.Items[1].RecordRef = 0x01020304;
  page.Items[1].ChildPage = 8;
  SetItemKey(page.Items[1], "ABCDEFGHIJ");
  page.Items[2].RecordRef = -2;
  page.Items[2].ChildPage = 9;
  SetItemKey(page.Items[2], "Z");
  MarkDirty(e);
  // No key was added, so the root is set by hand; CloseIndex writes it to the header.
  index.Root = 1;
  CloseIndex(index);
  const std::string bytes = DiskPage("PACK.IXZ", 1, 1145);
  std::string want(1145, '\0');
  want.replace(0, 5, std::string("\x02\x07\0\0\0", 5));
  // An item is record number, child page, key length and key: 4 + 4 + 1 + 10 = 19 bytes. The key
  // is a separate literal because \x0A followed directly by ABCDEF would be read as one long hex
  // escape.
  want.replace(5, 19,
               std::string("\x04\x03\x02\x01\x08\0\0\0\x0A", 9) + "ABCDEFGHIJ");
  // The second item starts at 5 + 19 = 24. Its one-letter key leaves nine key bytes, which must be
  // zero.
  want.replace(24, 10, std::string("\xFE\xFF\xFF\xFF\x09\0\0\0\x01Z", 10));
  EXPECT_EQ(bytes, want);
  // Bytes 8..11 of the header hold the root.
  EXPECT_EQ(HostBytes("PACK.IXZ").substr(8, 4), std::string("\x01\0\0\0", 4));
  OpenIndex(index, "PACK.IXZ", 10, 1);
  EXPECT_EQ(index.Root, 1);
  TestPage back;
  ASSERT_TRUE(PeekIndexPageForTest(index, 1, back));
  ASSERT_EQ(back.ItemCount, 2);
  EXPECT_EQ(back.LeftChild, 7);
  // Items counts from 0 in a TestPage, but from 1 in an IndexPage.
  EXPECT_EQ(back.Items[0].Key, "ABCDEFGHIJ");
  EXPECT_EQ(back.Items[1].RecordRef, -2);
  EXPECT_EQ(back.Items[1].Key, "Z");
  CloseIndex(index);
}

TEST_F(IndexFileTest, EvictionWritesBackBeforeReading) {
  // More pages than the 31 the stack holds, so that fetching can force evictions.
  MakePages("EV.IXZ", 40);
  IndexFile index;
  OpenIndex(index, "EV.IXZ", 10, 0);
  ResetEngineIoCountsForTest();
  for (int32_t p = 1; p <= 31; ++p) FetchPage(index, p);
  EXPECT_EQ(EngineIoCountsForTest().reads, 31);
  EXPECT_EQ(EngineIoCountsForTest().writes, 0);

  // A cached page: no transfer, and it becomes the most recently used.
  const int e5 = FetchPage(index, 5);
  EXPECT_EQ(EngineIoCountsForTest().reads, 31);
  EXPECT_EQ(RecencyListForTest(PageStackPages), e5);

  // Page 1 is now the least recently used; change it.
  const int e1 = EntryOf(index, 1);
  ASSERT_EQ(RecencyListForTest(1), e1);
  PageOf(e1).Items[1].RecordRef = 4242;
  MarkDirty(e1);
  const int e32 = FetchPage(index, 32);
  EXPECT_EQ(e32, e1);  // the entry of page 1 now holds page 32
  EXPECT_EQ(EngineIoCountsForTest().writes, 1);
  EXPECT_EQ(EngineIoCountsForTest().reads, 32);
  // The record number of item 1 lies right after the 5 bytes of item count and left child.
  EXPECT_EQ(LoadI32(reinterpret_cast<const uint8_t*>(
                DiskPage("EV.IXZ", 1, 1145).data() + 5)),
            4242);
  // 320 is what NewPage stored in page 32; a leftover 4242 would mean the entry was not loaded
  // anew.
  EXPECT_EQ(PageOf(e32).Items[1].RecordRef, 320);

  // The next one replaces the clean page 2: a read and no write.
  FetchPage(index, 33);
  EXPECT_EQ(EngineIoCountsForTest().writes, 1);
  EXPECT_EQ(EngineIoCountsForTest().reads, 33);
  EXPECT_EQ(EntryOf(index, 2), 0);
  CloseIndex(index);
  EXPECT_EQ(EngineIoCountsForTest().writes, 2);  // only the header
}

TEST_F(IndexFileTest, FreedPageIsReusedFirst) {
  IndexFile index;
  MakeIndex(index, "RE.IXC", 15, 0);
  for (int i = 1; i <= 5; ++i) NewPage(index);
  // ReleasePage takes a stack entry, not a page number. Freeing 2 and then 4 leaves 4 as the head,
  // so the new pages are 4, 2 and then 6 at the end of the file.
  ReleasePage(EntryOf(index, 2));
  EXPECT_EQ(EntryOf(index, 2), 0);
  ReleasePage(EntryOf(index, 4));
  EXPECT_EQ(index.Data.FreeHead, 4);
  EXPECT_EQ(index.Data.FreeCount, 2);
  EXPECT_EQ(NewPage(index), 4);
  EXPECT_EQ(NewPage(index), 2);
  EXPECT_EQ(NewPage(index), 6);
  CloseIndex(index);
}

TEST_F(IndexFileTest, ClosingOneIndexLeavesTheOthers) {
  IndexFile a, b;
  MakeIndex(a, "A.IXC", 15, 0);
  MakeIndex(b, "B.IXN", 25, 1);
  for (int i = 0; i < 3; ++i) {
    NewPage(a);
    NewPage(b);
  }
  ResetEngineIoCountsForTest();
  a.Root = 2;
  CloseIndex(a);
  EXPECT_EQ(EngineIoCountsForTest().writes, 4);  // three pages and the header
  int owned_by_b = 0;
  for (int e = 1; e <= PageStackPages; ++e) {
    const TestPageStackEntry v = PageStackEntryForTest(e);
    EXPECT_NE(v.Owner, &a);
    if (v.Owner == &b) {
      ++owned_by_b;
      // Still dirty: closing a must neither write nor drop the pages of b.
      EXPECT_TRUE(v.Dirty);
    }
  }
  EXPECT_EQ(owned_by_b, 3);
  const std::string header = HostBytes("A.IXC").substr(0, 14);
  EXPECT_EQ(LoadI32(reinterpret_cast<const uint8_t*>(header.data()) + 8), 2);
  CloseIndex(b);
}

TEST_F(IndexFileTest, DirtyPagesOfOneIndexEvictedForAnother) {
  IndexFile a, b;
  MakeIndex(a, "A.IXC", 15, 0);
  // Fills every entry with dirty pages of a, page 1 being the least recently used.
  for (int i = 0; i < PageStackPages; ++i) NewPage(a);
  MakeIndex(b, "B.IXZ", 10, 0);
  ResetEngineIoCountsForTest();
  NewPage(b);  // replaces a's least recently used page, which is written
  EXPECT_EQ(EngineIoCountsForTest().writes, 1);
  TestPage page;
  // Page 1 was the one evicted, so finding P1 shows that its contents survived the eviction.
  ASSERT_TRUE(PeekIndexPageForTest(a, 1, page));
  EXPECT_EQ(page.Items[0].Key, "P1");
  CloseIndex(a);
  CloseIndex(b);
}

}  // namespace
}  // namespace engine_test
