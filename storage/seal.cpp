// The seal of a clean close: its bytes in the header record, the sums of an
// index's pages kept as they are written, and the verdict of the seals of
// an index and its data file.

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/crc32c.h"
#include "base/little_endian.h"
#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

// Offsets of the seal's fields in the header record.
constexpr int kTagAt = 18;
// Each offset is the previous one plus that field's size: the 4-byte tag at 18 puts the 8-byte
// stamp at 22, and the 4-byte fields follow from 30.
constexpr int kStampAt = 22;
constexpr int kDataSlotsAt = 30;
constexpr int kDataFreeHeadAt = 34;
constexpr int kDataFreeCountAt = 38;
constexpr int kSumAt = 42;
constexpr uint8_t kTag[4] = {0x53, 0x45, 0x41, 0x4C};  // "SEAL"

// Set above the 32 bits of a stored sum to mark it as computed, so that a checksum of 0 still
// differs from an entry never filled.
constexpr uint64_t kKnown = uint64_t{1} << 32;

// Records read at once by ReadRecordRuns: about 1 MB.
constexpr size_t kRunBytes = size_t{1} << 20;

// The low half comes first: 0x0000000100000002 is stored as 02 00 00 00 01 00 00 00.
uint64_t LoadU64(const uint8_t* p) {
  return static_cast<uint64_t>(LoadU32(p)) |
         static_cast<uint64_t>(LoadU32(p + 4)) << 32;
}

void StoreU64(uint8_t* p, uint64_t v) {
  StoreU32(p, static_cast<uint32_t>(v));
  StoreU32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

// Checks only length and tag; whether the sum matches is left to SealHolds, which needs the
// HeaderSum taken here from the bytes as read.
FileSeal LoadSeal(const uint8_t* header, uint16_t record_size) {
  FileSeal seal;
  if (record_size < kSealEnd ||
      std::memcmp(header + kTagAt, kTag, sizeof kTag) != 0) {
    return seal;
  }
  seal.Present = true;
  seal.Stamp = LoadU64(header + kStampAt);
  seal.DataSlots = LoadI32(header + kDataSlotsAt);
  seal.DataFreeHead = LoadI32(header + kDataFreeHeadAt);
  seal.DataFreeCount = LoadI32(header + kDataFreeCountAt);
  seal.Sum = LoadU32(header + kSumAt);
  seal.HeaderSum = Crc32c(header, kSealSummed);
  return seal;
}

bool SumsKnown(const std::vector<uint64_t>& sums, int32_t slots) {
  if (slots == 1) return true;  // the header alone: no page to sum
  // The size test must precede all_of, which would otherwise run past the vector. Entry 0 is
  // skipped because the header has its own sum.
  if (slots < 1 || sums.size() < static_cast<size_t>(slots)) return false;
  return std::all_of(sums.begin() + 1, sums.begin() + slots,
                     [](uint64_t sum) { return (sum & kKnown) != 0; });
}

// Chains the header's checksum through the page sums in page order, so a change in one sum or in
// their order changes the result. With 4 slots, the sums of pages 1 to 3 make 12 bytes; the cast
// drops the kKnown bit.
uint32_t SealSum(uint32_t header_sum, const std::vector<uint64_t>* sums,
                 int32_t slots) {
  if (sums == nullptr || slots <= 1) return header_sum;
  std::vector<uint8_t> bytes(static_cast<size_t>(slots - 1) * 4);
  for (int32_t n = 1; n < slots; ++n) {
    StoreU32(bytes.data() + static_cast<size_t>(n - 1) * 4,
             static_cast<uint32_t>((*sums)[static_cast<size_t>(n)]));
  }
  return Crc32c(bytes.data(), bytes.size(), header_sum);
}

void StoreSeal(const DataFile& file, uint8_t* header) {
  if (!file.SealAtClose || file.RecordSize < kSealEnd) return;
  // One page without a known sum is enough to leave the header without a new seal.
  if (file.KeepsSums && !SumsKnown(file.RecordSums, file.SlotCount)) return;
  const FileSeal& seal = file.SealToWrite;
  std::memcpy(header + kTagAt, kTag, sizeof kTag);
  StoreU64(header + kStampAt, seal.Stamp);
  StoreI32(header + kDataSlotsAt, seal.DataSlots);
  StoreI32(header + kDataFreeHeadAt, seal.DataFreeHead);
  StoreI32(header + kDataFreeCountAt, seal.DataFreeCount);
  // Taken only after the fields above are in place, since LoadSeal computes it over the finished
  // header.
  const uint32_t header_sum = Crc32c(header, kSealSummed);
  StoreU32(header + kSumAt,
           SealSum(header_sum, file.KeepsSums ? &file.RecordSums : nullptr,
                   file.SlotCount));
}

void NoteRecordSums(DataFile& file, int32_t first, int32_t count,
                    const void* records) {
  if (!file.KeepsSums || count <= 0 || first < 0) return;
  const auto end = static_cast<size_t>(first) + static_cast<size_t>(count);
  // Entries skipped by the growth stay 0, that is unknown. With 3 entries, first 5 and count 3,
  // the vector grows to 8 and entries 3 and 4 keep SumsKnown false until they are noted.
  if (file.RecordSums.size() < end) file.RecordSums.resize(end, 0);
  const auto* bytes = static_cast<const uint8_t*>(records);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t sum = Crc32c(
        bytes + static_cast<size_t>(i) * file.RecordSize, file.RecordSize);
    file.RecordSums[static_cast<size_t>(first) + static_cast<size_t>(i)] =
        kKnown | sum;
  }
}

