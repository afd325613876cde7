/*
 * Examines data and index files through read-only handles and hands back what it finds as fault
 * texts, verdicts or visited records. A whole-file scan reads the header against the file length
 * first, then the free list, and for an index walks the tree from the root, with one state byte
 * per page telling free, reached and lost pages apart. The range cursor is a separate, resumable
 * walk: OpenIndexRange sets it up, and ReadIndexRange hands out entries in portions until
 * IndexRangeDone. ReadSortedRecords, at the end, fetches chosen records from a file the caller has
 * already opened.
 */
#include "storage/file_check.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/little_endian.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

std::string Num(int64_t n) { return std::to_string(n); }

// A file opened read-only for the length of one scan.
class ReadOnlyFile {
 public:
  // A failed open does not throw: its code stays in result_, which the callers look at before they
  // read.
  explicit ReadOnlyFile(const std::string& name) {
    result_ = platform::FileOpen(file_, name, platform::OpenMode::kReadOnly);
  }
  ~ReadOnlyFile() {
    // Only read: a failing close loses nothing.
    if (platform::FileIsOpen(file_)) (void)platform::FileClose(file_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  int result() const { return result_; }
  platform::File& file() { return file_; }
  bool Length(uint64_t& length) {
    return platform::FileLength(file_, length) == 0;
  }
  // True when the whole record arrived; a short read, as at a cut-off last record, counts as a
  // failure. The record number is widened before the multiplication, because record 40,000,000 of
  // 2,045 bytes starts far beyond what 32 bits can hold.
  bool Read(uint16_t size, int32_t n, uint8_t* out) {
    size_t transferred = 0;
    return n >= 0 &&
           platform::FileReadAt(file_, static_cast<uint64_t>(n) * size, out,
                                size, transferred) == 0 &&
           transferred == size;
  }

 private:
  platform::File file_;
  int result_ = 0;
};

// The header against the length: fills scan but for the free list, and
// sets Unclean when the header cannot be read or carries the open mark.
void ScanHeader(ReadOnlyFile& file, uint16_t record_size, const char* what,
                DataFileScan& scan) {
  // Stays 0 if the length cannot be had, and the fault text then prints that.
  uint64_t length = 0;
  std::vector<uint8_t> record(record_size);
  if (!file.Length(length) || !file.Read(record_size, 0, record.data())) {
    scan.Unclean = true;
    scan.Faults.push_back("the header record cannot be read (the file holds " +
                          Num(static_cast<int64_t>(length)) + " bytes)");
    return;
  }
  const HeaderFields h = LoadHeaderFields(record.data());
  scan.Unclean = HeaderCarriesOpenMark(record.data(), record_size);
  // With another record size the length cannot be divided into records, so Readable stays false
  // and the callers leave the free list and the tree alone. Unclean is set before this point and
  // holds even then.
  if (h.RecordSize != record_size) {
    scan.Faults.push_back("the header gives a record size of " +
                          Num(h.RecordSize) + ", not " + Num(record_size) +
                          " as " + what + " needs");
    return;
  }
  if (length / record_size > 0x7FFFFFFF) {
    scan.Faults.push_back("the file is too large for its record numbers");
    return;
  }
  // From here on record numbers have a meaning. The faults noted below do not take Readable back,
  // so the scan goes on past an open mark or an odd length.
  scan.Readable = true;
  if (!scan.Unclean) {
    // HeaderSum against Sum is the full test for a data file. An index's Sum runs on over its page
    // sums, so ScanIndexSeal works out its own result instead of using SealHolds.
    scan.Seal = LoadSeal(record.data(), record_size);
    scan.SealHolds = scan.Seal.Present && scan.Seal.HeaderSum == scan.Seal.Sum;
  }
  if (scan.Unclean) {
    scan.Faults.push_back(
        "was not closed cleanly (its header still carries the open mark): "
        "its free list may be stale");
  }
  // Slots counts the header as record 0, so the records proper are 1 to Slots - 1. A partial
  // record at the end is dropped: 1,050 bytes of 100-byte records give 10 slots, and the 50 bytes
  // left over become a fault.
  scan.Slots = static_cast<int32_t>(length / record_size);
  scan.FreeHead = h.FreeHead;
  scan.FreeCount = h.FreeCount;
  scan.RootPage = h.RootPage;
  if (length % record_size != 0) {
    scan.Faults.push_back(
        "the file length " + Num(static_cast<int64_t>(length)) +
        " is not a whole number of " + Num(record_size) + "-byte records (" +
        Num(length % record_size) + " bytes left over)");
  }
}

// The free list of a file whose header ScanHeader read, against the
// header's count.
void ScanFreeList(ReadOnlyFile& file, uint16_t record_size,
                  DataFileScan& scan) {
  // A head of -1 means an empty list, the same value that ends the chain in the last free record.
  const bool empty_list = scan.FreeHead == -1;
  if (empty_list && scan.FreeCount != 0) {
    scan.Faults.push_back("the header says the free list is empty but counts " +
                          Num(scan.FreeCount) + " free records");
  }
  // Slots is at least 1 here, since ScanHeader read record 0 whole. The header itself cannot be
  // free, hence Slots - 1 as the upper limit.
  if (scan.FreeCount < 0 || scan.FreeCount > scan.Slots - 1) {
    scan.Faults.push_back("the header counts " + Num(scan.FreeCount) +
                          " free records in a file of " + Num(scan.Slots - 1));
  }
  std::vector<uint8_t> record(record_size);
  // One flag per record stops a circular list: the loop ends at the first record met again, so it
  // takes at most Slots - 1 steps.
  std::vector<bool> seen(static_cast<size_t>(scan.Slots), false);
  int32_t n = scan.FreeHead;
  int32_t from = 0;  // 0: the header
  while (n != -1) {
    const std::string source =
        from == 0 ? std::string("the header") : "free record " + Num(from);
    if (n < 1 || n >= scan.Slots) {
      scan.Faults.push_back("the free list leads from " + source +
                            " to record " + Num(n) +
                            (n == 0 ? ", the header" : ", outside the file"));
      break;
    }
    if (seen[static_cast<size_t>(n)]) {
      scan.Faults.push_back("the free list reaches record " + Num(n) +
                            " twice (from " + source + ")");
      break;
    }
    seen[static_cast<size_t>(n)] = true;
    // Noted after the range and repeat checks, so FreeList holds distinct numbers from 1 to Slots
    // - 1. ScanIndexFile relies on this when it uses them as subscripts.
    scan.FreeList.push_back(n);
    if (!file.Read(record_size, n, record.data())) break;
    from = n;
    // A free record starts with the number of the next one. With head 5, record 5 holding 3 and
    // record 3 holding -1, FreeList becomes 5, 3 and the header must count 2.
    n = LoadI32(record.data());
  }
  // A differing count is reported only if no fault stands yet, so a broken chain or an open mark
  // does not bring a second message about the same list.
  if (!empty_list && scan.FreeCount >= 0 &&
      static_cast<int64_t>(scan.FreeList.size()) != scan.FreeCount &&
      scan.Faults.empty()) {
    scan.Faults.push_back("the free list holds " + Num(scan.FreeList.size()) +
                          " records where the header counts " +
                          Num(scan.FreeCount));
  }
}

// The header, then (when it could be read) the free list.
void ScanHeaderAndFreeList(ReadOnlyFile& file, uint16_t record_size,
                           const char* what, DataFileScan& scan) {
  ScanHeader(file, record_size, what, scan);
  if (scan.Readable) ScanFreeList(file, record_size, scan);
}

// --- The tree walk --------------------------------------------------------

struct TreeWalk {
  ReadOnlyFile* file = nullptr;
  IndexFile rules;  // only DuplicatesAllowed and KeyLength are used
  int32_t slots = 0;
  std::vector<uint8_t> state;  // per page: 0 unseen, 1 free, 2 in the tree
  int leaf_depth = 0;          // depth of the first leaf, 0 before it
  IndexFileScan* scan = nullptr;
  const std::function<void(const KeyString&, int32_t)>* visit = nullptr;
};

constexpr uint8_t kUnseen = 0, kFree = 1, kInTree = 2;

// A limit that an ancestor's item sets for a whole subtree. It holds a copy of the item; present
// is false at the left or right edge of the tree, where nothing limits the keys.
struct Bound {
  bool present = false;
  PageItem item;
};

// The key of an item in plain text for a message.
std::string KeyText(const PageItem& item) {
  return "\"" + platform::Cp437ToUtf8(ItemKey(item)) + "\"";
}

// Declared ahead because WalkPage and WalkEntries call each other, one round per tree level.
void WalkPage(TreeWalk& w, int32_t page_number, int depth, bool is_root,
              const Bound& low, const Bound& high);

// The link to the page: inside the file, not on the free list, reached
// once, not too deep. False (with the fault) when the walk stops here.
bool EnterPage(TreeWalk& w, int32_t page_number, int depth,
               const std::string& page_name) {
  std::vector<std::string>& faults = w.scan->Faults;
  if (page_number < 1 || page_number >= w.slots) {
    faults.push_back("a link leads to page " + Num(page_number) +
                     ", outside the file");
    return false;
  }
  // A reference into the state table, so the assignment below marks the page itself.
  uint8_t& state = w.state[static_cast<size_t>(page_number)];
  if (state == kFree) {
    faults.push_back(page_name + " is in the tree and on the free list");
    return false;
  }
  if (state == kInTree) {
    faults.push_back(page_name + " is reached twice in the tree");
    return false;
  }
  // Marked before the depth test and before the page is read, so a page that turns out too deep or
  // unreadable still counts as reached and is not reported as lost as well.
  state = kInTree;
  // This also limits the recursion, which keeps a whole unpacked page on the call stack for each
  // level.
  if (depth > PositionSteps) {
    faults.push_back("the tree is deeper than " + Num(PositionSteps) +
                     " levels at " + page_name);
    return false;
  }
  return true;
}

// Reads and unpacks the page. False (with the fault) when it cannot be
// read or its packed form is damaged.
bool ReadTreePage(TreeWalk& w, int32_t page_number,
                  const std::string& page_name, IndexPage& page) {
  std::vector<std::string>& faults = w.scan->Faults;
  const int k = w.rules.KeyLength;
  const uint16_t damage = ReadPageAt(w.file->file(), k, page_number, page);
  // 100 is ReadPageAt's code for a page that could not be read whole; the other non-zero results
  // are the damage codes.
  if (damage == 100) {
    faults.push_back(page_name + " cannot be read");
    return false;
  }
  // The local variable does not hide the namespace: a name in front of :: is looked up among
  // scopes only. After this code ItemCount is the one field of the page that is filled in.
  if (damage == damage::kItemCount) {
    faults.push_back(page_name + " holds " + Num(page.ItemCount) +
                     " items, more than 60");
    return false;
  }
  if (damage == damage::kKeyLength) {
    faults.push_back(page_name + " holds a key longer than " + Num(k));
    return false;
  }
  if (damage == damage::kChildLink) {
    faults.push_back(page_name + " mixes leaf and inner links");
    return false;
  }
  return true;
}

// The page's item count and, for a leaf, its depth against the first
// leaf's. False when the page holds no items and the walk stops here.
bool CheckPageShape(TreeWalk& w, const IndexPage& page, int depth, bool is_root,
                    const std::string& page_name) {
  std::vector<std::string>& faults = w.scan->Faults;
  const int count = page.ItemCount;
  // An underfull page is noted and still walked, so that its entries reach the visitor; an empty
  // one has nothing to order or hand out. The root may hold fewer than 30 items but not none.
  if (count == 0 || (!is_root && count < HalfPage)) {
    faults.push_back(page_name + " holds " + Num(count) + " items; " +
                     (is_root ? "the root needs 1 to 60"
                              : "every page but the root needs 30 to 60"));
    if (count == 0) return false;
  }
  // LeftChild 0 marks a leaf. The walk goes from left to right, so the leftmost leaf reached sets
  // the depth that the later leaves must match.
  if (page.LeftChild == 0) {
    if (w.leaf_depth == 0) w.leaf_depth = depth;
    if (depth != w.leaf_depth) {
      faults.push_back("leaf " + page_name + " is at depth " + Num(depth) +
                       ", another leaf at " + Num(w.leaf_depth));
    }
  }
  return true;
}

// Every item lies between its neighbours and the bounds from above.
void CheckKeyOrder(TreeWalk& w, const IndexPage& page,
                   const std::string& page_name, const Bound& low,
                   const Bound& high) {
  std::vector<std::string>& faults = w.scan->Faults;
  const int count = page.ItemCount;
  for (int i = 1; i <= count; ++i) {
    const PageItem& item = page.Items[i];
    const KeyString key = ItemKey(item);
    // The first item is compared with the bound from above, the later ones with their left
    // neighbour. Between bounds 10 and 20, items 12, 15, 18 are tested as 12 after 10, 15 after
    // 12, 18 after 15 and 18 before 20, which places all three inside. An equal entry is a fault
    // too.
    const PageItem* before =
        i > 1 ? &page.Items[i - 1] : (low.present ? &low.item : nullptr);
    if (before != nullptr &&
        KeyOrder(w.rules, key, item.RecordRef, *before) <= 0) {
      faults.push_back(page_name + ": key " + KeyText(item) +
                       " is out of order after " + KeyText(*before));
    }
    if (i == count && high.present &&
        KeyOrder(w.rules, key, item.RecordRef, high.item) >= 0) {
      faults.push_back(page_name + ": key " + KeyText(item) +
                       " is out of order before " + KeyText(high.item));
    }
  }
}

// The entries in key order: each child's walk (inside its bounds) before
// the item that follows it.
void WalkEntries(TreeWalk& w, const IndexPage& page, int depth,
                 const Bound& low, const Bound& high) {
  const int count = page.ItemCount;
  const bool leaf = page.LeftChild == 0;
  // A page of n items has n + 1 children, hence the extra round. With two items the order is child
  // 0, item 1, child 1, item 2, child 2; in a leaf the last round does nothing.
  for (int i = 0; i <= count; ++i) {
    if (!leaf) {
      Bound child_low = low;
      Bound child_high = high;
      // The items on either side of a child replace the inherited bounds. The outermost children
      // keep the page's own low or high bound on their outer side.
      if (i > 0) child_low = Bound{true, page.Items[i]};
      if (i < count) child_high = Bound{true, page.Items[i + 1]};
      WalkPage(w, ChildOf(page, i), depth + 1, false, child_low, child_high);
    }
    if (i < count) {
      const PageItem& item = page.Items[i + 1];
      (*w.visit)(ItemKey(item), item.RecordRef);
    }
  }
}

// A false from any of the first three steps ends this subtree only: the caller goes on with its
// next item and child, so one damaged page does not hide faults elsewhere. Items out of order are
// reported and still visited.
void WalkPage(TreeWalk& w, int32_t page_number, int depth, bool is_root,
              const Bound& low, const Bound& high) {
  const std::string page_name = "page " + Num(page_number);
  if (!EnterPage(w, page_number, depth, page_name)) return;
  IndexPage page;
  if (!ReadTreePage(w, page_number, page_name, page)) return;
  if (!CheckPageShape(w, page, depth, is_root, page_name)) return;
  CheckKeyOrder(w, page, page_name, low, high);
  WalkEntries(w, page, depth, low, high);
}

// Why a file could not be opened, in plain words.
std::string OpenFault(int result) {
  switch (result) {
    case platform::dos::kFileNotFound:
    case platform::dos::kPathNotFound:
      return "does not exist";
    case platform::dos::kAccessDenied:
      return "cannot be opened (access denied)";
    default:
      return "cannot be opened (error " + Num(result) + ")";
  }
}

}  // namespace

namespace {

// Opens the file and scans its header, then (with_free_list) the free list.
DataFileScan ScanFile(const std::string& name, uint16_t record_size,
                      const char* what, bool with_free_list) {
  // A file that cannot be opened comes back as Unclean, not Readable, and with one fault. Without
  // the free-list walk FreeHead and FreeCount are still filled from the header.
  DataFileScan scan;
  ReadOnlyFile file(name);
  if (file.result() != 0) {
    scan.Unclean = true;
    scan.Faults.push_back(OpenFault(file.result()));
    return scan;
  }
  ScanHeader(file, record_size, what, scan);
  if (with_free_list && scan.Readable) ScanFreeList(file, record_size, scan);
  return scan;
}

}  // namespace

DataFileScan ScanDataFile(const std::string& name, uint16_t record_size) {
  return ScanFile(name, record_size, "a data file", true);
}

// The key length fixes the page size an index must have, so a wrong key length shows up as a wrong
// record size in the header.
DataFileScan ScanIndexHeader(const std::string& name, uint8_t key_length) {
  return ScanFile(name, IndexRecordSize(key_length), "its key length", false);
}

SealVerdict ScanIndexSeal(const std::string& data_name,
                          uint16_t data_record_size,
                          const std::string& index_name, uint8_t key_length) {
  const DataFileScan data =
      ScanFile(data_name, data_record_size, "a data file", false);
  ReadOnlyFile file(index_name);
  // A seal is weighed only when both files have a readable header without the open mark; anything
  // else counts as no seal.
  if (!data.Readable || data.Unclean || file.result() != 0) {
    return SealVerdict::kAbsent;
  }
  DataFileScan index;
  const uint16_t record_size = IndexRecordSize(key_length);
  ScanHeader(file, record_size, "its key length", index);
  if (!index.Readable || index.Unclean) return SealVerdict::kAbsent;
  bool holds = false;
  if (index.Seal.Present) {
    // The pages summed as the engine sums them.
    DataFile pages;
    // A stand-alone DataFile, with no file opened on it, that serves as the holder of the page
    // sums. The record size and KeepsSums are set first for NoteRecordSums to work with.
    pages.RecordSize = record_size;
    pages.KeepsSums = true;
    // The order of the conditions matters: SealSum needs the sum of each page from 1 to Slots - 1,
    // so it is reached only after the whole file was read and SumsKnown has agreed.
    holds = ReadRecordRuns(
                file.file(), record_size, index.Slots,
                [&pages](int32_t first, int32_t count, const uint8_t* records) {
                  NoteRecordSums(pages, first, count, records);
                }) &&
            SumsKnown(pages.RecordSums, index.Slots) &&
            SealSum(index.Seal.HeaderSum, &pages.RecordSums, index.Slots) ==
                index.Seal.Sum;
  }
  // Besides the seals, the verdict gets the data file's present slots, free head and free count,
  // so that the index can be held against the data file as it now stands.
  return IndexSealVerdict(
      index.Seal, holds, data.Seal, data.SealHolds,
      DataFigures{data.Slots, data.FreeHead, data.FreeCount});
}

bool VisitRecords(const std::string& name, uint16_t record_size, int32_t slots,
                  const std::function<void(int32_t record_number,
                                           const uint8_t* record)>& visit) {
  ReadOnlyFile file(name);
  if (file.result() != 0) return false;
  std::vector<uint8_t> record(record_size);
  // Starts behind the header record. The same buffer serves each record, so a visitor must copy
  // what it wants to keep, and on a false result it has already seen the records before the
  // unreadable one.
  for (int32_t n = 1; n < slots; ++n) {
    if (!file.Read(record_size, n, record.data())) return false;
    visit(n, record.data());
  }
  return true;
}

IndexFileScan ScanIndexFile(
    const std::string& name, uint8_t key_length, bool duplicates_allowed,
    const std::function<void(const KeyString& key, int32_t record_ref)>&
        visit) {
  IndexFileScan scan;
  ReadOnlyFile file(name);
  if (file.result() != 0) {
    scan.Faults.push_back(OpenFault(file.result()));
    return scan;
  }
  const uint16_t record_size = IndexRecordSize(key_length);
  DataFileScan pages;
  ScanHeaderAndFreeList(file, record_size, "its key length", pages);
  // The header and free-list faults come first; the walk appends its own to the same list through
  // w.scan.
  scan.Faults = pages.Faults;
  if (!pages.Readable) return scan;
  scan.Readable = true;
  TreeWalk w;
  w.file = &file;
  w.rules.KeyLength = key_length;
  w.rules.DuplicatesAllowed = duplicates_allowed;
  w.slots = pages.Slots;
  w.state.assign(static_cast<size_t>(pages.Slots), kUnseen);
  w.scan = &scan;
  w.visit = &visit;
  // The free pages must be marked before the walk starts, or EnterPage could not tell that a tree
  // link leads to one of them.
  for (const int32_t free_page : pages.FreeList) {
    w.state[static_cast<size_t>(free_page)] = kFree;
  }
  // Root 0 is an empty tree: nothing is visited, and each page not on the free list counts as lost
  // below.
  if (pages.RootPage != 0) {
    WalkPage(w, pages.RootPage, 1, true, Bound{}, Bound{});
  }
  int64_t lost = 0;
  // Pages under a subtree the walk had to leave stay unseen as well, so this count can follow from
  // an earlier fault.
  for (int32_t p = 1; p < pages.Slots; ++p) {
    if (w.state[static_cast<size_t>(p)] == kUnseen) ++lost;
  }
  if (lost > 0) {
    scan.Faults.push_back(Num(lost) + (lost == 1 ? " page is" : " pages are") +
                          " neither in the tree nor on the free list");
  }
  return scan;
}

// The state of a walk over a key range: the pages on the way down to the
// entry to come, each with the item it stands on.
struct IndexRangeState {
  explicit IndexRangeState(const std::string& name) : file(name) {}

