// Data files: fixed-length records addressed by number, a header record and
// a stack of deleted records that are reused before the file grows.

#include <cstring>
#include <limits>
#include <vector>

#include "base/little_endian.h"
#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

constexpr size_t kNameLimit = 66;

int last_open_result = 0;

// The replacement made by MakeReplacement and not yet put in place (its
// bound name), or empty.
std::string unfinished_replacement;

// Header fields at their offsets in record 0.
constexpr int kFreeHeadAt = 0;
constexpr int kFreeCountAt = 4;
constexpr int kRootPageAt = 8;
constexpr int kRecordSizeAt = 12;

// The positioning step of a record transfer: with positioned transfers it
// can only fail on a handle that is not open.
int PositionResult(const DataFile& file) {
  return platform::FileIsOpen(file.Stream) ? 0 : platform::dos::kFileNotOpen;
}

uint64_t RecordOffset(const DataFile& file, int32_t record_number) {
  return static_cast<uint64_t>(record_number) * file.RecordSize;
}

// One positioned read of count whole records from record_number on;
// false when not all of them came.
bool ReadRecords(DataFile& file, int32_t record_number, int32_t count,
                 void* records) {
  if (record_number < 0 || count < 0) return false;
  if (test_hooks.record_read != nullptr) test_hooks.record_read();
  const size_t size = static_cast<size_t>(count) * file.RecordSize;
  size_t transferred = 0;
  const int result =
      platform::FileReadAt(file.Stream, RecordOffset(file, record_number),
                           records, size, transferred);
  return result == 0 && transferred == size;
}

// A whole record from the blocks of a walk, else read from the file.
bool ReadRecord(DataFile& file, int32_t record_number, void* record) {
  return record_number >= 0 && (ReadFromBlocks(file, record_number, record) ||
                                ReadRecords(file, record_number, 1, record));
}

// One positioned write of count whole records from record_number on;
// false when not all of them went.
bool WriteRecords(DataFile& file, int32_t record_number, int32_t count,
                  const void* records) {
  if (record_number < 0 || count < 0) return false;
  DropBlockReads(file);
  if (test_hooks.record_write != nullptr && !test_hooks.record_write()) {
    return false;
  }
  const size_t size = static_cast<size_t>(count) * file.RecordSize;
  size_t transferred = 0;
  const int result =
      platform::FileWriteAt(file.Stream, RecordOffset(file, record_number),
                            records, size, transferred);
  if (result != 0 || transferred != size) return false;
  NoteRecordSums(file, record_number, count, records);
  return true;
}

// The body of PutRec and PutRecs: the position check, the open mark
// before the first write (unless the write is the header of a close that
// only seals the file), the records written (none when count is 0).
void PutChecked(DataFile& file, int32_t first, int32_t count,
                const void* records, bool mark = true) {
  EngineStatus = static_cast<uint16_t>(PositionResult(file));
  CheckStatus(file, first);
  if (count <= 0) return;
  if (mark) MarkBeforeWrite(file);
  EngineStatus = WriteRecords(file, first, count, records) ? 0 : 101;
  CheckStatus(file, first);
}

void CheckRecordSize(const DataFile& file, uint16_t record_size) {
  if (record_size > MaxDataRecSize) {
    EngineStatus = 1000;
  } else if (record_size < MinDataRecSize) {
    EngineStatus = 1001;
  }
  CheckStatus(file, 0);
}

// The header bytes the open mark takes in a record of that size.
int MarkBytes(uint16_t record_size) {
  const int room = static_cast<int>(record_size) - kOpenMarkAt;
  return room < 0 ? 0 : (room < kOpenMarkLen ? room : kOpenMarkLen);
}

// The header record as the header steps write it (the work buffer may hold
// the record whose write calls for the open mark first).
uint8_t header_record[kWorkBufferSize];

