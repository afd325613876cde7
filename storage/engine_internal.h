// What the engine's modules share among themselves: the engine state, the
// named-operation bookkeeping, the check point and the fatal path, the work
// buffer, the free-list step, and the page stack with its page operations.
// Nothing outside storage/ includes this (tests do).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine.h"

// --- Engine state ----------------------------------------------------------

// Error code of the most recent file step; non-zero at a check point means a
// fatal error.
extern uint16_t EngineStatus;

constexpr int kWorkBufferSize = 2054;
// Scratch record buffer: header records, free-list links, packed pages.
extern uint8_t* WorkBuffer;

// Codes of the engine's own for damaged files (no text in the error table).
namespace damage {
// An index page holds more than 60 items, or none where a page in use is
// expected; or a sibling page holds fewer than 30.
constexpr uint16_t kItemCount = 1010;
// An item's key length byte exceeds the index's key length.
constexpr uint16_t kKeyLength = 1011;
// A page number below 1 where a page is expected, or a page whose child
// links mix leaf (0) and inner (non-zero) links.
constexpr uint16_t kChildLink = 1012;
// A page links back to a page above it on the current path (or a sibling
// is the page itself).
constexpr uint16_t kCycle = 1013;
// The tree is deeper than the 13 steps of a position.
constexpr uint16_t kTooDeep = 1014;
// The free list: the header's FreeHead/FreeCount do not agree with the
// file, a link leads outside the file or to record 0, the list is longer
// than FreeCount (a circle), or it hands out a page that is in use.
constexpr uint16_t kFreeList = 1015;
// The file holds more records than 32-bit record numbers can address.
constexpr uint16_t kTooLarge = 1016;
}  // namespace damage

// --- Named operations ----------------------------------------------------

void EnterOperation(std::string_view name);
void LeaveOperation();

// Enters the named operation for its lifetime (every way out leaves it).
class NamedOperation {
 public:
  explicit NamedOperation(std::string_view name) { EnterOperation(name); }
  ~NamedOperation() { LeaveOperation(); }
  NamedOperation(const NamedOperation&) = delete;
  NamedOperation& operator=(const NamedOperation&) = delete;
};

// The check point: returns when EngineStatus is 0; otherwise reports the
// failure with the file's name and the record number and ends the program.
void CheckStatus(const DataFile& file, int32_t record_number);

// Sets EngineStatus to the code and fails at the check point.
[[noreturn]] void FailWith(const DataFile& file, uint16_t code,
                           int32_t record_number);

// The fatal path: the unfinished replacement deleted, then the report
// file, error box, key, exit status kFatalExitStatus.
[[noreturn]] void FatalError(const std::string& file_name,
                             int32_t record_number);

// The replacement MakeReplacement made and PutInPlace has not put in place
// is deleted (the fatal path: the caller's handle stays open, nameless), or
// forgotten (every start of the engine).
void DeleteUnfinishedReplacement();
void ForgetUnfinishedReplacement();

// --- Data file steps shared with the index files -----------------------

// Keeps the platform's result of an open for LastOpenResult.
void NoteOpenResult(int result);
// Binds the handle's stream to the name (its first 66 characters).
std::string BindName(DataFile& file, const std::string& name);
// The creation of MakeReplacement and of the test support's MakeFile
// (storage/testing/engine_testing.h), the named operation "MakeFile": the
// file made (or emptied) under its lock, its header written with the open
// mark. A replacement is noted as unfinished from its creation on, so that
// a fatal failure of its first write already takes it away.
void MakeNamed(DataFile& file, const std::string& name, uint16_t record_size,
               bool replacement);
// The open of OpenFile and OpenIndex: binds the name, opens the file for
// reading and writing with its lock and keeps the result (EngineStatus,
// LastOpenResult). Sets and returns EngineOk.
bool OpenLocked(DataFile& file, const std::string& name);
// Header steps: InitHeader (new file), ReadHeader (load at open, with
// SlotCount from the file length, which it returns), WriteHeader (store at
// close).
// InitHeader and WriteOpenMark store the header with the open mark and
// sync; WriteHeader stores it without; ReadHeader sets Unclean.
// MarkBeforeWrite writes the mark unless it is on disk already (Marked):
// every write of a record calls it first, and so does every change of an
// index, whose pages may reach the disk only at its close; every open index
// is marked before the first write of any other file.
void InitHeader(DataFile& file, uint16_t record_size);
uint64_t ReadHeader(DataFile& file, uint16_t record_size);
void WriteHeader(DataFile& file);
void WriteOpenMark(DataFile& file);
void MarkBeforeWrite(DataFile& file);
// Marks every open index unless the file being written is one of them (the
// first write of a data file marks the open indexes before it), and forgets
// them all (AllocateEngineMemory, at every start of the engine).
void MarkOpenIndexes(const DataFile& writing);
void ForgetOpenIndexes();
// Makes what was written durable; a failed sync is fatal (101).
void SyncFile(DataFile& file);
// The four header fields as record 0 holds them.
struct HeaderFields {
  int32_t FreeHead = 0;
  int32_t FreeCount = 0;
  int32_t RootPage = 0;
  uint16_t RecordSize = 0;
};
HeaderFields LoadHeaderFields(const uint8_t* record0);
// Checks the loaded header's free list against the file length.
void CheckHeaderFreeList(const DataFile& file);
// The rest of an open: ReadHeader, a header made with another record size
// fatal (wrong_size_code), CheckHeaderFreeList; Marked as Unclean.
void LoadCheckedHeader(DataFile& file, uint16_t record_size,
                       uint16_t wrong_size_code);
