// The page stack: 31 index pages of all open indexes in memory, the least
// recently used one replaced when another page is needed; pages packed to
// their index's key length on disk and expanded to fixed items in memory.

#include <algorithm>
#include <cstring>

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

// Packs the page into the work buffer: the items in use, zeros behind them.
void PackPage(const IndexPage& page, int k) {
  std::memset(WorkBuffer, 0, IndexRecordSize(k));
  WorkBuffer[kItemCountAt] = page.ItemCount;
  StoreI32(WorkBuffer + kLeftChildAt, page.LeftChild);
  const int count = std::min<int>(page.ItemCount, ItemsPerPage);
  for (int i = 1; i <= count; ++i) {
    const PageItem& item = page.Items[i];
    uint8_t* out = WorkBuffer + ItemAt(i, k);
    const int len = std::min<int>(item.KeyLen, k);
    StoreI32(out + kRecordRefIn, item.RecordRef);
    StoreI32(out + kChildPageIn, item.ChildPage);
    out[kKeyLenIn] = static_cast<uint8_t>(len);
    std::memcpy(out + kKeyIn, item.Key, len);
  }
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

// The least recently used entry, written back if dirty, made free.
int TakeLeastRecent() {
  const int entry = RecencyList[1];
  WriteBack(entry);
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

int FetchPage(IndexFile& index, int32_t page_number) {
  if (page_number < 1) FailWith(index.Data, damage::kChildLink, page_number);
  int entry = FindCached(index, page_number);
  if (entry == 0) {
    entry = TakeLeastRecent();
    GetRec(index.Data, page_number, WorkBuffer);
    const uint16_t problem = PackedPageDamage(WorkBuffer, index.KeyLength);
    if (problem != 0) FailWith(index.Data, problem, page_number);
    PageEntry& e = PageStack[entry];
    UnpackPage(WorkBuffer, index.KeyLength, e.Page);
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
  if (FindCached(index, page_number) != 0) {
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
  DeleteRec(e.Owner->Data, e.PageNumber);
  e.Owner = nullptr;
  e.Dirty = false;
}

void FlushIndexPages(IndexFile& index) {
  for (int e = 1; e <= PageStackPages; ++e) {
    if (PageStack[e].Owner != &index) continue;
    WriteBack(e);
    PageStack[e].Owner = nullptr;
  }
}

void DiscardIndexPages(const IndexFile& index) {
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