void StoreHeaderFields(const DataFile& file, bool marked) {
  std::memset(header_record, 0, kWorkBufferSize);
  StoreI32(header_record + kFreeHeadAt, file.FreeHead);
  StoreI32(header_record + kFreeCountAt, file.FreeCount);
  StoreI32(header_record + kRootPageAt, file.RootPage);
  StoreU16(header_record + kRecordSizeAt, file.RecordSize);
  if (marked) {
    std::memcpy(header_record + kOpenMarkAt, kOpenMark,
                static_cast<size_t>(MarkBytes(file.RecordSize)));
  }
}

// Where a file that takes the place of name whole goes: the file a
// symbolic link of that name leads to, so that the link stays (a target
// whose name would be too long for a handle keeps the link's name).
std::string PlaceOf(const std::string& name) {
  const std::string bound = name.substr(0, kNameLimit);
  std::string place = platform::LinkTargetName(bound);
  return place.size() > kNameLimit ? bound : place;
}

// A record cut short at the end (an append that a full disk or an end
// stopped half-way) is dropped: the file ends after its last whole record.
// length: the file's length as ReadHeader found it.
void CutPartialRecord(DataFile& file, uint64_t length) {
  const uint64_t whole =
      static_cast<uint64_t>(file.SlotCount) * file.RecordSize;
  if (length == whole) return;
  DropBlockReads(file);
  EngineStatus =
      static_cast<uint16_t>(platform::FileTruncate(file.Stream, whole));
  CheckStatus(file, file.SlotCount);
}

}  // namespace

// --- Steps shared with the index files ----------------------------------

std::string BindName(DataFile& file, const std::string& name) {
  DropBlockReads(file);
  std::string bound = name.substr(0, kNameLimit);
  file.Stream.name = bound;
  return bound;
}

bool OpenLocked(DataFile& file, const std::string& name) {
  const std::string bound = BindName(file, name);
  EngineStatus = static_cast<uint16_t>(platform::FileOpenLocked(
      file.Stream, bound, platform::OpenMode::kReadWrite));
  NoteOpenResult(EngineStatus);
  EngineOk = EngineStatus == 0;
  return EngineOk;
}

void SyncFile(DataFile& file) {
  if (test_hooks.sync_skipped != nullptr && test_hooks.sync_skipped()) return;
  EngineStatus = static_cast<uint16_t>(platform::FileSync(file.Stream));
  CheckStatus(file, 0);
}

void WriteOpenMark(DataFile& file) {
  file.Marked = true;
  StoreHeaderFields(file, true);
  PutRec(file, 0, header_record);
  SyncFile(file);
}

void MarkBeforeWrite(DataFile& file) {
  if (file.Marked || !platform::FileIsOpen(file.Stream)) return;
  // The indexes go first: a record written without its keys leaves them
  // marked, to be made anew.
  MarkOpenIndexes(file);
  WriteOpenMark(file);
}

void InitHeader(DataFile& file, uint16_t record_size) {
  file.FreeHead = -1;
  file.RecordSize = record_size;
  WriteOpenMark(file);
  file.SlotCount = 1;
  EngineOk = true;
}

HeaderFields LoadHeaderFields(const uint8_t* record0) {
  HeaderFields h;
  h.FreeHead = LoadI32(record0 + kFreeHeadAt);
  h.FreeCount = LoadI32(record0 + kFreeCountAt);
  h.RootPage = LoadI32(record0 + kRootPageAt);
  h.RecordSize = LoadU16(record0 + kRecordSizeAt);
  return h;
}

uint64_t ReadHeader(DataFile& file, uint16_t record_size) {
  file.RecordSize = record_size;
  GetRec(file, 0, WorkBuffer);
  const HeaderFields h = LoadHeaderFields(WorkBuffer);
  file.FreeHead = h.FreeHead;
  file.FreeCount = h.FreeCount;
  file.RootPage = h.RootPage;
  file.RecordSize = h.RecordSize;
  file.Unclean = HeaderCarriesOpenMark(WorkBuffer, record_size);
  // A seal is of a clean close only.
  if (!file.Unclean) file.Seal = LoadSeal(WorkBuffer, record_size);
  uint64_t length = 0;
  EngineStatus =
      static_cast<uint16_t>(platform::FileLength(file.Stream, length));
  CheckStatus(file, 0);
  const uint64_t slots = length / record_size;
  if (slots > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    FailWith(file, damage::kTooLarge, 0);
  }
  file.SlotCount = static_cast<int32_t>(slots);
  return length;
}

