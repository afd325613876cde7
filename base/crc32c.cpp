#include "base/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <nmmintrin.h>
#define RUVBASE_CRC32C_SSE42 1
#endif

namespace {

constexpr uint32_t kReflectedPolynomial = 0x82F63B78;

// Tables of slicing by 8: table 0 the CRC of one byte, table t that byte
// followed by t zero bytes.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeTables() {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1) != 0 ? (c >> 1) ^ kReflectedPolynomial : c >> 1;
    }
    t[0][b] = c;
  }
  for (size_t s = 1; s < 8; ++s) {
    for (size_t b = 0; b < 256; ++b) {
      t[s][b] = (t[s - 1][b] >> 8) ^ t[0][t[s - 1][b] & 0xFF];
    }
  }
  return t;
}

constexpr auto kTables = MakeTables();

// Eight bytes in the host's order (the steps that use it run on
// little-endian hosts only).
uint64_t Load64(const uint8_t* p) {
  uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The portable routine: eight bytes a step through the tables, the rest
// one by one. c is the running (inverted) CRC.
uint32_t Crc32cTables(const uint8_t* p, size_t n, uint32_t c) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    for (; n >= 8; n -= 8, p += 8) {
      const uint64_t v = Load64(p) ^ c;
      c = kTables[7][v & 0xFF] ^ kTables[6][(v >> 8) & 0xFF] ^
          kTables[5][(v >> 16) & 0xFF] ^ kTables[4][(v >> 24) & 0xFF] ^
          kTables[3][(v >> 32) & 0xFF] ^ kTables[2][(v >> 40) & 0xFF] ^
          kTables[1][(v >> 48) & 0xFF] ^ kTables[0][v >> 56];
    }
  }
  for (; n > 0; --n, ++p) c = (c >> 8) ^ kTables[0][(c ^ *p) & 0xFF];
  return c;
}

#ifdef RUVBASE_CRC32C_SSE42
// The processor's CRC32 instruction (SSE4.2), eight bytes a step.
__attribute__((target("sse4.2"))) uint32_t Crc32cSse42(const uint8_t* p,
                                                       size_t n, uint32_t c) {
  uint64_t c64 = c;
  for (; n >= 8; n -= 8, p += 8) c64 = _mm_crc32_u64(c64, Load64(p));
  c = static_cast<uint32_t>(c64);
  for (; n > 0; --n, ++p) c = _mm_crc32_u8(c, *p);
  return c;
}

bool HaveSse42() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2") != 0;
  }();
  return have;
}
#endif

}  // namespace

uint32_t Crc32c(const void* data, size_t size, uint32_t crc) {
#ifdef RUVBASE_CRC32C_SSE42
  if (HaveSse42()) {
    return ~Crc32cSse42(static_cast<const uint8_t*>(data), size, ~crc);
  }
#endif
  return Crc32cPortable(data, size, crc);
}

uint32_t Crc32cPortable(const void* data, size_t size, uint32_t crc) {
  return ~Crc32cTables(static_cast<const uint8_t*>(data), size, ~crc);
}
