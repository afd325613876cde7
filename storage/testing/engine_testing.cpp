// The engine's test hooks: installed when this file is linked in, which only
// the tests and benchmarks do.
#include "storage/testing/engine_testing.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

// Lets tests steer and observe the engine through plain variables. A static initializer hands the
// engine five small functions that read or update them, so a setter takes effect at the next hook
// call with nothing to install again. Settings keep their values from one test to the next until
// they are set anew. Other functions copy pages and stack entries out for inspection, or prepare
// sorted entries for a bulk load.
bool allocation_fails = false;
int64_t reads = 0;
int64_t writes = 0;
int64_t writes_left = -1;  // -1: no limit
bool syncs_off = false;
int64_t cache_cap = -1;  // -1: the built-in cap

bool AllocationFails() { return allocation_fails; }

void CountRead() { ++reads; }

// A refused write is not counted. With writes_left at 2, two calls return true and bring it to 0,
// and the third returns false with writes raised by only 2. A negative limit is never counted
// down.
bool CountWrite() {
  if (writes_left == 0) return false;
  if (writes_left > 0) --writes_left;
  ++writes;
  return true;
}

bool SyncSkipped() { return syncs_off; }

int64_t CacheCap() { return cache_cap; }

// The hooks are in place before any test runs.
[[maybe_unused]] const bool kHooksInstalled = [] {
  // The functions are matched to the members by position alone; AllocationFails and SyncSkipped
  // share a signature, so swapping them would still compile.
  test_hooks = EngineTestHooks{AllocationFails, CountRead, CountWrite,
                               SyncSkipped, CacheCap};
  return true;
}();

}  // namespace

void MakeFile(DataFile& file, const std::string& name, uint16_t record_size) {
  MakeNamed(file, name, record_size, false);
}

void SetEngineAllocationFailsForTest(bool fails) { allocation_fails = fails; }

EngineIoCounts EngineIoCountsForTest() { return EngineIoCounts{reads, writes}; }

void ResetEngineIoCountsForTest() {
  reads = 0;
  writes = 0;
}

void SetEngineWritesLeftForTest(int64_t writes_after) {
  writes_left = writes_after;
}

uint16_t EngineStatusForTest() { return EngineStatus; }

void SetEngineSyncsOffForTest(bool off) { syncs_off = off; }

void SetPageCacheCapForTest(int64_t pages) { cache_cap = pages; }

// Zero is a real cap and comes back as 0; only a negative setting stands for kPageCachePages.
int64_t PageCacheCapForTest() {
  return cache_cap >= 0 ? cache_cap : kPageCachePages;
}

int64_t CachedPagesForTest() { return CacheSlotsInUse(); }

int64_t PageCacheCapBytesForTest() {
  return PageCacheCapForTest() * static_cast<int64_t>(sizeof(CachedPage));
}

int64_t PageCacheBytesForTest() {
  int64_t bytes = static_cast<int64_t>(page_cache.Chunks.size()) *
                  kPageCacheChunkPages *
                  static_cast<int64_t>(sizeof(CachedPage));
  for (const CacheTable& table : page_cache.Tables) {
    bytes += static_cast<int64_t>(table.SlotOf.capacity() * sizeof(int32_t));
  }
  return bytes;
}

bool PeekIndexPageForTest(const IndexFile& index, int32_t page_number,
                          TestPage& page) {
  const IndexPage* source = nullptr;
  IndexPage loaded;
  // Stack entries start at 1, so 0 can mean not found. The stack is asked first because its copy
  // may hold changes that the cache and the disk lack.
  const int cached = page_number >= 1 ? FindCached(index, page_number) : 0;
  if (cached != 0) {
    source = &PageStack[cached].Page;
  } else if (const int32_t slot = CachedSlot(index, page_number); slot >= 0) {
    source = &CacheSlot(slot).Page;
  } else {
    // The stream is only read; the handle's state does not change.
    auto& stream = const_cast<platform::File&>(index.Data.Stream);
    if (ReadPageAt(stream, index.KeyLength, page_number, loaded) != 0) {
      return false;
    }
    source = &loaded;
  }
  // Cleared only once a source is found, so a failed peek leaves the caller's page as it was.
  page = TestPage{};
  page.ItemCount = source->ItemCount;
  page.LeftChild = source->LeftChild;
  // Items count from 1. ItemCount is passed on as stored, but the loop stops at ItemsPerPage so
  // that a larger count cannot run past the array.
  for (int i = 1; i <= std::min<int>(source->ItemCount, ItemsPerPage); ++i) {
    const PageItem& item = source->Items[i];
    page.Items.push_back(
        TestPageItem{item.RecordRef, item.ChildPage, ItemKey(item)});
  }
  return true;
}

TestPageStackEntry PageStackEntryForTest(int entry) {
  const PageEntry& e = PageStack[entry];
  return TestPageStackEntry{e.Owner, e.PageNumber, e.Dirty};
}

int RecencyListForTest(int position) { return RecencyList[position]; }

std::string WithoutSealForTest(std::string file_bytes) {
  const size_t end = std::min<size_t>(file_bytes.size(), kSealEnd);
  // A string that ends inside the seal is cleared as far as it reaches: of 30 bytes, 18 to 29
  // become zero.
  for (size_t i = kSealAt; i < end; ++i) file_bytes[i] = '\0';
  return file_bytes;
}

IndexFileScan ScanIndexFile(const std::string& name, uint8_t key_length,
                            bool duplicates_allowed) {
  std::vector<ScannedEntry> entries;
  IndexFileScan scan =
      ScanIndexFile(name, key_length, duplicates_allowed,
                    [&entries](const KeyString& key, int32_t record_ref) {
                      entries.push_back(ScannedEntry{key, record_ref});
                    });
  scan.Entries = std::move(entries);
  return scan;
}

namespace {

// Bytes compare as unsigned values, and a key that begins another comes first: "A" before "AB".
// Equal keys go by record number, so AB/3 precedes AB/7.
bool EntryLess(const IndexEntry& a, const IndexEntry& b) {
  const size_t n = std::min(a.KeyLen, b.KeyLen);
  const int c = n == 0 ? 0 : std::memcmp(a.Key, b.Key, n);
  if (c != 0) return c < 0;
  if (a.KeyLen != b.KeyLen) return a.KeyLen < b.KeyLen;
  return a.RecordRef < b.RecordRef;
}

}  // namespace

IndexEntry MakeIndexEntry(const IndexFile& index, const KeyString& key,
                          int32_t record_number) {
  IndexEntry entry;
  entry.RecordRef = record_number;
  // With an index key length of 6, "ABCDEF1" is stored as "ABCDEF" with KeyLen 6.
  entry.KeyLen = static_cast<uint8_t>(
      std::min<size_t>({key.size(), index.KeyLength, MaxKeyLen}));
  std::memcpy(entry.Key, key.data(), entry.KeyLen);
  return entry;
}

void SortIndexEntries(std::vector<IndexEntry>& entries) {
  std::sort(entries.begin(), entries.end(), EntryLess);
}

void LoadIndex(IndexFile& index, const std::vector<IndexEntry>& entries) {
  LoadIndexFrom(index, entries.size(),
                [&entries](size_t i) { return entries[i]; });
}