// --- The seal (seal.cpp) ---------------------------------------------------

constexpr int kSealAt = 18;
constexpr int kSealEnd = 46;  // the first byte behind the seal
// The bytes the header sum covers (all of the seal but its Sum).
constexpr int kSealSummed = 42;
// The seal of a header record of that size as read (Present false when the
// record has no room for it or does not carry its tag); HeaderSum over its
// bytes 0 to 41.
FileSeal LoadSeal(const uint8_t* header, uint16_t record_size);
// Stores the file's SealToWrite into the header record (its first 18
// bytes already filled) with its Sum, when the close is to seal the file
// and can: room for the seal and, in an index, every page sum known.
void StoreSeal(const DataFile& file, uint8_t* header);
// Notes the sums of count records of an index from first on, as written
// (or read whole).
void NoteRecordSums(DataFile& file, int32_t first, int32_t count,
                    const void* records);
// The seal's Sum of a header whose bytes 0 to 41 have the CRC32C
// header_sum, in an index followed by the sums of pages 1 .. slots - 1
// (sums, every one of them known); nullptr for a data file.
uint32_t SealSum(uint32_t header_sum, const std::vector<uint64_t>* sums,
                 int32_t slots);
// True when the sums of records 1 .. slots - 1 are all known.
bool SumsKnown(const std::vector<uint64_t>& sums, int32_t slots);
// Reads records 1 .. slots - 1 of the file in runs of about 1 MB and hands
// each to visit (its first record number, its count, its bytes); false,
// at the first, when a run cannot be read whole.
bool ReadRecordRuns(platform::File& file, uint16_t record_size, int32_t slots,
                    const std::function<void(int32_t first, int32_t count,
                                             const uint8_t* records)>& visit);

// Chooses the slot for a new record: the head of the free list, else the
// end of the file.
int32_t TakeFreeRecord(DataFile& file);
// The blocks of StartBlockReads (block_reads.cpp): a record of the file
// they serve copied from its block, read first if need be; false when the
// file is not the one served or its block cannot be read whole (the caller
// reads the record itself). Every write, close or new open of a file drops
// its blocks.
bool ReadFromBlocks(DataFile& file, int32_t record_number, void* record);
void DropBlockReads(const DataFile& file);
// The record a walk is likely to read next (the next key's, in the same
// leaf): its bytes are asked of the memory ahead of time if its block is
// held. Only a hint: nothing is read and nothing changes.
void HintNextRecord(int32_t record_number);

// --- Index pages and the page stack --------------------------------------

struct PageItem {
  int32_t RecordRef = 0;
  int32_t ChildPage = 0;
  uint8_t KeyLen = 0;
  uint8_t Key[MaxKeyLen] = {};
};

// A page in memory. Items are numbered 1 to 60; Items[0] is unused.
struct IndexPage {
  uint8_t ItemCount = 0;
  int32_t LeftChild = 0;
  PageItem Items[ItemsPerPage + 1];
};

struct PageEntry {
  IndexPage Page;
  IndexFile* Owner = nullptr;  // none: a free entry
  int32_t PageNumber = 0;
  bool Dirty = false;
};

// Entries 1..31; entry 0 is unused.
extern PageEntry* PageStack;
// Entry numbers from least (position 1) to most recently used (31).
extern uint8_t* RecencyList;

// Allocates the page stack, the recency list and the work buffer once;
// false when the memory is not there. Every call resets them: all entries
// free, recency 1..31, the work buffer zero.
bool AllocateEngineMemory();

// The on-disk record size of an index with key length k.
constexpr uint16_t IndexRecordSize(int key_length) {
  return static_cast<uint16_t>((key_length + 9) * ItemsPerPage + 5);
}