namespace {

// What an open accepts of the header's free list in a file of that many
// records.
bool HeaderListSound(int32_t free_head, int32_t free_count, int32_t slots) {
  const bool empty_list = free_head == -1 && free_count == 0;
  const bool sound_list = free_head >= 1 && free_head < slots &&
                          free_count >= 1 && free_count <= slots - 1;
  return empty_list || sound_list;
}

}  // namespace

void CheckHeaderFreeList(const DataFile& file) {
  if (!HeaderListSound(file.FreeHead, file.FreeCount, file.SlotCount)) {
    FailWith(file, damage::kFreeList, 0);
  }
}

void LoadCheckedHeader(DataFile& file, uint16_t record_size,
                       uint16_t wrong_size_code) {
  const uint64_t length = ReadHeader(file, record_size);
  if (file.RecordSize != record_size) FailWith(file, wrong_size_code, 0);
  if (file.Unclean) CutPartialRecord(file, length);
  CheckHeaderFreeList(file);
  // A file that carries the mark already keeps it until its clean close.
  file.Marked = file.Unclean;
}

void WriteHeader(DataFile& file) {
  StoreHeaderFields(file, false);
  StoreSeal(file, header_record);
  if (file.Marked || !platform::FileIsOpen(file.Stream)) {
    PutRec(file, 0, header_record);
    return;
  }
  // A file not written since its open that is sealed all the same: only
  // its header changes, so it needs no open mark before.
  NamedOperation op("PutRec");
  PutChecked(file, 0, 1, header_record, false);
}

int32_t TakeFreeRecord(DataFile& file) {
  if (file.FreeHead == -1) {
    if (file.SlotCount == std::numeric_limits<int32_t>::max()) {
      FailWith(file, damage::kTooLarge, file.SlotCount);
    }
    return file.SlotCount++;
  }
  // A sound list holds FreeCount links, each to a record 1..SlotCount-1;
  // anything else would hand out the header, a record outside the file, or
  // go round in a circle.
  const int32_t n = file.FreeHead;
  if (n < 1 || n >= file.SlotCount || file.FreeCount < 1) {
    FailWith(file, damage::kFreeList, n);
  }
  GetRec(file, n, WorkBuffer);
  const int32_t next = LoadI32(WorkBuffer);
  if (next != -1 && (next < 1 || next >= file.SlotCount)) {
    FailWith(file, damage::kFreeList, n);
  }
  file.FreeHead = next;
  --file.FreeCount;
  return n;
}

// --- Operations ------------------------------------------------------------

bool HeaderCarriesOpenMark(const uint8_t* header, uint16_t record_size) {
  const int bytes = MarkBytes(record_size);
  for (int i = 0; i < bytes; ++i) {
    if (header[kOpenMarkAt + i] != 0) return true;
  }
  return false;
}

int LastOpenResult() { return last_open_result; }

void NoteOpenResult(int result) { last_open_result = result; }

bool FileInUse(const std::string& name) {
  return platform::FileLockedElsewhere(name.substr(0, kNameLimit));
}

void MakeNamed(DataFile& file, const std::string& name, uint16_t record_size,
               bool replacement) {
  EngineStatus = 0;
  NamedOperation op("MakeFile");
  file = DataFile{};
  const std::string bound = BindName(file, name);
  last_open_result = platform::FileCreateLocked(file.Stream, bound);
  EngineOk = last_open_result == 0;
  if (!EngineOk) return;
  if (replacement) unfinished_replacement = bound;
  CheckRecordSize(file, record_size);
  InitHeader(file, record_size);
}

void MakeReplacement(DataFile& file, const std::string& target,
                     uint16_t record_size) {
  MakeNamed(file, ReplacementName(target), record_size, true);
}

bool RemoveLeftReplacement(const std::string& target) {
  const std::string name = ReplacementName(target).substr(0, kNameLimit);
  return platform::FileDeleteLeftover(name, false);
}

