// The record storage engine: fixed-length record files with a free list,
// B-tree index files through one shared page stack, and the fatal error
// report for every failure it cannot hand back to its caller.
//
// Ordinary outcomes (found, opened, inserted, deleted, not at the end) are
// reported in EngineOk. Every other failure ends the program from inside the
// call, through the fatal error handler the program installs (ruvbase: the
// report file RUVBASE.ERR, the error box, a key, exit status 3). This
// includes damaged files: no content of a data or index file makes the
// engine reach outside its buffers or loop for ever; what it cannot make
// sense of ends in the fatal error path.
//
// Record numbers and page numbers are 32-bit signed. Record 0 of every file
// is its header; the caller's records are 1 and up.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

constexpr uint16_t MaxDataRecSize = 284;
constexpr uint16_t MinDataRecSize = 14;
constexpr int MaxKeyLen = 25;

constexpr int ItemsPerPage = 60;
constexpr int HalfPage = 30;
constexpr int PageStackPages = 31;

// Outcome of the most recent engine operation that sets it.
extern bool EngineOk;

// Allocates the page stack and work buffer; a shortfall is fatal (1005,
// with the initialisation box). Called once at program start, before any
// other engine call.
void InitEngine();

// A fatal failure as the report file states it.
struct EngineFailure {
  uint16_t Code = 0;
  std::string Text;      // the error text, empty for a code without one
  std::string FileName;  // empty when no file was involved
  int32_t RecordNumber = 0;
  std::string Operation;      // where the error arose (the innermost name)
  std::string CalledFrom;     // the operation the program called, when the
                              // error arose in another one inside it
  bool Initialising = false;  // the failure came from InitEngine
};
// The program reports a fatal failure its way: ruvbase with the report file
// and the error box (screen/ui/fatal_box.h), the command-line companion on
// standard error. The handler must end the program. Without one (nullptr)
// the engine writes the report file, gives the terminal back (the report
// on standard error when the file could not be written) and ends the
// program with exit status kFatalExitStatus. Installed before InitEngine,
// whose failure is the first that can come. Before the handler runs, an
// unfinished replacement (MakeReplacement) is deleted.
using FatalErrorHandler = void (*)(const EngineFailure& failure);
void SetFatalErrorHandler(FatalErrorHandler handler);

// The exit status of a program ended by a fatal failure: a script that runs
// it tells the failure from an orderly end (0).
constexpr int kFatalExitStatus = 3;

// The report file of a fatal failure, in the current directory.
constexpr char kFatalReportName[] = "RUVBASE.ERR";

// The lines of the report (without their ends): the time, the error, the
// file and record when there is one, the operations.
std::vector<std::string> FatalReportLines(const EngineFailure& failure);

enum class FatalReport {
  kWritten,     // the file holds the whole report
  kNotCreated,  // the file could not be created: nothing was written
  kNotWritten,  // created, but the report could not be written whole (a
                // full disk): the file is deleted again
};
// Writes the report file, each line ending in CR LF.
FatalReport WriteFatalReport(const EngineFailure& failure);
// The report on standard error, each line ending in LF: for a report file
// that could not be written, once the terminal is given back.
void PrintFatalReport(const EngineFailure& failure);

// A counted string of up to MaxKeyLen characters (bytes of code page 437,
// compared as unsigned values).
using KeyString = std::string;

