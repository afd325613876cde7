// Fuzz target: a data file of arbitrary bytes, opened, walked slot by slot
// as customer records, its free list repaired after an unclean end, records
// added and deleted, and closed.
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "customer/state/customer_record.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::SetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile("F.DAT", data, size);
  InitEngine();  // a fresh page stack and work buffer
  // The record size the header names, where it is one the engine takes, so
  // that most inputs get past the size check.
  uint16_t record_size = CustRecLen;
  if (size >= 14) {
    const uint16_t named = LoadU16(data + 12);
    if (named >= MinDataRecSize && named <= MaxDataRecSize) {
      record_size = named;
    }
  }
  DataFile file;
  try {
    OpenFile(file, "F.DAT", record_size);
    if (!EngineOk) return 0;
    if (file.Unclean) RebuildFreeList(file, CustomerSlotIsFree);
    std::vector<uint8_t> record(record_size);
    for (int32_t n = 1; n < RecSlots(file) && n < 64; ++n) {
      GetRec(file, n, record.data());
      if (record_size == CustRecLen) {
        CustomerBytes bytes;
        std::memcpy(bytes.data(), record.data(), bytes.size());
        const CustomerRecord customer = FromBytes(bytes);
        MakeCodeKey(customer);
        MakeNameKey(customer);
        MakeZipKey(customer);
      }
    }
    std::fill(record.begin(), record.end(), 0);
    int32_t first = 0;
    int32_t second = 0;
    AddRec(file, first, record.data());
    AddRec(file, second, record.data());
    DeleteRec(file, first);
    AddRec(file, first, record.data());
    CloseFile(file);
  } catch (const fuzz::EngineStopped&) {
    ReleaseFile(file);
  }
  return 0;
}