void DeleteUnfinishedReplacement() {
  if (unfinished_replacement.empty()) return;
  (void)platform::FileDeleteLeftover(unfinished_replacement, true);
  unfinished_replacement.clear();
}

void ForgetUnfinishedReplacement() { unfinished_replacement.clear(); }

void OpenFile(DataFile& file, const std::string& name, uint16_t record_size) {
  NamedOperation op("OpenFile");
  file = DataFile{};
  if (!OpenLocked(file, name)) return;
  CheckRecordSize(file, record_size);
  LoadCheckedHeader(file, record_size, 1003);
}

bool DataFileHeaderDamaged(const std::string& name, uint16_t record_size) {
  std::vector<uint8_t> header(record_size);
  uint64_t length = 0;
  size_t got = 0;
  if (!platform::FilePeek(name.substr(0, kNameLimit), header.data(),
                          record_size, got, length)) {
    return false;
  }
  if (got < record_size) return true;
  const HeaderFields h = LoadHeaderFields(header.data());
  const uint64_t slots = length / record_size;
  return h.RecordSize != record_size ||
         slots > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
         !HeaderListSound(h.FreeHead, h.FreeCount, static_cast<int32_t>(slots));
}

void CloseFile(DataFile& file) {
  NamedOperation op("CloseFile");
  DropBlockReads(file);
  // A file never written since it was opened, and not to be sealed, is as
  // it was: nothing to write back or make durable.
  if (!file.Marked && !file.SealAtClose && platform::FileIsOpen(file.Stream)) {
    EngineStatus = static_cast<uint16_t>(platform::FileClose(file.Stream));
    CheckStatus(file, 0);
    return;
  }
  // The records reach the disk before the header that calls them sound. (A
  // handle that is not open fails at the header write, as it always did.)
  if (file.Marked && platform::FileIsOpen(file.Stream)) SyncFile(file);
  WriteHeader(file);
  SyncFile(file);
  EngineStatus = static_cast<uint16_t>(platform::FileClose(file.Stream));
  CheckStatus(file, 0);
}

void SyncRecords(DataFile& file) {
  NamedOperation op("SyncRecords");
  SyncFile(file);
}

void StartRecordWriteback(DataFile& file, int32_t first, int32_t count) {
  if (test_hooks.sync_skipped != nullptr && test_hooks.sync_skipped()) return;
  if (first < 0 || count <= 0) return;
  platform::FileStartWriteback(file.Stream, RecordOffset(file, first),
                               static_cast<uint64_t>(count) * file.RecordSize);
}

void ReleaseFile(DataFile& file) {
  DropBlockReads(file);
  // Nothing is written, so a failing close loses nothing.
  if (platform::FileIsOpen(file.Stream)) (void)platform::FileClose(file.Stream);
}

std::string ReplacementName(const std::string& target) {
  std::string name = PlaceOf(target);
  const size_t dot = name.find_last_of('.');
  const size_t separator = name.find_last_of("\\/:");
  if (dot == std::string::npos ||
      (separator != std::string::npos && dot < separator)) {
    name += ".$";
  } else if (dot + 1 == name.size()) {
    name += '$';
  } else {
    name.back() = '$';
  }
  return name;
}

void MakeWholeFile(DataFile& file, const std::string& name,
                   uint16_t record_size) {
  // A name that cannot take the file (a link out of its drive) is refused
  // before a replacement is made that could not be put in its place.
  std::string host;
  int refused = FileInUse(name) ? platform::dos::kSharingViolation : 0;
  if (refused == 0) refused = platform::ResolveName(PlaceOf(name), host);
  if (refused != 0) {
    file = DataFile{};
    last_open_result = refused;
    EngineOk = false;
    return;
  }
  MakeReplacement(file, name, record_size);
  if (EngineOk) PutInPlace(file, name);
}

void PutInPlace(DataFile& file, const std::string& target) {
  NamedOperation op("PutInPlace");
  SyncFile(file);
  const std::string bound = target.substr(0, kNameLimit);
  EngineStatus = static_cast<uint16_t>(
      platform::FileRename(file.Stream.name, PlaceOf(bound)));
  CheckStatus(file, 0);
  if (file.Stream.name == unfinished_replacement) {
    unfinished_replacement.clear();
  }
  file.Stream.name = bound;
}

