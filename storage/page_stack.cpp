// The page stack: 31 index pages of all open indexes in memory, the least
// recently used one replaced when another page is needed; pages packed to
// their index's key length on disk and expanded to fixed items in memory.
//
// Behind the stack sits the page cache: a page that leaves the stack is
// kept there (changed or not) until its index is closed, so that it is
// neither written nor read again meanwhile. Its pages reach the disk at
// CloseIndex, or all at once when the cache is full, in page order, each run
// of consecutive pages in one write. The file's bytes at close are the same
// as if every page had been written on leaving the stack. A cap of 0 pages
// turns the cache off: pages are written when they leave the stack.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/little_endian.h"
#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

// Offsets inside a packed page of an index with key length k.
constexpr int kItemCountAt = 0;
constexpr int kLeftChildAt = 1;
constexpr int kItemsAt = 5;
constexpr int ItemAt(int i, int k) { return kItemsAt + (i - 1) * (9 + k); }
constexpr int kRecordRefIn = 0;
constexpr int kChildPageIn = 4;
constexpr int kKeyLenIn = 8;
constexpr int kKeyIn = 9;

// Packs the page into the work buffer.
void PackPage(const IndexPage& page, int k) { PackPageTo(page, k, WorkBuffer); }

// --- The page cache -------------------------------------------------------

// The cap in pages: the built-in one unless a test sets another.
int64_t CacheCap() {
  if (test_hooks.page_cache_cap != nullptr) {
    const int64_t cap = test_hooks.page_cache_cap();
    if (cap >= 0) return cap;
  }
  return kPageCachePages;
}

}  // namespace

PageCacheState page_cache;

int64_t CacheSlotsInUse() {
  return static_cast<int64_t>(page_cache.Chunks.size()) * kPageCacheChunkPages -
         static_cast<int64_t>(page_cache.FreeSlots.size());
}

CachedPage& CacheSlot(int32_t slot) {
  return page_cache.Chunks[static_cast<size_t>(slot / kPageCacheChunkPages)]
                          [static_cast<size_t>(slot % kPageCacheChunkPages)];
}

namespace {

// Copies the items in use (the others are never read).
void CopyPage(IndexPage& to, const IndexPage& from) {
  to.ItemCount = from.ItemCount;
  to.LeftChild = from.LeftChild;
  const int count = std::min<int>(from.ItemCount, ItemsPerPage);
  std::copy(from.Items + 1, from.Items + 1 + count, to.Items + 1);
}

int TableOf(const IndexFile& index) {
  for (size_t t = 0; t < page_cache.Tables.size(); ++t) {
    if (page_cache.Tables[t].Owner == &index) return static_cast<int>(t);
  }
  return -1;
}

}  // namespace

int32_t CachedSlot(const IndexFile& index, int32_t page_number) {
  const int t = TableOf(index);
  if (t < 0 || page_number < 1) return -1;
  const std::vector<int32_t>& slot_of =
      page_cache.Tables[static_cast<size_t>(t)].SlotOf;
  if (static_cast<size_t>(page_number) >= slot_of.size()) return -1;
  return slot_of[static_cast<size_t>(page_number)] - 1;
}