  struct Frame {
    IndexPage page;
    int item = 0;            // 0 .. ItemCount (the last: only its child left)
    bool descended = false;  // the child left of item is behind
  };

  ReadOnlyFile file;
  uint8_t key_length = 0;
  int32_t slots = 0;
  int32_t root = 0;
  KeyRange range;
  // Keeps a link back up the tree from sending the walk round in a circle.
  std::vector<bool> reached;  // per page: on the way once already
  std::vector<Frame> frames;
  // Tells an empty frame stack before the root was read from one that is empty because the walk is
  // over.
  bool started = false;
  bool done = false;
  std::string fault;  // set when a page on the way is unusable
};

// Defaulted here, behind the full definition of IndexRangeState, because destroying the state
// through its owning pointer needs the complete type.
IndexRangeCursor::IndexRangeCursor() = default;
IndexRangeCursor::~IndexRangeCursor() = default;

namespace {

// Reads page_number onto the walk's way down; false with the fault.
bool EnterRangePage(IndexRangeState& w, int32_t page_number) {
  const std::string page_name = "page " + Num(page_number);
  // The depth the new page would have: the root enters an empty stack at depth 1.
  const size_t depth = w.frames.size() + 1;
  if (page_number < 1 || page_number >= w.slots || depth > PositionSteps) {
    w.fault = "a link leads to " + page_name + ", outside the tree";
    return false;
  }
  if (w.reached[static_cast<size_t>(page_number)]) {
    w.fault = page_name + " is reached twice in the tree";
    return false;
  }
  w.reached[static_cast<size_t>(page_number)] = true;
  // Adding a frame can move the others in memory, so a reference to an earlier frame must not be
  // used after this function was called.
  IndexRangeState::Frame& frame = w.frames.emplace_back();
  const uint16_t damage =
      ReadPageAt(w.file.file(), w.key_length, page_number, frame.page);
  if (damage != 0) {
    w.fault = page_name + (damage == 100 ? " cannot be read" : " is damaged");
    return false;
  }
  return true;
}

}  // namespace

bool OpenIndexRange(const std::string& name, uint8_t key_length,
                    const KeyRange& range, IndexRangeCursor& cursor,
                    std::string& error) {
  cursor.State = std::make_unique<IndexRangeState>(name);
  IndexRangeState& w = *cursor.State;
  // Done until the open has succeeded, so a cursor whose open failed yields no entries.
  w.done = true;
  if (w.file.result() != 0) {
    error = OpenFault(w.file.result());
    return false;
  }
  DataFileScan pages;
  // Only the header is checked here; the free list is not walked, and damage in a page shows when
  // the range walk gets to it.
  ScanHeader(w.file, IndexRecordSize(key_length), "its key length", pages);
  if (!pages.Readable) {
    error = pages.Faults.empty() ? "cannot be read" : pages.Faults.front();
    return false;
  }
  w.key_length = key_length;
  w.slots = pages.Slots;
  w.root = pages.RootPage;
  w.range = range;
  w.done = pages.RootPage == 0;
  if (!w.done) w.reached.assign(static_cast<size_t>(pages.Slots), false);
  return true;
}

bool IndexRangeDone(const IndexRangeCursor& cursor) {
  return cursor.State == nullptr || cursor.State->done;
}

// Hands out at most the given number of entries and keeps its place for the next call. A full
// portion does not tell whether more follow: the next call may deliver nothing and set done. After
// a fault, later calls return false with the same text; entries handed out before it were already
// visited.
bool ReadIndexRange(
    IndexRangeCursor& cursor, size_t most,
    const std::function<void(const KeyString& key, int32_t record_ref)>& visit,
    std::string& error) {
  if (cursor.State == nullptr) return true;
  IndexRangeState& w = *cursor.State;
  const KeyRange& r = w.range;
  size_t handed = 0;
  while (!w.done && handed < most) {
    if (w.frames.empty()) {
      if (w.started) {
        w.done = true;
        break;
      }
      w.started = true;
      if (!EnterRangePage(w, w.root)) break;
      continue;
    }
    IndexRangeState::Frame& f = w.frames.back();
    // The child right of the last item is behind as well, so the page is finished. The parent
    // frame has descended set and goes on with the item right of this child.
    if (f.item > f.page.ItemCount) {
      w.frames.pop_back();
      continue;
    }
    const bool has_item = f.item < f.page.ItemCount;
    const PageItem& item = f.page.Items[f.item + 1];
    const KeyString key = has_item ? ItemKey(item) : KeyString();
    // The subtree left of an item below From holds no key of the range.
    const bool below = has_item && r.HasFrom && key < r.From;
    if (!f.descended) {
      // Set before the child is entered, since f may no longer be valid afterwards; for the same
      // reason the loop starts over at once. When the child is finished, this flag leads past the
      // descent to the item.
      f.descended = true;
      if (f.page.LeftChild != 0 && !below) {
        if (!EnterRangePage(w, ChildOf(f.page, f.item))) break;
        continue;
      }
    }
    const int32_t record_ref = item.RecordRef;
    f.descended = false;
    ++f.item;
    // With From = M and items C, K, P on a page, C and K are passed over together with the
    // children left of them; the child left of P is entered, as it may hold keys from M on.
    if (!has_item || below) continue;
    // Only as many characters as To has are compared, so To works as a prefix: with To = AB the
    // key ABZ is still inside and AC ends the walk. Keys come in ascending order, so nothing after
    // it can belong to the range.
    if (r.HasTo && key.compare(0, r.To.size(), r.To) > 0) {
      w.done = true;
      break;
    }
    visit(key, record_ref);
    ++handed;
  }
  if (w.fault.empty()) return true;
  w.done = true;
  error = w.fault;
  return false;
}

namespace {

// One read of a run of neighbours covers at most this, and joins two
// records when the bytes between them are no more than a page.
constexpr size_t kRunBytes = 65536;
// In records of 100 bytes this allows a step of 41 in the numbers: the 40 records between take
// 4,000 bytes, while 41 would take 4,100.
constexpr size_t kJoinBytes = 4096;

bool ReadWhole(platform::File& file, uint64_t at, uint8_t* out, size_t size) {
  size_t transferred = 0;
  return platform::FileReadAt(file, at, out, size, transferred) == 0 &&
         transferred == size;
}

}  // namespace

// The numbers must ascend, though one may repeat. Record numbers[i] lands at records + i *
// record_size, so the buffer needs room for all of them, and read[i] tells whether that place was
// filled.
void ReadSortedRecords(platform::File& file, uint16_t record_size,
                       const std::vector<int32_t>& numbers, uint8_t* records,
                       std::vector<bool>& read) {
  read.assign(numbers.size(), false);
  if (record_size == 0) return;
  const auto size = static_cast<size_t>(record_size);
  // At least 1, as a 16-bit record size is below 65,536. Records of 100 bytes give runs of up to
  // 655 records, 65,500 bytes, which fit the buffer.
  const int64_t run_records = static_cast<int64_t>(kRunBytes / size);
  const int64_t join_records = static_cast<int64_t>(kJoinBytes / size) + 1;
  std::vector<uint8_t> run(kRunBytes);
  size_t first = 0;
  while (first < numbers.size()) {
    const int64_t start = numbers[first];
    size_t end = first + 1;
    // With 100-byte records, the numbers 3, 4, 10, 200 give one run from 3 to 10, read as 800
    // bytes, and a second for 200, whose step of 190 is too wide.
    while (end < numbers.size() &&
           numbers[end] - numbers[end - 1] <= join_records &&
           numbers[end] - start < run_records) {
      ++end;
    }
    const auto span = static_cast<size_t>(numbers[end - 1] - start + 1) * size;
    const bool whole =
        span <= run.size() &&
        ReadWhole(file, static_cast<uint64_t>(start) * size, run.data(), span);
    for (size_t i = first; i < end; ++i) {
      uint8_t* out = records + i * size;
      if (whole) {
        std::memcpy(out,
                    run.data() + static_cast<size_t>(numbers[i] - start) * size,
                    size);
        read[i] = true;
      } else {
        // Each record on its own: a fault shows at the record it hits.
        read[i] = ReadWhole(file, static_cast<uint64_t>(numbers[i]) * size, out,
                            size);
      }
    }
    first = end;
  }
}
