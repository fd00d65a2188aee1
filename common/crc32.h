// Raw CRC-32: reflected table of polynomial 0xEDB88320, crc = (crc >> 8) ^ T[(crc ^ b) & 0xFF],
// from a seed (0 for a fresh hash), with no initial or final inversion. Its 16-bit forms
// key every name table of the program (settings, tags, script names, file registry).
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/wstring.h"

uint32_t rawCrc32(const void* bytes, size_t length, uint32_t seed = 0);
uint32_t rawCrc32Wide(const WChar* units, size_t count, uint32_t seed = 0);  // LE bytes
uint32_t nameHash(const WChar* s);          // whole WString
uint32_t nameHashNarrow(const char* s);     // whole narrow string, bytes as they are
// The hash a script member key is found by: rawCrc32Wide of its units, except that the
// empty key (whose hash 0 means "no name") has a fixed hash of its own.
constexpr uint32_t kEmptyKeyHash = 0x00E3F7A1u;
uint32_t keyHash(const WChar* units, size_t count);
