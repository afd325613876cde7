// The engine's test hooks: installed when this file is linked in, which only
// the tests and benchmarks do.
#include "storage/engine_testing.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

bool allocation_fails = false;
int64_t reads = 0;
int64_t writes = 0;
int64_t writes_left = -1;  // -1: no limit

bool AllocationFails() { return allocation_fails; }

void CountRead() { ++reads; }

bool CountWrite() {
  if (writes_left == 0) return false;
  if (writes_left > 0) --writes_left;
  ++writes;
  return true;
}

// The hooks are in place before any test runs.
[[maybe_unused]] const bool kHooksInstalled = [] {
  TestHooks = EngineTestHooks{AllocationFails, CountRead, CountWrite};
  return true;
}();

}  // namespace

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

bool PeekIndexPageForTest(const IndexFile& index, int32_t page_number,
                          TestPage& page) {
  const IndexPage* source = nullptr;
  IndexPage loaded;
  const int cached = page_number >= 1 ? FindCached(index, page_number) : 0;
  if (cached != 0) {
    source = &PageStack[cached].Page;
  } else {
    const int k = index.KeyLength;
    std::vector<uint8_t> raw(IndexRecordSize(k));
    size_t transferred = 0;
    // The stream is only read; the handle's state does not change.
    auto& stream = const_cast<platform::File&>(index.Data.Stream);
    if (page_number < 1 ||
        platform::FileReadAt(stream,
                             static_cast<uint64_t>(page_number) * raw.size(),
                             raw.data(), raw.size(), transferred) != 0 ||
        transferred != raw.size() || PackedPageDamage(raw.data(), k) != 0) {
      return false;
    }
    UnpackPage(raw.data(), k, loaded);
    source = &loaded;
  }
  page = TestPage{};
  page.ItemCount = source->ItemCount;
  page.LeftChild = source->LeftChild;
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