namespace {

void FreeSlot(int32_t slot) {
  CachedPage& c = CacheSlot(slot);
  CacheTable& table = page_cache.Tables[static_cast<size_t>(c.Table)];
  table.SlotOf[static_cast<size_t>(c.PageNumber)] = 0;
  if (c.Dirty) --table.Dirty;
  c.Table = -1;
  c.Dirty = false;
  page_cache.FreeSlots.push_back(slot);
}

// Writes the table's changed pages in page order, runs of consecutive
// pages in one write each; they stay cached, unchanged now.
void WriteTable(CacheTable& table) {
  if (table.Dirty == 0) return;
  IndexFile& index = *table.Owner;
  const int k = index.KeyLength;
  const size_t size = IndexRecordSize(k);
  std::vector<uint8_t> run(size * kRunPages);
  const auto pages = static_cast<int32_t>(table.SlotOf.size());
  int32_t first = 0;
  int32_t count = 0;
  auto write_run = [&] {
    if (count > 0) PutRecs(index.Data, first, count, run.data());
    count = 0;
  };
  for (int32_t n = 1; n < pages; ++n) {
    const int32_t slot = table.SlotOf[static_cast<size_t>(n)] - 1;
    if (slot < 0 || !CacheSlot(slot).Dirty) {
      write_run();
      continue;
    }
    if (count == kRunPages) write_run();
    if (count == 0) first = n;
    PackPageTo(CacheSlot(slot).Page, k,
               run.data() + size * static_cast<size_t>(count));
    ++count;
    CacheSlot(slot).Dirty = false;
  }
  write_run();
  table.Dirty = 0;
}

// The cache is full: every changed page goes to its file, and every page
// leaves the cache.
void EmptyCache() {
  for (CacheTable& table : page_cache.Tables) {
    WriteTable(table);
    std::fill(table.SlotOf.begin(), table.SlotOf.end(), 0);
  }
  page_cache.FreeSlots.clear();
  for (size_t c = page_cache.Chunks.size() * kPageCacheChunkPages; c-- > 0;) {
    CacheSlot(static_cast<int32_t>(c)).Table = -1;
    CacheSlot(static_cast<int32_t>(c)).Dirty = false;
    page_cache.FreeSlots.push_back(static_cast<int32_t>(c));
  }
}

// A free slot: a new one while the cap allows, else the cache emptied.
// -1 when there is no memory for any.
int32_t TakeSlot() {
  const int64_t cap = CacheCap();
  if (page_cache.FreeSlots.empty() &&
      static_cast<int64_t>(page_cache.Chunks.size()) * kPageCacheChunkPages <
          cap) {
    std::unique_ptr<CachedPage[]> chunk(new (std::nothrow)
                                            CachedPage[kPageCacheChunkPages]);
    if (chunk != nullptr) {
      const auto base =
          static_cast<int32_t>(page_cache.Chunks.size() * kPageCacheChunkPages);
      page_cache.Chunks.push_back(std::move(chunk));
      for (int i = kPageCacheChunkPages - 1; i >= 0; --i)
        page_cache.FreeSlots.push_back(base + i);
    }
  }
  const int64_t in_use = CacheSlotsInUse();
  if (page_cache.FreeSlots.empty() || in_use >= cap) {
    if (in_use == 0) return -1;
    EmptyCache();
  }
  const int32_t slot = page_cache.FreeSlots.back();
  page_cache.FreeSlots.pop_back();
  return slot;
}

// Keeps the page of a stack entry that leaves the stack; false when the
// cache cannot take it (turned off, or no memory).
bool KeepInCache(const PageEntry& e) {
  if (CacheCap() <= 0) return false;
  int32_t slot = CachedSlot(*e.Owner, e.PageNumber);
  if (slot >= 0 && !e.Dirty) return true;  // the cached copy is the same
  if (slot < 0) {
    slot = TakeSlot();
    if (slot < 0) return false;
    int t = TableOf(*e.Owner);
    if (t < 0) {
      t = static_cast<int>(
          std::find_if(
              page_cache.Tables.begin(), page_cache.Tables.end(),
              [](const CacheTable& table) { return table.Owner == nullptr; }) -
          page_cache.Tables.begin());
      if (t == static_cast<int>(page_cache.Tables.size()))
        page_cache.Tables.emplace_back();
      page_cache.Tables[static_cast<size_t>(t)].Owner = e.Owner;
    }
    std::vector<int32_t>& slot_of =
        page_cache.Tables[static_cast<size_t>(t)].SlotOf;
    const auto n = static_cast<size_t>(e.PageNumber);
    if (n >= slot_of.size())
      slot_of.resize(std::max(n + 1, slot_of.size() * 2));
    slot_of[n] = slot + 1;
    CachedPage& c = CacheSlot(slot);
    c.Table = t;
    c.PageNumber = e.PageNumber;
    c.Dirty = false;
  }
  CachedPage& c = CacheSlot(slot);
  CopyPage(c.Page, e.Page);
  if (e.Dirty && !c.Dirty) {
    c.Dirty = true;
    ++page_cache.Tables[static_cast<size_t>(c.Table)].Dirty;
  }
  return true;
}

// Drops the index's cached pages (written or not) and its table.
void DropTable(const IndexFile& index) {
  const int t = TableOf(index);
  if (t < 0) return;
  for (const int32_t slot_plus_one :
       page_cache.Tables[static_cast<size_t>(t)].SlotOf) {
    if (slot_plus_one > 0) FreeSlot(slot_plus_one - 1);
  }
  // The table keeps its place (slots name it by number), now unowned.
  page_cache.Tables[static_cast<size_t>(t)] = CacheTable{};
}

void MarkRecent(int entry) {
  int position = 1;
  while (position < PageStackPages && RecencyList[position] != entry) {
    ++position;
  }
  for (; position < PageStackPages; ++position) {
    RecencyList[position] = RecencyList[position + 1];
  }
  RecencyList[PageStackPages] = static_cast<uint8_t>(entry);
}

// Writes a dirty page back to its owner's file.
void WriteBack(int entry) {
  PageEntry& e = PageStack[entry];
  if (!e.Dirty || e.Owner == nullptr) return;
  PackPage(e.Page, e.Owner->KeyLength);
  PutRec(e.Owner->Data, e.PageNumber, WorkBuffer);
  e.Dirty = false;
}

// A page leaves the stack: into the cache, or written back if dirty.
void Evict(int entry) {
  PageEntry& e = PageStack[entry];
  if (e.Owner == nullptr) return;
  if (KeepInCache(e)) {
    e.Dirty = false;
  } else {
    WriteBack(entry);
  }
}

// The least recently used entry, written back if dirty, made free.
int TakeLeastRecent() {
  const int entry = RecencyList[1];
  Evict(entry);
  PageStack[entry].Owner = nullptr;
  PageStack[entry].Dirty = false;
  return entry;
}

}  // namespace

