// Block reads: the records of one data file read a block at a time, for
// work that reads many of them in an order of its own and writes none (an
// output run walks the records in key order, which is no order at all in
// the file). A record then costs a copy instead of a read of its own.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "storage/engine_internal.h"

namespace {

// A block is about a page of records: a miss costs about what the one
// record's read would have.
constexpr size_t kBlockBytes = 4096;
// A file larger than this is read record by record as ever: its blocks
// would take more memory than they save.
constexpr uint64_t kMostBytes = uint64_t{64} << 20;

// While served is set, held[b] is true exactly when bytes holds block b as
// the file had it when it was read; the file has not been written since,
// for every write of it drops the blocks (DropBlockReads). Block b holds
// records b x per_block .. (b + 1) x per_block - 1, the last one fewer.
const DataFile* served = nullptr;
uint16_t record_size = 0;
int32_t slots = 0;  // the file's SlotCount when the blocks were started
int32_t per_block = 0;
std::unique_ptr<uint8_t[]> bytes;
std::vector<bool> held;

}  // namespace

void StartBlockReads(const DataFile& file) {
  EndBlockReads();
  if (!platform::FileIsOpen(file.Stream) || file.RecordSize == 0 ||
      file.SlotCount <= 1) {
    return;
  }
  const uint64_t size = static_cast<uint64_t>(file.SlotCount) * file.RecordSize;
  if (size > kMostBytes) return;
  record_size = file.RecordSize;
  slots = file.SlotCount;
  per_block =
      static_cast<int32_t>(std::max<size_t>(1, kBlockBytes / record_size));
  bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
  held.assign(static_cast<size_t>((slots + per_block - 1) / per_block), false);
  served = &file;
}

void EndBlockReads() {
  served = nullptr;
  bytes.reset();
  held.clear();
  held.shrink_to_fit();
}

void DropBlockReads(const DataFile& file) {
  if (&file == served) EndBlockReads();
}

void HintNextRecord(int32_t record_number) {
  if (served == nullptr || record_number < 0 || record_number >= slots) return;
  if (!held[static_cast<size_t>(record_number / per_block)]) return;
  const uint8_t* at =
      bytes.get() + static_cast<size_t>(record_number) * record_size;
  for (size_t line = 0; line < record_size; line += 64) {
    __builtin_prefetch(at + line);
  }
  __builtin_prefetch(at + record_size - 1);
}

bool ReadFromBlocks(DataFile& file, int32_t record_number, void* record) {
  if (&file != served) return false;
  if (file.SlotCount != slots || file.RecordSize != record_size) {
    EndBlockReads();  // changed behind the blocks' back: read as ever
    return false;
  }
  if (record_number < 0 || record_number >= slots) return false;
  const int32_t block = record_number / per_block;
  const int32_t first = block * per_block;
  if (!held[static_cast<size_t>(block)]) {
    const int32_t count = std::min(per_block, slots - first);
    if (test_hooks.record_read != nullptr) test_hooks.record_read();
    if (!platform::FileReadAhead(
            file.Stream, static_cast<uint64_t>(first) * record_size,
            bytes.get() + static_cast<size_t>(first) * record_size,
            static_cast<size_t>(count) * record_size)) {
      return false;  // the record's own read meets whatever went wrong
    }
    held[static_cast<size_t>(block)] = true;
  }
  std::memcpy(record,
              bytes.get() + static_cast<size_t>(record_number) * record_size,
              record_size);
  return true;
}