// ---------------------------------------------------------------------------
// Data files
//
// A data file is a sequence of records of RecordSize bytes; record n starts
// at byte n x RecordSize. Record 0 is the header: FreeHead (int32, -1 when no
// record is free), FreeCount (int32), RootPage (int32, 0 in a data file),
// RecordSize (uint16), zeros. A deleted record holds the number of the next
// free record (or -1) in its first 4 bytes; the record deleted last is
// reused first. The free list reaches the header only at CloseFile.
//
// The open mark: while a file is open its header carries the bytes "OPEN"
// (4F 50 45 4E) at offset 14 (as many of them as the record size leaves
// room for: none at size 14). Making a file writes and syncs the header
// with the mark; an opened file gets it (written and synced) before its
// first write, an index before its first change or the first write of any
// other file while it is open (so that a record written without its keys
// leaves the indexes to be made anew). CloseFile syncs the
// records, writes the header with zeros there and syncs again, so a cleanly
// closed file is laid out exactly as above; a file that was never written
// since its open is closed as it is, without a write or a sync. A file whose
// header still carries a mark when it is opened was not closed cleanly (the
// program was killed, or ended on a fatal error): its free list and, in an
// index, its pages may be stale. OpenFile and OpenIndex say so in
// DataFile::Unclean; mending the file is the caller's business (the engine
// never looks inside records).
//
// The seal: a clean close may leave in bytes 18 to 45 of the header record
// (of files whose records have room: 46 bytes and up) what the next open
// checks the file against. Its layout, little-endian:
//
//   18  4  the tag "SEAL" (53 45 41 4C)
//   22  8  Stamp: a random number, the same in every file of one close
//   30  4  the data file's SlotCount at that close
//   34  4  the data file's FreeHead
//   38  4  the data file's FreeCount
//   42  4  Sum: the CRC32C of header bytes 0 to 41, followed in an index
//          file by the CRC32C of each page record 1 .. SlotCount - 1 in
//          turn (4 bytes each)
//
// The data base seals its four files at each clean close (customer/
// database_state.h says when and how it checks them). A file without room,
// a close that is not asked to seal (CloseSeal) and every open mark write
// leave zeros there, as before; an older program reads none of these bytes
// and writes zeros there at its close. The engine keeps the sums of an
// index's pages as they are written (and as the count at open reads them),
// so that the close never reads its pages again.
//
// The lock: every file the engine opens or makes is locked against every
// other handle (platform/files.h), so two running programs never work on
// one file. A file another program holds is refused as a file that cannot
// be opened (or made). FileInUse tests a name without opening it.
// ---------------------------------------------------------------------------

// A seal as a header holds it (Present: the header carries the tag).
struct FileSeal {
  bool Present = false;
  uint64_t Stamp = 0;
  int32_t DataSlots = 0;
  int32_t DataFreeHead = 0;
  int32_t DataFreeCount = 0;
  uint32_t Sum = 0;
  uint32_t HeaderSum = 0;  // the CRC32C of header bytes 0 to 41 as read
};

// The handle of one open data file; the caller owns it, the engine fills it.
struct DataFile {
  platform::File Stream;  // also keeps the name error reports show
  int32_t FreeHead = 0;   // first free record, -1 when none
  int32_t FreeCount = 0;  // records on the free list
  int32_t RootPage = 0;   // root page of an index file; 0 in data files
  uint16_t RecordSize = 0;
  int32_t SlotCount = 0;  // records in the file, header included
  bool Unclean = false;   // the header carried the open mark at open
  bool Marked = false;    // the header on disk carries the open mark
  FileSeal Seal;          // the seal the header carried at open
  // The seal CloseFile is to write (CloseSeal), whether or not the file
  // was written since its open.
  bool SealAtClose = false;
  FileSeal SealToWrite;
  // An index: the CRC32C of each page record by number, with bit 32 set
  // once known (written, or read by CountIndexEntries); record 0 unused.
  bool KeepsSums = false;
  std::vector<uint64_t> RecordSums;
};

// The open mark's place in the header and its bytes.
constexpr int kOpenMarkAt = 14;
constexpr int kOpenMarkLen = 4;
constexpr uint8_t kOpenMark[kOpenMarkLen] = {0x4F, 0x50, 0x45, 0x4E};

// The open mark's bytes at bytes 14 and up of a header record of that
// size, as OpenFile reads them: true when any of them is not zero.
bool HeaderCarriesOpenMark(const uint8_t* header, uint16_t record_size);