int FindCached(const IndexFile& index, int32_t page_number) {
  for (int e = 1; e <= PageStackPages; ++e) {
    if (PageStack[e].Owner == &index && PageStack[e].PageNumber == page_number)
      return e;
  }
  return 0;
}

void PackPageTo(const IndexPage& page, int k, uint8_t* packed) {
  std::memset(packed, 0, IndexRecordSize(k));
  packed[kItemCountAt] = page.ItemCount;
  StoreI32(packed + kLeftChildAt, page.LeftChild);
  const int count = std::min<int>(page.ItemCount, ItemsPerPage);
  for (int i = 1; i <= count; ++i) {
    const PageItem& item = page.Items[i];
    uint8_t* out = packed + ItemAt(i, k);
    const int len = std::min<int>(item.KeyLen, k);
    StoreI32(out + kRecordRefIn, item.RecordRef);
    StoreI32(out + kChildPageIn, item.ChildPage);
    out[kKeyLenIn] = static_cast<uint8_t>(len);
    std::memcpy(out + kKeyIn, item.Key, len);
  }
}

uint16_t PackedPageDamage(const uint8_t* in, int k) {
  const int count = in[kItemCountAt];
  if (count > ItemsPerPage) return damage::kItemCount;
  const int32_t left = LoadI32(in + kLeftChildAt);
  if (left < 0) return damage::kChildLink;
  for (int i = 1; i <= count; ++i) {
    const uint8_t* item = in + ItemAt(i, k);
    if (item[kKeyLenIn] > k) return damage::kKeyLength;
    const int32_t child = LoadI32(item + kChildPageIn);
    if (left == 0 ? child != 0 : child < 1) return damage::kChildLink;
  }
  return 0;
}

void UnpackPage(const uint8_t* in, int k, IndexPage& page) {
  page.ItemCount = in[kItemCountAt];
  page.LeftChild = LoadI32(in + kLeftChildAt);
  for (int i = 1; i <= page.ItemCount; ++i) {
    const uint8_t* from = in + ItemAt(i, k);
    PageItem& item = page.Items[i];
    item.RecordRef = LoadI32(from + kRecordRefIn);
    item.ChildPage = LoadI32(from + kChildPageIn);
    item.KeyLen = from[kKeyLenIn];
    std::memcpy(item.Key, from + kKeyIn, item.KeyLen);
  }
}

uint16_t ReadPageAt(platform::File& file, int k, int32_t page_number,
                    IndexPage& page) {
  std::vector<uint8_t> raw(IndexRecordSize(k));
  size_t transferred = 0;
  if (page_number < 1 ||
      platform::FileReadAt(file,
                           static_cast<uint64_t>(page_number) * raw.size(),
                           raw.data(), raw.size(), transferred) != 0 ||
      transferred != raw.size()) {
    return 100;
  }
  const uint16_t damage = PackedPageDamage(raw.data(), k);
  if (damage != 0) {
    page.ItemCount = raw[kItemCountAt];
    return damage;
  }
  UnpackPage(raw.data(), k, page);
  return 0;
}

