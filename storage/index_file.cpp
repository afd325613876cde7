// Index files: made, opened and closed; their pages live in the page stack.

#include <algorithm>
#include <vector>

#include "base/little_endian.h"
#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

// The index handles open now, marked with their data file's first write.
std::vector<IndexFile*> open_indexes;

void Register(IndexFile& index) { open_indexes.push_back(&index); }

void Unregister(const IndexFile& index) {
  open_indexes.erase(
      std::remove(open_indexes.begin(), open_indexes.end(), &index),
      open_indexes.end());
}

}  // namespace

void MarkOpenIndexes(const DataFile& writing) {
  for (const IndexFile* index : open_indexes) {
    if (&index->Data == &writing) return;  // an index itself
  }
  for (IndexFile* index : open_indexes) {
    if (!index->Data.Marked && platform::FileIsOpen(index->Data.Stream)) {
      WriteOpenMark(index->Data);
    }
  }
}

void ForgetOpenIndexes() { open_indexes.clear(); }

void MakeIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates) {
  NamedOperation op("MakeIndex");
  DiscardIndexPages(index);
  Unregister(index);
  index = IndexFile{};
  const uint16_t record_size = IndexRecordSize(key_length);
  const std::string bound = BindName(index.Data, name);
  EngineStatus = static_cast<uint16_t>(
      platform::FileCreateLocked(index.Data.Stream, bound));
  if (key_length > MaxKeyLen) EngineStatus = 1002;
  CheckStatus(index.Data, 0);
  index.Data.KeepsSums = true;
  InitHeader(index.Data, record_size);
  index.DuplicatesAllowed = duplicates != 0;
  index.KeyLength = key_length;
  Register(index);
}

void OpenIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates) {
  NamedOperation op("OpenIndex");
  const uint16_t record_size = IndexRecordSize(key_length);
  DiscardIndexPages(index);
  Unregister(index);
  index = IndexFile{};
  if (!OpenLocked(index.Data, name)) return;
  index.Data.KeepsSums = true;
  if (key_length > MaxKeyLen) {
    EngineStatus = 1002;
    CheckStatus(index.Data, 0);
  }
  index.DuplicatesAllowed = duplicates != 0;
  index.KeyLength = key_length;
  // Too short for its header: a MakeIndex that was cut short after emptying
  // the file. It is unclean, with nothing loaded; nothing is written.
  uint64_t length = 0;
  EngineStatus =
      static_cast<uint16_t>(platform::FileLength(index.Data.Stream, length));
  CheckStatus(index.Data, 0);
  if (length < record_size) {
    index.Data.RecordSize = record_size;
    index.Data.Unclean = true;
    return;
  }
  LoadCheckedHeader(index.Data, record_size, 1004);
  index.Root = index.Data.RootPage;
  index.Depth = 0;
  Register(index);
}

void CloseIndex(IndexFile& index) {
  NamedOperation op("CloseIndex");
  Unregister(index);
  FlushIndexPages(index);
  index.Data.RootPage = index.Root;
  CloseFile(index.Data);
}

void ReleaseIndex(IndexFile& index) {
  Unregister(index);
  DiscardIndexPages(index);
  ReleaseFile(index.Data);
}

namespace {

// What the count needs of one page, taken as its run is read: the damage
// code of its packed form, its item count, and where its children stand
// in the list of children of the inner pages (-1 for a leaf).
struct PageShape {
  uint16_t Damage = 0;
  uint8_t Count = 0;
  int32_t FirstChild = -1;
};

}  // namespace

bool CountIndexEntries(IndexFile& index, int64_t& entries) {
  entries = 0;
  DataFile& data = index.Data;
  const int32_t pages = data.SlotCount;
  const uint16_t size = data.RecordSize;
  const int k = index.KeyLength;
  if (size != IndexRecordSize(k) || pages < 1) return false;
  // Every page in runs, straight from the file (the page stack is neither
  // used nor disturbed): its sum for the seal, and its shape.
  std::vector<PageShape> shapes(static_cast<size_t>(pages));
  std::vector<int32_t> children;
  const bool read = ReadRecordRuns(
      data.Stream, size, pages,
      [&](int32_t first, int32_t count, const uint8_t* records) {
        NoteRecordSums(data, first, count, records);
        for (int32_t i = 0; i < count; ++i) {
          const uint8_t* packed = records + static_cast<size_t>(i) * size;
          PageShape& shape =
              shapes[static_cast<size_t>(first) + static_cast<size_t>(i)];
          shape.Damage = PackedPageDamage(packed, k);
          if (shape.Damage != 0) continue;
          IndexPage page;
          page.ItemCount = packed[0];
          page.LeftChild = LoadI32(packed + 1);
          shape.Count = page.ItemCount;
          if (page.LeftChild == 0) continue;
          UnpackPage(packed, k, page);
          shape.FirstChild = static_cast<int32_t>(children.size());
          for (int c = 0; c <= page.ItemCount; ++c) {
            children.push_back(ChildOf(page, c));
          }
        }
      });
  if (!read) return false;
  if (index.Root == 0) return true;
  // Every page reached from the root must lie inside the file, be reached
  // once, be sound and hold 1 to 60 items, and every leaf must stand at one
  // depth.
  struct Pending {
    int32_t page;
    int depth;
  };
  std::vector<Pending> pending{{index.Root, 1}};
  std::vector<bool> reached(static_cast<size_t>(pages), false);
  int leaf_depth = 0;
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    if (at.page < 1 || at.page >= pages || at.depth > PositionSteps ||
        reached[static_cast<size_t>(at.page)]) {
      return false;
    }
    reached[static_cast<size_t>(at.page)] = true;
    const PageShape& shape = shapes[static_cast<size_t>(at.page)];
    if (shape.Damage != 0 || shape.Count < 1) return false;
    entries += shape.Count;
    if (shape.FirstChild < 0) {
      if (leaf_depth == 0) leaf_depth = at.depth;
      if (leaf_depth != at.depth) return false;
      continue;
    }
    for (int c = 0; c <= shape.Count; ++c) {
      pending.push_back({children[static_cast<size_t>(shape.FirstChild) +
                                  static_cast<size_t>(c)],
                         at.depth + 1});
    }
  }
  return true;
}
