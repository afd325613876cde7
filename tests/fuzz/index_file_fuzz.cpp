// Fuzz target: an index file of arbitrary bytes, opened with the key length
// its page size names, walked both ways, searched, changed and closed.
#include <string>

#include "base/little_endian.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::SetUp();
  return 0;
}

namespace {

// The key length whose pages have the record size the header names, or 15.
uint8_t KeyLengthOf(const uint8_t* data, size_t size) {
  if (size < 14) return 15;
  const int record_size = LoadU16(data + 12);
  for (int k = 1; k <= MaxKeyLen; ++k) {
    if ((k + 9) * ItemsPerPage + 5 == record_size) {
      return static_cast<uint8_t>(k);
    }
  }
  return 15;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile("F.IXN", data, size);
  InitEngine();
  const uint8_t key_length = KeyLengthOf(data, size);
  const uint8_t duplicates = size % 2 == 0 ? 1 : 0;
  IndexFile index;
  try {
    OpenIndex(index, "F.IXN", key_length, duplicates);
    if (!EngineOk) return 0;
    KeyString key;
    int32_t number = 0;
    for (int i = 0; i < 5000; ++i) {
      NextKey(index, number, key);
      if (!EngineOk) break;
    }
    for (int i = 0; i < 100; ++i) {
      PrevKey(index, number, key);
      if (!EngineOk) break;
    }
    for (const char* probe : {"", "A", "M", "ZZZZ", "\xff"}) {
      key = probe;
      SearchKey(index, number, key);
      key = probe;
      FindKey(index, number, key);
    }
    for (int32_t n = 1; n <= 70; ++n) {
      key = "K" + std::to_string(n * 7919 % 100);
      AddKey(index, n, key);
    }
    for (int32_t n = 1; n <= 70; n += 3) {
      key = "K" + std::to_string(n * 7919 % 100);
      number = n;
      DeleteKey(index, number, key);
    }
    CloseIndex(index);
  } catch (const fuzz::EngineStopped&) {
    ReleaseIndex(index);
  }
  return 0;
}
