// Reading engine files for a check, apart from the engine: each file is
// opened read-only, nothing is written or cached, and no content of a file
// stops the program. Every fault found is said in plain words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/engine.h"

// A data file: whether it was closed cleanly, its header against its
// length, and the free list.
struct DataFileScan {
  bool Readable = false;  // opened, and its header could be read
  // Not known to be closed cleanly: the header carries the open mark, or
  // the file or its header record cannot be read.
  bool Unclean = false;
  int32_t Slots = 0;  // whole records, the header included
  int32_t FreeHead = 0;
  int32_t FreeCount = 0;
  int32_t RootPage = 0;  // the root of an index file's tree
  // The free list in its order, as far as it could be followed.
  std::vector<int32_t> FreeList;
  // The seal of a clean close (storage/engine.h), and whether its Sum
  // agrees with the header (the pages of an index are not read here).
  FileSeal Seal;
  bool SealHolds = false;
  std::vector<std::string> Faults;
};

// Scans the data file of that (DOS) name, made with record_size.
DataFileScan ScanDataFile(const std::string& name, uint16_t record_size);
// The header of the index file with that key length alone, against the
// file's length: the free list is not read (FreeList stays empty).
DataFileScan ScanIndexHeader(const std::string& name, uint8_t key_length);

// What the seals of the data file (record size data_record_size) and of
// the index file with that key length say of the index (IndexSealVerdict
// of storage/engine.h), both read apart from the engine, the index's pages
// in runs. kAbsent too when a file or its header cannot be read, or either
// was not closed cleanly.
SealVerdict ScanIndexSeal(const std::string& data_name,
                          uint16_t data_record_size,
                          const std::string& index_name, uint8_t key_length);

// Hands records 1 to slots - 1 of the data file to visit, in order; false
// when the file cannot be opened or a record cannot be read.
bool VisitRecords(const std::string& name, uint16_t record_size, int32_t slots,
                  const std::function<void(int32_t record_number,
                                           const uint8_t* record)>& visit);

struct ScannedEntry {
  KeyString Key;
  int32_t RecordRef = 0;
};

// An index file: its header, its free list of pages and the tree rules
// (30 to 60 items a page but the root, 1 to 60 in the root, keys in order
// within their page and their subtree, all leaves at one depth, each page
// reached once and never from the free list, no page lost).
struct IndexFileScan {
  bool Readable = false;
  std::vector<ScannedEntry> Entries;  // every readable entry, in key order
  std::vector<std::string> Faults;
};

// Each readable entry is handed to visit, in key order (Entries stays
// empty; the test support's form without visit fills it).
IndexFileScan ScanIndexFile(
    const std::string& name, uint8_t key_length, bool duplicates_allowed,
    const std::function<void(const KeyString& key, int32_t record_ref)>& visit);

// Part of an index for a walk: from the first key not below From up to the
// last key whose first To.size() characters are not above To (so a bound
// is an inclusive prefix); a bound that is not set leaves its end open.
// Keys compare as the index orders them, byte by byte.
struct KeyRange {
  bool HasFrom = false;
  KeyString From;
  bool HasTo = false;
  KeyString To;
};

// A walk over the entries of the index file whose keys lie in the range,
// in key order, a part at a time (a walk holds only the entries it is
// about to use), reading only the pages on the way: the search goes down
// to the first key not below From, and the walk ends after the last key
// not above To. OpenIndexRange opens the file and reads its header (false,
// with a one-line reason, when the file cannot be read); each
// ReadIndexRange hands the next entries, at most `most` of them, to visit
// (false, with a one-line reason, when a page on the way cannot be read or
// is damaged: what was handed out before stands, nothing more comes);
// IndexRangeDone says when nothing more is to come. The file stays open
// while the cursor lives.
struct IndexRangeState;
struct IndexRangeCursor {
  IndexRangeCursor();
  ~IndexRangeCursor();
  IndexRangeCursor(const IndexRangeCursor&) = delete;
  IndexRangeCursor& operator=(const IndexRangeCursor&) = delete;
  std::unique_ptr<IndexRangeState> State;
};
bool OpenIndexRange(const std::string& name, uint8_t key_length,
                    const KeyRange& range, IndexRangeCursor& cursor,
                    std::string& error);
bool ReadIndexRange(
    IndexRangeCursor& cursor, size_t most,
    const std::function<void(const KeyString& key, int32_t record_ref)>& visit,
    std::string& error);
bool IndexRangeDone(const IndexRangeCursor& cursor);

// Reads the records of the numbers given (ascending, each a record of the
// file) into records, record_size bytes each in the same order, in one pass
// through the file: records a few KB apart share one read of at most 64 KB.
// read[i] is false where record i could not be read whole.
void ReadSortedRecords(platform::File& file, uint16_t record_size,
                       const std::vector<int32_t>& numbers, uint8_t* records,
                       std::vector<bool>& read);