// Visits records from 1 up, leaving out the header. The buffer is reused, so visit must not keep
// the pointer. On false, earlier runs may already have been visited.
bool ReadRecordRuns(platform::File& file, uint16_t record_size, int32_t slots,
                    const std::function<void(int32_t first, int32_t count,
                                             const uint8_t* records)>& visit) {
  if (record_size == 0) return false;
  const auto per_run =
      static_cast<int32_t>(std::max<size_t>(1, kRunBytes / record_size));
  std::vector<uint8_t> run(static_cast<size_t>(per_run) * record_size);
  // With 512-byte records a run holds 2048; 5000 slots give runs starting at 1, 2049 and 4097, the
  // last with 903 records.
  for (int32_t first = 1; first < slots; first += per_run) {
    const int32_t count = std::min(per_run, slots - first);
    const size_t size = static_cast<size_t>(count) * record_size;
    size_t transferred = 0;
    if (platform::FileReadAt(file, static_cast<uint64_t>(first) * record_size,
                             run.data(), size, transferred) != 0 ||
        transferred != size) {
      return false;
    }
    visit(first, count, run.data());
  }
  return true;
}

// --- Operations ------------------------------------------------------------

void CloseSeal(DataFile& file, uint64_t stamp, const DataFile& data) {
  file.SealAtClose = true;
  file.SealToWrite = FileSeal{};
  file.SealToWrite.Present = true;
  file.SealToWrite.Stamp = stamp;
  const DataFigures figures = FiguresOf(data);
  file.SealToWrite.DataSlots = figures.Slots;
  file.SealToWrite.DataFreeHead = figures.FreeHead;
  file.SealToWrite.DataFreeCount = figures.FreeCount;
}

// For a file that keeps sums, every page's sum must have been noted first; otherwise the seal does
// not hold.
bool SealHolds(const DataFile& file) {
  if (!file.Seal.Present) return false;
  if (file.KeepsSums && !SumsKnown(file.RecordSums, file.SlotCount)) {
    return false;
  }
  return SealSum(file.Seal.HeaderSum,
                 file.KeepsSums ? &file.RecordSums : nullptr,
                 file.SlotCount) == file.Seal.Sum;
}

DataFigures FiguresOf(const DataFile& data) {
  return DataFigures{data.SlotCount, data.FreeHead, data.FreeCount};
}

SealVerdict IndexSealVerdict(const FileSeal& index_seal, bool index_holds,
                             const FileSeal& data_seal, bool data_holds,
                             const DataFigures& data) {
  if (!index_seal.Present) return SealVerdict::kAbsent;
  if (!index_holds) return SealVerdict::kBroken;
  // Without a sound data seal there is nothing to compare the index with, so it counts as
  // unsealed, not broken.
  if (!data_seal.Present || !data_holds) return SealVerdict::kAbsent;
  // The figures compared are those passed in for the data file, not the ones in its seal.
  const bool same_close = index_seal.Stamp == data_seal.Stamp &&
                          index_seal.DataSlots == data.Slots &&
                          index_seal.DataFreeHead == data.FreeHead &&
                          index_seal.DataFreeCount == data.FreeCount;
  return same_close ? SealVerdict::kHolds : SealVerdict::kBroken;
}