// What is wrong with a packed page of an index with key length k (a
// damage code), or 0: more than 60 items, a key longer than k, child links
// that mix leaf (0) and inner links or point below page 1.
uint16_t PackedPageDamage(const uint8_t* packed, int key_length);
// Pages packed side by side and written in one PutRecs, at most.
constexpr int kRunPages = 64;
// Packs a page as its index's file holds it: the items in use, zeros
// behind them (IndexRecordSize(k) bytes).
void PackPageTo(const IndexPage& page, int key_length, uint8_t* packed);
// Expands a packed page (one PackedPageDamage passed) into page.
void UnpackPage(const uint8_t* packed, int key_length, IndexPage& page);
// Reads page n of an index file with key length k straight from the file
// (the page stack is neither used nor disturbed) and unpacks it: 0; the
// damage code of PackedPageDamage (page.ItemCount then holds the packed
// item count, nothing else is filled in); or 100 when n is below 1 or the
// page cannot be read whole.
uint16_t ReadPageAt(platform::File& file, int key_length, int32_t page_number,
                    IndexPage& page);

// The entry holding page n of the index (loaded if not cached), made most
// recently used. The page's counts and links are checked on loading.
int FetchPage(IndexFile& index, int32_t page_number);
// A new page number and an entry for it; the caller fills it and marks it
// dirty. Sets page_number.
int AllocatePage(IndexFile& index, int32_t& page_number);
inline void MarkDirty(int entry) { PageStack[entry].Dirty = true; }
// Frees the page's record (on its file's free list) and its entry.
void ReleasePage(int entry);
// Writes back every dirty page of the index and frees its entries.
void FlushIndexPages(IndexFile& index);
// Frees the index's entries without writing them (a handle variable about to
// be made or opened afresh).
void DiscardIndexPages(const IndexFile& index);
// Empties the page cache behind the stack and gives back its memory
// (AllocateEngineMemory does, at every start of the engine).
void ResetPageCache();

inline IndexPage& PageOf(int entry) { return PageStack[entry].Page; }

// The child to the right of item i (i = 0: LeftChild).
inline int32_t ChildOf(const IndexPage& page, int i) {
  return i == 0 ? page.LeftChild : page.Items[i].ChildPage;
}

// Fails with damage::kItemCount unless the page holds 1 to 60 items.
void CheckPageInUse(IndexFile& index, int entry);

// KeyOrder of the entry (key, r) against an item: < 0, 0, > 0.
int KeyOrder(const IndexFile& index, const KeyString& key, int32_t r,
             const PageItem& item);

// The page search: found (item M equal) or H, the items smaller than the
// entry. The page must hold at least one item.
struct PageSearchResult {
  bool Found;
  int M;
  int H;
};
PageSearchResult SearchPage(const IndexFile& index, const IndexPage& page,
                            const KeyString& key, int32_t r);

// Cuts the key to the index's key length.
void ShortenKey(const IndexFile& index, KeyString& key);

// The key of an item as a counted string.
KeyString ItemKey(const PageItem& item);
void SetItemKey(PageItem& item, const KeyString& key);

// --- Test hooks -------------------------------------------------------------

// Where the tests watch and steer the engine (storage/testing/engine_testing.h,
// whose code is linked only into tests); every member stays empty in the
// programs.
struct EngineTestHooks {
  bool (*allocation_fails)() = nullptr;   // InitEngine finds no memory
  void (*record_read)() = nullptr;        // before a positioned record read
  bool (*record_write)() = nullptr;       // before a positioned record write;
                                          // false: the write transfers nothing
  bool (*sync_skipped)() = nullptr;       // true: a sync is left out
  int64_t (*page_cache_cap)() = nullptr;  // the page cache's cap in pages,
                                          // -1 the built-in one
};
extern EngineTestHooks test_hooks;

// The page stack entry (1..PageStackPages) that holds the page of the
// index, or 0.
int FindCached(const IndexFile& index, int32_t page_number);

// The page cache's built-in cap: about 180 MB, the pages of the three
// indexes of a million customers (some 72,000 pages of 2,216 bytes) and
// room to spare.
constexpr int64_t kPageCachePages = 80 * 1024;

// The page cache behind the page stack (page_stack.cpp): its slots, taken
// kPageCacheChunkPages at a time, the free ones among them, and a table for
// each index that keeps pages there.
constexpr int kPageCacheChunkPages = 256;
struct CachedPage {
  IndexPage Page;
  int32_t PageNumber = 0;
  int Table = -1;  // the owner's table; -1: a free slot
  bool Dirty = false;
};
// The pages one index keeps in the cache: slot + 1 by page number, 0 none.
struct CacheTable {
  IndexFile* Owner = nullptr;  // none: a table free for another index
  std::vector<int32_t> SlotOf;
  int32_t Dirty = 0;  // changed pages held
};
struct PageCacheState {
  std::vector<std::unique_ptr<CachedPage[]>> Chunks;
  std::vector<int32_t> FreeSlots;
  std::vector<CacheTable> Tables;
};
extern PageCacheState page_cache;

// The slots that hold a page: every slot of the chunks but the free ones.
int64_t CacheSlotsInUse();
CachedPage& CacheSlot(int32_t slot);
// The slot that holds the index's page, or -1.
int32_t CachedSlot(const IndexFile& index, int32_t page_number);