// True when another program holds the lock on the existing file of that
// name (a second copy of the program has it open). Opens nothing for good,
// changes nothing and never raises a device fault.
bool FileInUse(const std::string& name);

// The platform's result of the last file made (MakeReplacement,
// MakeWholeFile), OpenFile or OpenIndex: 0, or why it left EngineOk false:
// 2 no such file, 3 no such path (so no file of that name exists), 32
// another program holds the file, 5 access denied, 150 + n a device fault
// answered with abort, ...
constexpr int kFileHeldElsewhere = 32;
int LastOpenResult();

// Opens an existing file and loads its header (Unclean: it carried the open
// mark); the mark is written before the first write. EngineOk false when the
// platform refused to open it or another program holds it. Size limits as
// MakeReplacement; a file made with another record size is fatal (1003).
void OpenFile(DataFile& file, const std::string& name, uint16_t record_size);
// True when the existing file of that name, read without changing it, is
// one OpenFile would end the program on: empty, shorter than its header
// record, made with another record size (not a data file of this kind), or
// with a free list in its header that does not fit the file. False for a
// sound header, and for a file that cannot be opened to look (OpenFile
// then reports that as ever).
bool DataFileHeaderDamaged(const std::string& name, uint16_t record_size);
// Makes the records durable, writes the header back without the open mark,
// makes it durable and closes the file; a file without the mark (opened
// clean and never written) is only closed.
void CloseFile(DataFile& file);
// Asks the close of the file to seal it: the stamp, and the figures of the
// data file as they are when the close writes the header. The header is
// written at the close even when nothing else was; an index whose page
// sums are not all known (opened without CountIndexEntries) is closed
// without a seal.
void CloseSeal(DataFile& file, uint64_t stamp, const DataFile& data);
// True when the seal the header carried at open is present and its Sum
// agrees with the header as read and, in an index, with its pages: for an
// index only after CountIndexEntries has read them (false before).
bool SealHolds(const DataFile& file);
// What the seals say of an index beside its data file. kHolds: both seals
// hold, the index's was written at the same close as the data file's (the
// same stamp) and the data file is as that close left it (its slots, free
// head and free count now). kBroken: the index's seal is present but does
// not hold, or holds beside a data file whose seal holds but is of
// another close or whose figures have changed. kAbsent: the index has no
// seal, or the data file none that holds (an older program closed them):
// only a check of the whole index against the records can tell.
enum class SealVerdict { kHolds, kBroken, kAbsent };
struct DataFigures {
  int32_t Slots = 0;
  int32_t FreeHead = 0;
  int32_t FreeCount = 0;
};
SealVerdict IndexSealVerdict(const FileSeal& index_seal, bool index_holds,
                             const FileSeal& data_seal, bool data_holds,
                             const DataFigures& data);
DataFigures FiguresOf(const DataFile& data);
// Makes the records written so far durable (the header keeps its open
// mark): a change the user is told is done is synced first. A failed sync
// is fatal (101).
void SyncRecords(DataFile& file);
// Starts count records from first, written, on their way to the disk
// without waiting: for a long copy, whose sync at the end then waits for
// less.
void StartRecordWriteback(DataFile& file, int32_t first, int32_t count);
// Closes the file without writing anything: its header keeps the open mark.
// For a handle given up unchanged because its contents are stale.
void ReleaseFile(DataFile& file);
// Makes the free list of a file that was not closed cleanly agree with its
// records: a record is free exactly when is_free says so of its bytes. The
// free records are chained from the lowest number up, their first four
// bytes rewritten with the links (each link non-zero) where they differ.
using RecordIsFree = bool (*)(const uint8_t* record);
void RebuildFreeList(DataFile& file, RecordIsFree is_free);
// A free record as a scan of the slots found it: its number and the link in
// its first four bytes.
struct FreeRecord {
  int32_t Number = 0;
  int32_t Link = 0;
};
// The same chain made from the free records a caller's own scan found, in
// ascending numbers: only the records whose link differs are read and
// written again.
void RelinkFreeRecords(DataFile& file, const std::vector<FreeRecord>& free);

