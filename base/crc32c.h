// CRC32C (the Castagnoli polynomial 0x1EDC6F41, reflected, as iSCSI and
// ext4 use it): the checksum the clean close of a data base keeps in its
// file headers. Crc32c("123456789") is 0xE3069283.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC32C of size bytes. Given the CRC of the bytes before them (crc),
// the CRC of both runs together: Crc32c(b, n, Crc32c(a, m)) is the CRC of
// the m bytes of a followed by the n bytes of b.
uint32_t Crc32c(const void* data, size_t size, uint32_t crc = 0);
// The same without the processor's CRC instruction (what Crc32c does on a
// processor that has none).
uint32_t Crc32cPortable(const void* data, size_t size, uint32_t crc = 0);
