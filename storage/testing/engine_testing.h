// Test hooks of the engine: a failing start-up allocation, a disk that fills
// up, counts of the record transfers the engine asks of the file layer, and
// views of pages and of the page stack that disturb nothing. Not used by the
// program itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/engine.h"
#include "storage/file_check.h"

// Creates (or empties) the file under its own name and writes its header
// with the open mark; the file stays open. The plain creation that the
// program never uses (its files are made whole: MakeWholeFile,
// MakeReplacement), for the files a test starts from. EngineOk and the
// record size limits as MakeReplacement.
void MakeFile(DataFile& file, const std::string& name, uint16_t record_size);

// The next InitEngine finds no memory for its buffers (error 1005).
void SetEngineAllocationFailsForTest(bool fails);

// Positioned record reads and writes handed to the file layer since the
// last reset.
struct EngineIoCounts {
  int64_t reads = 0;
  int64_t writes = 0;
};
EngineIoCounts EngineIoCountsForTest();
void ResetEngineIoCountsForTest();

// After this many more record writes every write transfers nothing, as on a
// full disk; -1 lifts the limit.
void SetEngineWritesLeftForTest(int64_t writes);

uint16_t EngineStatusForTest();

// Syncs skipped (true) or made (false), for measuring what they cost.
void SetEngineSyncsOffForTest(bool off);

// A page as the engine currently sees it: the cached copy if the page stack
// holds it, else the record on disk. Neither the page stack nor the counts
// change. False when the page cannot be read.
struct TestPageItem {
  int32_t RecordRef = 0;
  int32_t ChildPage = 0;
  std::string Key;
};
struct TestPage {
  int ItemCount = 0;
  int32_t LeftChild = 0;
  std::vector<TestPageItem> Items;  // the ItemCount items in use
};
bool PeekIndexPageForTest(const IndexFile& index, int32_t page_number,
                          TestPage& page);

// One page stack entry (1..31) and the recency list (positions 1..31).
struct TestPageStackEntry {
  const IndexFile* Owner = nullptr;
  int32_t PageNumber = 0;
  bool Dirty = false;
};
TestPageStackEntry PageStackEntryForTest(int entry);
int RecencyListForTest(int position);

// The page cache behind the page stack: its cap in pages (0 turns it off,
// so that every page leaving the stack is written back as it leaves; -1
// gives back the built-in cap, as every engine test starts with), and the
// pages it holds.
void SetPageCacheCapForTest(int64_t pages);
int64_t PageCacheCapForTest();
int64_t CachedPagesForTest();
// The memory the page cache holds now, in bytes.
int64_t PageCacheBytesForTest();
// The memory the page cache may take at its cap, in bytes.
int64_t PageCacheCapBytesForTest();

// A file's bytes with the seal of its header (bytes 18 to 45) set to zero:
// two files written alike but for their stamps compare equal so.
std::string WithoutSealForTest(std::string file_bytes);

// ScanIndexFile with every readable entry in Entries, in key order.
IndexFileScan ScanIndexFile(const std::string& name, uint8_t key_length,
                            bool duplicates_allowed);

// Plain entries for a bulk load: one of the key (shortened to the index's
// key length) and record number; entries put in the load's order (by key,
// equal keys by record number); sorted entries loaded as LoadIndexFrom
// loads them.
IndexEntry MakeIndexEntry(const IndexFile& index, const KeyString& key,
                          int32_t record_number);
void SortIndexEntries(std::vector<IndexEntry>& entries);
void LoadIndex(IndexFile& index, const std::vector<IndexEntry>& entries);