int FetchPage(IndexFile& index, int32_t page_number) {
  if (page_number < 1) FailWith(index.Data, damage::kChildLink, page_number);
  int entry = FindCached(index, page_number);
  if (entry == 0) {
    entry = TakeLeastRecent();
    PageEntry& e = PageStack[entry];
    const int32_t slot = CachedSlot(index, page_number);
    if (slot >= 0) {
      CopyPage(e.Page, CacheSlot(slot).Page);
    } else {
      GetRec(index.Data, page_number, WorkBuffer);
      const uint16_t problem = PackedPageDamage(WorkBuffer, index.KeyLength);
      if (problem != 0) FailWith(index.Data, problem, page_number);
      UnpackPage(WorkBuffer, index.KeyLength, e.Page);
    }
    e.Owner = &index;
    e.PageNumber = page_number;
    e.Dirty = false;
  }
  MarkRecent(entry);
  return entry;
}

int AllocatePage(IndexFile& index, int32_t& page_number) {
  const int entry = TakeLeastRecent();
  page_number = TakeFreeRecord(index.Data);
  // A free page still cached as a page in use means the free list is damaged.
  if (FindCached(index, page_number) != 0 ||
      CachedSlot(index, page_number) >= 0) {
    FailWith(index.Data, damage::kFreeList, page_number);
  }
  PageEntry& e = PageStack[entry];
  e.Owner = &index;
  e.PageNumber = page_number;
  e.Dirty = false;
  MarkRecent(entry);
  return entry;
}

void ReleasePage(int entry) {
  PageEntry& e = PageStack[entry];
  const int32_t slot = CachedSlot(*e.Owner, e.PageNumber);
  if (slot >= 0) FreeSlot(slot);
  DeleteRec(e.Owner->Data, e.PageNumber);
  e.Owner = nullptr;
  e.Dirty = false;
}

void FlushIndexPages(IndexFile& index) {
  for (int e = 1; e <= PageStackPages; ++e) {
    if (PageStack[e].Owner != &index) continue;
    // A clean page is the same on disk or in the cache already.
    if (PageStack[e].Dirty) Evict(e);
    PageStack[e].Owner = nullptr;
    PageStack[e].Dirty = false;
  }
  const int t = TableOf(index);
  if (t >= 0) WriteTable(page_cache.Tables[static_cast<size_t>(t)]);
  DropTable(index);
}

void DiscardIndexPages(const IndexFile& index) {
  DropTable(index);
  if (PageStack == nullptr) return;
  for (int e = 1; e <= PageStackPages; ++e) {
    if (PageStack[e].Owner == &index) {
      PageStack[e].Owner = nullptr;
      PageStack[e].Dirty = false;
    }
  }
}

void CheckPageInUse(IndexFile& index, int entry) {
  const int count = PageOf(entry).ItemCount;
  if (count < 1 || count > ItemsPerPage) {
    FailWith(index.Data, damage::kItemCount, PageStack[entry].PageNumber);
  }
}

// --- Keys ----------------------------------------------------------------

int KeyOrder(const IndexFile& index, const KeyString& key, int32_t r,
             const PageItem& item) {
  const size_t n = std::min<size_t>(key.size(), item.KeyLen);
  const int c = n == 0 ? 0 : std::memcmp(key.data(), item.Key, n);
  if (c != 0) return c < 0 ? -1 : 1;
  if (key.size() != item.KeyLen) return key.size() < item.KeyLen ? -1 : 1;
  if (!index.DuplicatesAllowed || r == item.RecordRef) return 0;
  return r < item.RecordRef ? -1 : 1;
}

PageSearchResult SearchPage(const IndexFile& index, const IndexPage& page,
                            const KeyString& key, int32_t r) {
  int low = 1;
  int high = page.ItemCount;
  int middle = 0;
  do {
    middle = (low + high) / 2;
    const int c = KeyOrder(index, key, r, page.Items[middle]);
    if (c <= 0) high = middle - 1;
    if (c >= 0) low = middle + 1;
  } while (high >= low);
  return PageSearchResult{low - high > 1, middle, high};
}

void ShortenKey(const IndexFile& index, KeyString& key) {
  if (key.size() > index.KeyLength) key.resize(index.KeyLength);
}

KeyString ItemKey(const PageItem& item) {
  const size_t len = std::min<size_t>(item.KeyLen, MaxKeyLen);
  return KeyString(reinterpret_cast<const char*>(item.Key), len);
}

void SetItemKey(PageItem& item, const KeyString& key) {
  const size_t len = std::min<size_t>(key.size(), MaxKeyLen);
  item.KeyLen = static_cast<uint8_t>(len);
  std::memcpy(item.Key, key.data(), len);
}

void ResetPageCache() {
  page_cache.Tables.clear();
  page_cache.Chunks.clear();
  page_cache.FreeSlots.clear();
}
