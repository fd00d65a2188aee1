/*
 * Hashes bytes or 16-bit units through one table that is computed at compile time. The name and
 * key hashes are thin layers over the two raw loops.
 */
#include "common/crc32.h"

#include <array>
#include <cstring>

namespace {
constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = makeTable();
}  // namespace

uint32_t rawCrc32(const void* bytes, size_t length, uint32_t seed) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t crc = seed;
  for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF];
  return crc;
}

uint32_t rawCrc32Wide(const WChar* units, size_t count, uint32_t seed) {
  uint32_t crc = seed;
  for (size_t i = 0; i < count; ++i) {
    // Low byte first, then high byte, whatever the machine's byte order, so the result equals
    // rawCrc32 over the UTF-16LE bytes.
    crc = (crc >> 8) ^ kTable[(crc ^ (units[i] & 0xFF)) & 0xFF];
    crc = (crc >> 8) ^ kTable[(crc ^ (units[i] >> 8)) & 0xFF];
  }
  return crc;
}

uint32_t nameHash(const WChar* s) { return rawCrc32Wide(s, wlen(s)); }

uint32_t nameHashNarrow(const char* s) { return rawCrc32(s, std::strlen(s)); }

uint32_t keyHash(const WChar* units, size_t count) {
  uint32_t hash = rawCrc32Wide(units, count);
  // Any key whose CRC comes out as 0 is moved, so keyHash never returns 0.
  return hash ? hash : kEmptyKeyHash;
}
