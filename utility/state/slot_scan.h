// The utilities' scan of a data file's slots in slot order, read in blocks
// (GetRecs) of their own: the index rebuild, which may delete the slot in
// hand, cannot use the engine's block reads (a write ends them).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "customer/state/customer_record.h"
#include "storage/engine.h"

// Slots read per block.
constexpr int32_t kSlotScanBlock = 256;

// Reads slots 1 .. RecSlots(file) - 1 of the customer file in blocks and
// calls visit(slot, bytes) for each, bytes its CustRecLen bytes as read;
// after the last slot of each block, block_done().
template <typename Visit, typename BlockDone>
void ScanSlots(DataFile& file, Visit visit, BlockDone block_done) {
  const int32_t slots = RecSlots(file);
  std::vector<uint8_t> block(static_cast<size_t>(kSlotScanBlock) * CustRecLen);
  for (int32_t first = 1; first < slots; first += kSlotScanBlock) {
    const int32_t count = std::min(kSlotScanBlock, slots - first);
    GetRecs(file, first, count, block.data());
    for (int32_t i = 0; i < count; ++i) {
      visit(first + i, block.data() + static_cast<size_t>(i) * CustRecLen);
    }
    block_done();
  }
}