// A file that is to take another's place whole (a new backup, a restored
// data file) is made under ReplacementName(target), beside the target, and
// put in its place by PutInPlace only when it is complete, so that an end
// at any moment leaves the target as it was or the replacement whole. The
// name is the target's with the last character of its extension replaced
// by '$' ("C:\BK\BANKCUST.BA$" for "C:\BK\BANKCUST.BAK"). A target that
// is a symbolic link is replaced where the link leads
// (platform::LinkTargetName): the replacement is made beside that file and
// renamed over it, and the link stays.
std::string ReplacementName(const std::string& target);
// Creates (or empties) the file ReplacementName(target) and writes its
// header with the open mark; the file stays open. EngineOk false when the
// platform refused to create it (a file another program holds is left as it
// is). A record size above MaxDataRecSize (1000) or below MinDataRecSize
// (1001) is fatal. Until PutInPlace has put it in place the replacement is
// unfinished: a fatal failure meanwhile deletes it, so that the end leaves
// the target as it was and nothing half made beside it; a run killed
// meanwhile leaves it for RemoveLeftReplacement.
void MakeReplacement(DataFile& file, const std::string& target,
                     uint16_t record_size);
// Deletes the replacement of target that a run ended before it was complete
// (killed in a backup or restore) left behind, unless another program holds
// it (its lock: that program's backup or restore is still at work). Only a
// regular file goes; nothing raises a device fault. True when there was one
// and it is gone.
bool RemoveLeftReplacement(const std::string& target);
// Makes a file that must never be seen without its header: it is made
// under ReplacementName(name) and put in place (an existing file is
// replaced only when no other program holds it). EngineOk as
// MakeReplacement.
void MakeWholeFile(DataFile& file, const std::string& name,
                   uint16_t record_size);
// Makes what was written to the open replacement durable and renames it
// over the target (in one step); the handle stays open, now under the
// target's name (and lock). A failure is fatal.
void PutInPlace(DataFile& file, const std::string& target);
// Stores the record in the most recently freed slot, or appends it, and
// returns its number.
void AddRec(DataFile& file, int32_t& record_number, const void* record);
// Puts a record in use on the free list.
void DeleteRec(DataFile& file, int32_t record_number);
// Read and overwrite record 1 .. SlotCount - 1 (RecordSize bytes). A record
// beyond the end is fatal (100 reading, 101 writing).
void GetRec(DataFile& file, int32_t record_number, void* record);
void PutRec(DataFile& file, int32_t record_number, const void* record);
// Reads of one file's records for work that reads many of them in an order
// of its own and writes none (an output run's walk): from StartBlockReads
// on, GetRec serves them from blocks of consecutive records, each read
// once, until EndBlockReads, a write of the file, its close or a new open
// of the handle. A file over 64 MB is read record by record as before. A
// block that cannot be read whole leaves the record to its own read, so a
// fault shows where it always did.
void StartBlockReads(const DataFile& file);
void EndBlockReads();
// Block transfers for sequential work: count consecutive records from
// first on in one call (count x RecordSize bytes). A read that does not get
// them all is fatal (100); so is a write that does not put them all (101).
void GetRecs(DataFile& file, int32_t first, int32_t count, void* records);
void PutRecs(DataFile& file, int32_t first, int32_t count, const void* records);
// Stores count records as that many AddRec calls would (freed slots first,
// the rest at the end of the file in one write).
void AppendRecs(DataFile& file, int32_t count, const void* records);
// SlotCount (header and deleted slots included).
int32_t RecSlots(const DataFile& file);
// Records in use: SlotCount - FreeCount - 1.
int32_t LiveRecs(const DataFile& file);

