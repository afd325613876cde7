// Bulk loading of an empty index from its sorted entries.

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "storage/engine_internal.h"

namespace {

constexpr int kFill = ItemsPerPage - 1;  // the next AddKey does not split

std::string_view KeyOf(const IndexEntry& entry) {
  return {reinterpret_cast<const char*>(entry.Key), entry.KeyLen};
}

// How many pages m items of one level take when the item between two pages
// goes up to the level above: each page 30 to 59 items (60 when they fit in
// no other way), one page (the root) when they fit in one.
int64_t PagesFor(int64_t m) {
  int64_t p = std::max<int64_t>(1, (m + 1 + kFill) / (kFill + 1));
  while (p > 1 && (m - p + 1) / p < HalfPage) --p;
  return p;
}

// An item of a level being built: the entry and the page to its right.
struct LevelItem {
  int32_t Entry = 0;
  int32_t ChildPage = 0;
};

// Writes the built pages in runs, numbered from the file's end on.
class PageWriter {
 public:
  explicit PageWriter(IndexFile& index)
      : index_(index),
        size_(IndexRecordSize(index.KeyLength)),
        run_(size_ * kRunPages) {}
  ~PageWriter() = default;
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // The number the next page gets.
  int32_t NextPage() const { return index_.Data.SlotCount + count_; }
  void Add(const IndexPage& page) {
    PackPageTo(page, index_.KeyLength, run_.data() + size_ * count_);
    if (++count_ == kRunPages) Flush();
  }
  void Flush() {
    AppendRecs(index_.Data, count_, run_.data());
    count_ = 0;
  }

 private:
  IndexFile& index_;
  size_t size_;
  std::vector<uint8_t> run_;
  int32_t count_ = 0;
};

void SetItem(PageItem& item, const IndexEntry& entry, int32_t child) {
  item.RecordRef = entry.RecordRef;
  item.ChildPage = child;
  item.KeyLen = entry.KeyLen;
  std::memcpy(item.Key, entry.Key, entry.KeyLen);
}

// Builds one level from its items (left_child: the page left of the first);
// returns the items that go up, and the page left of the first of them in
// left_child. One page built: it is the root, in left_child.
std::vector<LevelItem> BuildLevel(
    PageWriter& writer, const std::function<IndexEntry(size_t)>& entry_at,
    const std::vector<LevelItem>& items, int32_t& left_child) {
  const auto m = static_cast<int64_t>(items.size());
  const int64_t pages = PagesFor(m);
  const int64_t total = m - pages + 1;
  std::vector<LevelItem> up;
  up.reserve(static_cast<size_t>(pages - 1));
  IndexPage page;
  size_t next = 0;
  int32_t first_page = 0;
  for (int64_t p = 0; p < pages; ++p) {
    const int64_t count = total / pages + (p < total % pages ? 1 : 0);
    page.ItemCount = static_cast<uint8_t>(count);
    page.LeftChild = left_child;
    for (int i = 1; i <= count; ++i, ++next) {
      const LevelItem& item = items[next];
      SetItem(page.Items[i], entry_at(static_cast<size_t>(item.Entry)),
              item.ChildPage);
    }
    const int32_t number = writer.NextPage();
    if (p == 0) first_page = number;
    writer.Add(page);
    if (p + 1 < pages) {
      const LevelItem& between = items[next++];
      up.push_back(LevelItem{between.Entry, number + 1});
      left_child = between.ChildPage;
    }
  }
  left_child = first_page;
  return up;
}

}  // namespace

void LoadIndexFrom(IndexFile& index, size_t count,
                   const std::function<IndexEntry(size_t)>& entry_at) {
  NamedOperation op("LoadIndex");
  index.Depth = 0;
  EngineOk = true;
  if (count == 0) return;
  // No mark here: AddKey marks the index first, and so does the first
  // write of the built pages.
  const bool empty =
      index.Root == 0 && index.Data.SlotCount == 1 && index.Data.FreeHead == -1;
  if (!empty) {
    for (size_t i = 0; i < count; ++i) {
      const IndexEntry entry = entry_at(i);
      KeyString key(KeyOf(entry));
      AddKey(index, entry.RecordRef, key);
    }
    EngineOk = true;
    return;
  }
  PageWriter writer(index);
  std::vector<LevelItem> items(count);
  for (size_t i = 0; i < count; ++i) {
    items[i] = LevelItem{static_cast<int32_t>(i), 0};
  }
  int32_t left_child = 0;
  // Each level's pages are written before the level above is built; the
  // last page written is the root.
  while (true) {
    const bool last = PagesFor(static_cast<int64_t>(items.size())) == 1;
    items = BuildLevel(writer, entry_at, items, left_child);
    if (last) break;
  }
  writer.Flush();
  index.Root = left_child;
}
