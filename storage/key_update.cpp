// Key insertion and deletion: the tree stays balanced, every page but the
// root keeps 30 to 60 items and all leaves stay at one depth. A full page
// splits at the 31st of its 61 items; a page that falls to 29 borrows from a
// sibling through the parent, or merges with a sibling of exactly 30.

#include "storage/engine_internal.h"

namespace {

// The pages from the root down to the one being worked on, so that a page
// linking back to a page above it is caught before the recursion follows.
class TreePath {
 public:
  explicit TreePath(IndexFile& index) : index_(index) {}

  void Push(int32_t page_number) {
    if (depth_ >= PositionSteps) {
      FailWith(index_.Data, damage::kTooDeep, page_number);
    }
    if (Holds(page_number)) FailWith(index_.Data, damage::kCycle, page_number);
    pages_[depth_++] = page_number;
  }
  void Pop() { --depth_; }
  bool Holds(int32_t page_number) const {
    for (int j = 0; j < depth_; ++j) {
      if (pages_[j] == page_number) return true;
    }
    return false;
  }

 private:
  IndexFile& index_;
  int32_t pages_[PositionSteps] = {};
  int depth_ = 0;
};

// Fetches a page reached by a link from the page above and checks it holds
// items.
int FetchInUse(IndexFile& index, int32_t page_number) {
  const int entry = FetchPage(index, page_number);
  CheckPageInUse(index, entry);
  return entry;
}

// --- Insertion -----------------------------------------------------------

// Inserts item x after item h of the page in the entry. True when the page
// split; x is then the item to hand up.
bool InsertItem(IndexFile& index, int entry, int h, PageItem& x) {
  IndexPage& page = PageOf(entry);
  if (h > page.ItemCount) {
    FailWith(index.Data, damage::kItemCount, PageStack[entry].PageNumber);
  }
  if (page.ItemCount < ItemsPerPage) {
    for (int i = page.ItemCount; i > h; --i) page.Items[i + 1] = page.Items[i];
    page.Items[h + 1] = x;
    ++page.ItemCount;
    MarkDirty(entry);
    return false;
  }
  int32_t q_number = 0;
  const int q_entry = AllocatePage(index, q_number);
  IndexPage& q = PageOf(q_entry);
  PageItem all[ItemsPerPage + 2];  // the 61 items in order, 1..61
  for (int i = 1; i <= h; ++i) all[i] = page.Items[i];
  all[h + 1] = x;
  for (int i = h + 1; i <= ItemsPerPage; ++i) all[i + 1] = page.Items[i];
  PageItem up = all[HalfPage + 1];
  for (int i = 1; i <= HalfPage; ++i) {
    page.Items[i] = all[i];
    q.Items[i] = all[HalfPage + 1 + i];
  }
  page.ItemCount = HalfPage;
  q.ItemCount = HalfPage;
  q.LeftChild = up.ChildPage;
  up.ChildPage = q_number;
  x = up;
  MarkDirty(q_entry);
  MarkDirty(entry);
  return true;
}

// Inserts the entry (key, r) below page p. True when an item is handed up
// to the level above, in x.
bool InsertBelow(IndexFile& index, TreePath& path, int32_t p, int32_t r,
                 const KeyString& key, PageItem& x) {
  if (p == 0) {
    x = PageItem{};
    x.RecordRef = r;
    SetItemKey(x, key);
    return true;
  }
  path.Push(p);
  int entry = FetchInUse(index, p);
  const PageSearchResult found = SearchPage(index, PageOf(entry), key, r);
  bool handed_up = false;
  if (found.Found) {
    EngineOk = false;
  } else if (InsertBelow(index, path, ChildOf(PageOf(entry), found.H), r, key,
                         x)) {
    entry = FetchPage(index, p);  // the page stack may have replaced it
    handed_up = InsertItem(index, entry, found.H, x);
  }
  path.Pop();
  return handed_up;
}

// --- Deletion --------------------------------------------------------------

// The pages of an underflow repair once the sibling is chosen: the parent,
// the child that fell below 30 items (page b, right of item s of the
// parent), and the sibling (page c) that gives items or takes part in the
// merge; m and n their item counts, k the items the sibling can spare
// ((n - 29) / 2, none when not above 0).
struct Repair {
  int32_t b;
  int32_t c;
  int b_entry;
  int c_entry;
  IndexPage& parent;
  IndexPage& child;
  IndexPage& sibling;
  int s;
  int m;
  int n;
  int k;
};

// The right sibling has items to spare: k of them come over through the
// parent (its separator already came down to the end of the child).
void BorrowFromRight(Repair& r) {
  for (int i = 1; i <= r.k - 1; ++i) {
    r.child.Items[r.m + 1 + i] = r.sibling.Items[i];
  }
  r.parent.Items[r.s] = r.sibling.Items[r.k];
  r.parent.Items[r.s].ChildPage = r.c;
  r.sibling.LeftChild = r.sibling.Items[r.k].ChildPage;
  for (int i = 1; i <= r.n - r.k; ++i) {
    r.sibling.Items[i] = r.sibling.Items[i + r.k];
  }
  r.sibling.ItemCount = static_cast<uint8_t>(r.n - r.k);
  r.child.ItemCount = static_cast<uint8_t>(r.m + r.k);
  MarkDirty(r.c_entry);
}

// The right sibling has none to spare: it is merged into the child after
// the separator, and its page goes. True when the parent fell below 30.
bool MergeRightSibling(Repair& r) {
  for (int i = 1; i <= r.n; ++i)
    r.child.Items[r.m + 1 + i] = r.sibling.Items[i];
  r.child.ItemCount = static_cast<uint8_t>(r.m + 1 + r.n);
  for (int i = r.s; i < r.parent.ItemCount; ++i) {
    r.parent.Items[i] = r.parent.Items[i + 1];
  }
  --r.parent.ItemCount;
  ReleasePage(r.c_entry);
  return r.parent.ItemCount < HalfPage;
}

// The child is the last one and its left sibling has items to spare: k of
// them come over through the parent, in front of the child's own.
void BorrowFromLeft(Repair& r) {
  for (int i = r.m; i >= 1; --i) r.child.Items[i + r.k] = r.child.Items[i];
  r.child.Items[r.k] = r.parent.Items[r.s];
  r.child.Items[r.k].ChildPage = r.child.LeftChild;
  for (int i = 1; i <= r.k - 1; ++i) {
    r.child.Items[i] = r.sibling.Items[r.n - r.k + 1 + i];
  }
  r.child.LeftChild = r.sibling.Items[r.n - r.k + 1].ChildPage;
  r.parent.Items[r.s] = r.sibling.Items[r.n - r.k + 1];
  r.parent.Items[r.s].ChildPage = r.b;
  r.sibling.ItemCount = static_cast<uint8_t>(r.n - r.k);
  r.child.ItemCount = static_cast<uint8_t>(r.m + r.k);
  MarkDirty(r.b_entry);
  MarkDirty(r.c_entry);  // the sibling gave items: it changed too
}

// The child is the last one and its left sibling has none to spare: the
// separator and the child are merged into the sibling, and the child's
// page goes. True when the parent fell below 30.
bool MergeIntoLeftSibling(Repair& r) {
  r.sibling.Items[r.n + 1] = r.parent.Items[r.s];
  r.sibling.Items[r.n + 1].ChildPage = r.child.LeftChild;
  for (int i = 1; i <= r.m; ++i)
    r.sibling.Items[r.n + 1 + i] = r.child.Items[i];
  r.sibling.ItemCount = static_cast<uint8_t>(r.n + 1 + r.m);
  --r.parent.ItemCount;
  ReleasePage(r.b_entry);
  MarkDirty(r.c_entry);
  return r.parent.ItemCount < HalfPage;
}

// Repairs child page b (fewer than 30 items), the child to the right of
// item s of parent page a, in one of the four cases above. True when a has
// fallen below 30 items in turn.
bool RepairUnderflow(IndexFile& index, const TreePath& path, int32_t a,
                     int32_t b, int s) {
  const int a_entry = FetchPage(index, a);
  const int b_entry = FetchPage(index, b);
  IndexPage& parent = PageOf(a_entry);
  IndexPage& child = PageOf(b_entry);
  const int m = child.ItemCount;
  if (m >= HalfPage) FailWith(index.Data, damage::kItemCount, b);
  if (parent.ItemCount < 1 || s < 0 || s > parent.ItemCount) {
    FailWith(index.Data, damage::kItemCount, a);
  }
  // The sibling: a page of 30 to 60 items, neither b nor a page above.
  auto fetch_sibling = [&](int32_t c) {
    if (c == b || path.Holds(c)) FailWith(index.Data, damage::kCycle, c);
    const int c_entry = FetchInUse(index, c);
    if (PageOf(c_entry).ItemCount < HalfPage) {
      FailWith(index.Data, damage::kItemCount, c);
    }
    return c_entry;
  };
  auto repair = [&](int32_t c, int c_entry, int separator) {
    IndexPage& sibling = PageOf(c_entry);
    const int n = sibling.ItemCount;
    return Repair{.b = b,
                  .c = c,
                  .b_entry = b_entry,
                  .c_entry = c_entry,
                  .parent = parent,
                  .child = child,
                  .sibling = sibling,
                  .s = separator,
                  .m = m,
                  .n = n,
                  .k = (n - 29) / 2};
  };
  bool too_small = false;
  if (parent.ItemCount > s) {  // b has a right sibling
    ++s;
    const int32_t c = parent.Items[s].ChildPage;
    Repair r = repair(c, fetch_sibling(c), s);
    child.Items[m + 1] = parent.Items[s];  // the separator comes down
    child.Items[m + 1].ChildPage = r.sibling.LeftChild;
    if (r.k > 0) {
      BorrowFromRight(r);
    } else {
      too_small = MergeRightSibling(r);
    }
    MarkDirty(b_entry);
  } else {  // b is the last child: its left sibling
    const int32_t c = s == 1 ? parent.LeftChild : parent.Items[s - 1].ChildPage;
    Repair r = repair(c, fetch_sibling(c), s);
    if (r.k > 0) {
      BorrowFromLeft(r);
    } else {
      too_small = MergeIntoLeftSibling(r);
    }
  }
  MarkDirty(a_entry);
  return too_small;
}

// Replaces item m of page p by its predecessor, the last item of the
// rightmost leaf below page s. True when a page on the way fell below 30.
bool ReplaceByPredecessor(IndexFile& index, TreePath& path, int32_t p, int m,
                          int32_t s) {
  path.Push(s);
  const int s_entry = FetchInUse(index, s);
  const int k = PageOf(s_entry).ItemCount;
  const int32_t t = PageOf(s_entry).Items[k].ChildPage;
  bool too_small = false;
  if (t != 0) {
    too_small = ReplaceByPredecessor(index, path, p, m, t);
    if (too_small) too_small = RepairUnderflow(index, path, s, t, k);
  } else {
    PageItem last = PageOf(s_entry).Items[k];
    const int p_entry = FetchPage(index, p);
    last.ChildPage = PageOf(p_entry).Items[m].ChildPage;
    PageOf(p_entry).Items[m] = last;
    --PageOf(s_entry).ItemCount;
    too_small = PageOf(s_entry).ItemCount < HalfPage;
    MarkDirty(p_entry);
    MarkDirty(s_entry);
  }
  path.Pop();
  return too_small;
}

// Deletes the entry (key, r) below page p. True when page p fell below 30.
bool DeleteBelow(IndexFile& index, TreePath& path, int32_t p, int32_t& r,
                 const KeyString& key) {
  if (p == 0) {
    EngineOk = false;
    return false;
  }
  path.Push(p);
  const int entry = FetchInUse(index, p);
  IndexPage& page = PageOf(entry);
  const PageSearchResult found = SearchPage(index, page, key, r);
  const int h = found.H;  // for a found item M, h = M - 1
  const int32_t q = ChildOf(page, h);
  bool too_small = false;
  if (found.Found) {
    r = page.Items[found.M].RecordRef;
    if (q == 0) {
      for (int i = found.M; i < page.ItemCount; ++i) {
        page.Items[i] = page.Items[i + 1];
      }
      --page.ItemCount;
      too_small = page.ItemCount < HalfPage;
      MarkDirty(entry);
    } else {
      too_small = ReplaceByPredecessor(index, path, p, found.M, q);
      if (too_small) too_small = RepairUnderflow(index, path, p, q, h);
    }
  } else {
    too_small = DeleteBelow(index, path, q, r, key);
    if (too_small) too_small = RepairUnderflow(index, path, p, q, h);
  }
  path.Pop();
  return too_small;
}

}  // namespace

void AddKey(IndexFile& index, int32_t record_number, KeyString& key) {
  NamedOperation op("AddKey");
  ShortenKey(index, key);
  EngineOk = true;
  TreePath path(index);
  PageItem x;
  if (InsertBelow(index, path, index.Root, record_number, key, x)) {
    int32_t n = 0;
    const int entry = AllocatePage(index, n);
    IndexPage& root = PageOf(entry);
    root.ItemCount = 1;
    root.LeftChild = index.Root;
    root.Items[1] = x;
    MarkDirty(entry);
    index.Root = n;
  }
  index.Depth = 0;
}

void DeleteKey(IndexFile& index, int32_t& record_number, KeyString& key) {
  NamedOperation op("DeleteKey");
  ShortenKey(index, key);
  EngineOk = true;
  TreePath path(index);
  if (DeleteBelow(index, path, index.Root, record_number, key)) {
    const int entry = FetchPage(index, index.Root);
    if (PageOf(entry).ItemCount == 0) {
      index.Root = PageOf(entry).LeftChild;
      ReleasePage(entry);
    }
  }
  index.Depth = 0;
}