// ---------------------------------------------------------------------------
// Index files
//
// An index file is a data file whose records are the pages of a B-tree of
// order 30 (30 to 60 items a page, the root 1 to 60; every key stored once;
// inner pages carry record numbers too). Record size 545 + 60 x KeyLength.
// Pages are read and written through one page stack of 31 pages shared by
// all open indexes; changed pages reach the disk when evicted or at
// CloseIndex. One file must never be open through two handles at once, and a
// handle must be closed before its variable is made or opened again.
// ---------------------------------------------------------------------------

constexpr int PositionSteps = 13;

struct PositionStep {
  int32_t Page = 0;
  int32_t Item = 0;
};

// The handle of one open index file: a data file of pages plus the key
// settings and the current position.
struct IndexFile {
  DataFile Data;
  bool DuplicatesAllowed = false;
  uint8_t KeyLength = 0;
  int32_t Root = 0;   // root page, 0 for an empty index
  int32_t Depth = 0;  // steps of Position in use; 0 = no current position
  PositionStep Position[PositionSteps + 1];  // steps 1..13; 0 unused
};

// Creates (or empties) an index file, left open with no current position.
// Every failure is fatal: the platform's code, or 1002 for a key length
// above MaxKeyLen. EngineOk true.
void MakeIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates);
// Opens an existing index file with the key length and duplicates choice it
// was made with, as OpenFile (Data.Unclean, the open mark, the lock). A file
// too short for its header (left by a MakeIndex cut short) opens as Unclean
// with nothing loaded or written: release it or make it anew.
// EngineOk false when the platform refused to open it; 1002
// for a key length above MaxKeyLen, 1004 for a file of another page size.
void OpenIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates);
// Writes back and releases the handle's cached pages, stores the root in the
// header and closes the file (as CloseFile).
void CloseIndex(IndexFile& index);
// Drops the handle's cached pages unwritten and closes the file without
// writing anything (ReleaseFile): for an index that was not closed cleanly
// and is about to be made anew.
void ReleaseIndex(IndexFile& index);
// Counts the entries of a freshly opened index by reading its file straight
// (nothing cached, nothing written, nothing fatal), every page in runs of
// about 1 MB, and keeps the sum of each page for SealHolds and the close's
// seal: false when a run cannot be read, a page number leads outside the
// file or to a page reached before, a page is damaged or empty, the leaves
// stand at different depths or the tree is deeper than a position. An
// index closed cleanly is believed only when its count agrees with its
// data file (and its seal holds, customer/state/database_state.h).
bool CountIndexEntries(IndexFile& index, int64_t& entries);

// Search and traversal. FindKey and SearchKey shorten the caller's key in
// place to KeyLength. Keys order byte by byte (a prefix first); in an index
// with duplicates equal keys order by record number.
//
// FindKey: the entry with exactly this key (with duplicates, the one with
// the smallest record number). Not found: without duplicates the key and
// record number stay and a following NextKey gives the next greater entry;
// with duplicates they hold the next greater entry, if any.
void FindKey(IndexFile& index, int32_t& record_number, KeyString& key);
// SearchKey: the first entry whose key is not less than the key; EngineOk
// false (no position) when every key is smaller.
void SearchKey(IndexFile& index, int32_t& record_number, KeyString& key);
// The entry after (before) the current one; the first (last) entry when
// there is no position. At the end EngineOk is false, the position is gone
// and key and record number are unchanged, so the next call starts again
// from the far end.
void NextKey(IndexFile& index, int32_t& record_number, KeyString& key);
void PrevKey(IndexFile& index, int32_t& record_number, KeyString& key);
// Forgets the current position.
void ResetKey(IndexFile& index);

// Insertion and deletion; both shorten the key in place and leave no
// current position. AddKey: EngineOk false when an equal entry exists (same
// key, or with duplicates same key and record number). DeleteKey: EngineOk
// false when there is no equal entry; on success record_number receives the
// removed entry's record number.
void AddKey(IndexFile& index, int32_t record_number, KeyString& key);
void DeleteKey(IndexFile& index, int32_t& record_number, KeyString& key);

