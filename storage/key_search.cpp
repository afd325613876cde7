// Key search and traversal: exact and first-not-less look-ups, and stepping
// through the keys in order from the handle's current position.

#include "storage/engine_internal.h"

namespace {

// Adds a step to the position path; a page already on the path or a path
// longer than 13 steps is a damaged tree.
void PushStep(IndexFile& index, int32_t page_number, int32_t item) {
  if (index.Depth >= PositionSteps) {
    FailWith(index.Data, damage::kTooDeep, page_number);
  }
  for (int j = 1; j <= index.Depth; ++j) {
    if (index.Position[j].Page == page_number) {
      FailWith(index.Data, damage::kCycle, page_number);
    }
  }
  ++index.Depth;
  index.Position[index.Depth] = PositionStep{page_number, item};
}

// Fetches a page of the path and checks that the step's item is one of its.
int FetchStep(IndexFile& index, int step) {
  const int entry = FetchPage(index, index.Position[step].Page);
  const int32_t item = index.Position[step].Item;
  if (item < 0 || item > PageOf(entry).ItemCount) {
    FailWith(index.Data, damage::kItemCount, index.Position[step].Page);
  }
  return entry;
}

void ReturnItem(const PageItem& item, int32_t& record_number, KeyString& key) {
  record_number = item.RecordRef;
  key = ItemKey(item);
}

// The search of FindKey and SearchKey: EngineOk true and the position at
// the equal entry, or the position at the greatest entry smaller than the
// key (none if there is none).
void LocateKey(IndexFile& index, int32_t& record_number, KeyString& key) {
  ShortenKey(index, key);
  EngineOk = false;
  index.Depth = 0;
  int32_t p = index.Root;
  while (p != 0 && !EngineOk) {
    PushStep(index, p, 0);
    const int entry = FetchPage(index, p);
    CheckPageInUse(index, entry);
    const IndexPage& page = PageOf(entry);
    const PageSearchResult found = SearchPage(index, page, key, 0);
    int h = found.H;
    if (found.Found) {
      record_number = page.Items[found.M].RecordRef;
      h = found.M;
      EngineOk = true;
    }
    p = ChildOf(page, h);
    index.Position[index.Depth].Item = h;
  }
  if (!EngineOk && index.Depth > 0) {
    while (index.Depth > 1 && index.Position[index.Depth].Item == 0) {
      --index.Depth;
    }
    if (index.Position[index.Depth].Item == 0) index.Depth = 0;
  }
}

}  // namespace

void FindKey(IndexFile& index, int32_t& record_number, KeyString& key) {
  NamedOperation op("FindKey");
  LocateKey(index, record_number, key);
  if (!EngineOk && index.DuplicatesAllowed) {
    const KeyString wanted = key;
    NextKey(index, record_number, key);
    EngineOk = EngineOk && key == wanted;
  }
}

void SearchKey(IndexFile& index, int32_t& record_number, KeyString& key) {
  NamedOperation op("SearchKey");
  LocateKey(index, record_number, key);
  if (!EngineOk) NextKey(index, record_number, key);
}

void NextKey(IndexFile& index, int32_t& record_number, KeyString& key) {
  NamedOperation op("NextKey");
  int entry = 0;
  int32_t p = index.Root;
  if (index.Depth != 0) {
    entry = FetchStep(index, index.Depth);
    p = ChildOf(PageOf(entry), index.Position[index.Depth].Item);
  }
  while (p != 0) {  // down to the leftmost leaf below
    PushStep(index, p, 0);
    entry = FetchPage(index, p);
    CheckPageInUse(index, entry);
    p = PageOf(entry).LeftChild;
  }
  if (index.Depth > 0) {
    while (index.Depth > 1 &&
           index.Position[index.Depth].Item == PageOf(entry).ItemCount) {
      --index.Depth;  // climb while the page is exhausted
      entry = FetchStep(index, index.Depth);
    }
    PositionStep& step = index.Position[index.Depth];
    if (step.Item < PageOf(entry).ItemCount) {
      ++step.Item;
      const IndexPage& page = PageOf(entry);
      ReturnItem(page.Items[step.Item], record_number, key);
      // In a leaf the next key's record is known already: a walk that
      // reads each record finds it on its way.
      if (page.LeftChild == 0 && step.Item < page.ItemCount) {
        HintNextRecord(page.Items[step.Item + 1].RecordRef);
      }
    } else {
      index.Depth = 0;  // end of the index
    }
  }
  EngineOk = index.Depth != 0;
}

void PrevKey(IndexFile& index, int32_t& record_number, KeyString& key) {
  NamedOperation op("PrevKey");
  int entry = 0;
  int32_t p = index.Root;
  if (index.Depth != 0) {
    entry = FetchStep(index, index.Depth);
    PositionStep& step = index.Position[index.Depth];
    if (step.Item > 0) --step.Item;
    p = ChildOf(PageOf(entry), step.Item);
  }
  while (p != 0) {  // down to the rightmost leaf below
    PushStep(index, p, 0);
    entry = FetchPage(index, p);
    CheckPageInUse(index, entry);
    const IndexPage& page = PageOf(entry);
    index.Position[index.Depth].Item = page.ItemCount;
    p = page.Items[page.ItemCount].ChildPage;
  }
  if (index.Depth > 0) {
    while (index.Depth > 1 && index.Position[index.Depth].Item == 0) {
      --index.Depth;  // climb while nothing precedes in this page
      entry = FetchStep(index, index.Depth);
    }
    const PositionStep& step = index.Position[index.Depth];
    if (step.Item > 0) {
      ReturnItem(PageOf(entry).Items[step.Item], record_number, key);
    } else {
      index.Depth = 0;  // beginning of the index
    }
  }
  EngineOk = index.Depth != 0;
}

void ResetKey(IndexFile& index) { index.Depth = 0; }