void RebuildFreeList(DataFile& file, RecordIsFree is_free) {
  NamedOperation op("RebuildFreeList");
  std::vector<uint8_t> record(file.RecordSize);
  std::vector<FreeRecord> free;
  for (int32_t n = 1; n < file.SlotCount; ++n) {
    GetRec(file, n, record.data());
    if (is_free(record.data())) free.push_back({n, LoadI32(record.data())});
  }
  RelinkFreeRecords(file, free);
}

void RelinkFreeRecords(DataFile& file, const std::vector<FreeRecord>& free) {
  NamedOperation op("RebuildFreeList");
  // Each free record links to the next higher one, so that the lowest is
  // reused first.
  std::vector<uint8_t> record(file.RecordSize);
  int32_t head = -1;
  for (size_t i = free.size(); i-- > 0;) {
    const FreeRecord& at = free[i];
    if (at.Link != head) {
      GetRec(file, at.Number, record.data());
      StoreI32(record.data(), head);
      PutRec(file, at.Number, record.data());
    }
    head = at.Number;
  }
  const auto count = static_cast<int32_t>(free.size());
  // A list that changed only in the header is a change of the file too:
  // its close writes the header.
  if (head != file.FreeHead || count != file.FreeCount) MarkBeforeWrite(file);
  file.FreeHead = head;
  file.FreeCount = count;
}

void AddRec(DataFile& file, int32_t& record_number, const void* record) {
  NamedOperation op("AddRec");
  record_number = TakeFreeRecord(file);
  PutRec(file, record_number, record);
}

void DeleteRec(DataFile& file, int32_t record_number) {
  NamedOperation op("DeleteRec");
  std::memset(WorkBuffer, 0, file.RecordSize);
  StoreI32(WorkBuffer, file.FreeHead);
  PutRec(file, record_number, WorkBuffer);
  file.FreeHead = record_number;
  ++file.FreeCount;
}

void GetRec(DataFile& file, int32_t record_number, void* record) {
  NamedOperation op("GetRec");
  EngineStatus = static_cast<uint16_t>(PositionResult(file));
  CheckStatus(file, record_number);
  EngineStatus = ReadRecord(file, record_number, record) ? 0 : 100;
  CheckStatus(file, record_number);
}

void PutRec(DataFile& file, int32_t record_number, const void* record) {
  NamedOperation op("PutRec");
  PutChecked(file, record_number, 1, record);
}

void GetRecs(DataFile& file, int32_t first, int32_t count, void* records) {
  NamedOperation op("GetRec");
  EngineStatus = static_cast<uint16_t>(PositionResult(file));
  CheckStatus(file, first);
  if (count <= 0) return;
  EngineStatus = ReadRecords(file, first, count, records) ? 0 : 100;
  CheckStatus(file, first);
}

void PutRecs(DataFile& file, int32_t first, int32_t count,
             const void* records) {
  NamedOperation op("PutRec");
  PutChecked(file, first, count, records);
}

void AppendRecs(DataFile& file, int32_t count, const void* records) {
  NamedOperation op("AddRec");
  const auto* bytes = static_cast<const uint8_t*>(records);
  // Freed slots are reused first, one by one, as AddRec does.
  while (count > 0 && file.FreeHead != -1) {
    int32_t ignored = 0;
    AddRec(file, ignored, bytes);
    bytes += file.RecordSize;
    --count;
  }
  if (count <= 0) return;
  if (file.SlotCount > std::numeric_limits<int32_t>::max() - count) {
    FailWith(file, damage::kTooLarge, file.SlotCount);
  }
  PutRecs(file, file.SlotCount, count, bytes);
  file.SlotCount += count;
}

int32_t RecSlots(const DataFile& file) { return file.SlotCount; }

int32_t LiveRecs(const DataFile& file) {
  return file.SlotCount - file.FreeCount - 1;
}