// ---------------------------------------------------------------------------
// Bulk loading
//
// An index made anew from many entries at once (the index rebuild, an
// import into an empty data base) is built from its entries in order,
// level by level, every page written once: pages hold 59 items where they
// can (so that the next AddKey does not split them) and never fewer than
// 30, the root 1 to 60. The tree holds the same entries in the same order
// as one built by AddKey in any order, and follows every rule AddKey keeps.
// ---------------------------------------------------------------------------

// One entry to be loaded: a key (shortened to the index's key length) and
// its record number.
struct IndexEntry {
  int32_t RecordRef = 0;
  uint8_t KeyLen = 0;
  uint8_t Key[MaxKeyLen] = {};
};

// Loads count entries that entry_at hands over one at a time, in order
// (index 0 .. count - 1): by key, equal keys by record number, no two with
// equal keys in an index without duplicates. The index must be empty (just
// made, no page in its file): otherwise the entries are added one by one
// with AddKey. Leaves no current position.
void LoadIndexFrom(IndexFile& index, size_t count,
                   const std::function<IndexEntry(size_t)>& entry_at);

// An entry packed at the key length of its index, for a load that holds the
// keys of a whole file at once (the index rebuild): the key padded with
// zeros, its length, and the record number most significant byte first, so
// that one memcmp of two entries gives the order of the load.
template <size_t KeyLength>
struct PackedEntry {
  static_assert(KeyLength <= MaxKeyLen);
  std::array<uint8_t, KeyLength + 5> Bytes{};
};

template <size_t KeyLength>
PackedEntry<KeyLength> PackEntry(const KeyString& key, int32_t record_number) {
  PackedEntry<KeyLength> entry;
  const size_t length = std::min(key.size(), KeyLength);
  std::memcpy(entry.Bytes.data(), key.data(), length);
  entry.Bytes[KeyLength] = static_cast<uint8_t>(length);
  const auto number = static_cast<uint32_t>(record_number);
  for (size_t i = 0; i < 4; ++i) {
    entry.Bytes[KeyLength + 1 + i] =
        static_cast<uint8_t>(number >> (24 - 8 * i));
  }
  return entry;
}

template <size_t KeyLength>
int32_t PackedRecord(const PackedEntry<KeyLength>& entry) {
  uint32_t number = 0;
  for (size_t i = 0; i < 4; ++i) {
    number = number << 8 | entry.Bytes[KeyLength + 1 + i];
  }
  return static_cast<int32_t>(number);
}

// Two entries of one key, whatever their record numbers.
template <size_t KeyLength>
bool SamePackedKey(const PackedEntry<KeyLength>& a,
                   const PackedEntry<KeyLength>& b) {
  return std::memcmp(a.Bytes.data(), b.Bytes.data(), KeyLength + 1) == 0;
}

template <size_t KeyLength>
void SortPackedEntries(std::vector<PackedEntry<KeyLength>>& entries) {
  std::sort(
      entries.begin(), entries.end(),
      [](const PackedEntry<KeyLength>& a, const PackedEntry<KeyLength>& b) {
        return std::memcmp(a.Bytes.data(), b.Bytes.data(), a.Bytes.size()) < 0;
      });
}

// Loads entries sorted by SortPackedEntries into an index of KeyLength.
template <size_t KeyLength>
void LoadPackedIndex(IndexFile& index,
                     const std::vector<PackedEntry<KeyLength>>& entries) {
  LoadIndexFrom(index, entries.size(), [&entries, &index](size_t i) {
    const PackedEntry<KeyLength>& packed = entries[i];
    IndexEntry entry;
    entry.RecordRef = PackedRecord(packed);
    entry.KeyLen = std::min(packed.Bytes[KeyLength], index.KeyLength);
    std::memcpy(entry.Key, packed.Bytes.data(), entry.KeyLen);
    return entry;
  });
}
