// The per-session cache of character-set tables: three slots, each holding one loaded
// .ctb table with its use count. Used on one thread only.
//
// A .ctb file is a sequence of blocks of 16-bit little-endian words: first code, count
// N, then N UTF-16 units for codes first .. first+N-1 (0: no mapping), ascending by
// first code. A one-byte code is the byte; a two-byte code is lead * 256 + trail.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/wstring.h"
#include "mq/text/text_limits.h"

struct CharsetSlot {
  uint16_t* words = nullptr;     // the table file's words (owned)
  size_t wordCount = 0;
  int charset = -1;              // charset index, -1 for an empty slot
  unsigned long useCount = 0;
  // Precomputed per table: exactly what the block walk and the reverse scan give.
  uint16_t* forward = nullptr;   // code -> unit, 65536 entries
  uint16_t* reverse = nullptr;   // unit -> code, 65536 entries
};

struct CharsetCache {
  CharsetSlot slots[kCacheSlots];
};

// A new cache with all slots empty, or null. Destroying it frees the tables.
CharsetCache* createCharsetCache();
void destroyCharsetCache(CharsetCache* cache);

// The slot holding the table of a table charset (0..7), loading it if needed into the
// slot with the smallest use count (the first such; its count starts at 0). -1 for
// other indexes, a table file that cannot be read, or memory failure; the cache is
// then unchanged.
int loadTable(CharsetCache* cache, int charset);

inline WChar slotLookup(const CharsetSlot& slot, uint16_t code) { return slot.forward[code]; }
inline uint16_t slotReverse(const CharsetSlot& slot, WChar unit) { return slot.reverse[unit]; }

// The table format's own lookups on raw words, as the precomputed indexes reproduce:
// walk the blocks until one holds the code or one starts above it; and the first entry
// of all blocks, in file order, equal to the unit (0 when none).
WChar ctbWalkLookup(const uint16_t* words, size_t wordCount, uint16_t code);
uint16_t ctbScanReverse(const uint16_t* words, size_t wordCount, WChar unit);

// Builds both indexes of a table (65536 entries each, caller-owned). False on bad input.
bool ctbBuildIndexes(const uint16_t* words, size_t wordCount, uint16_t* forward,
                     uint16_t* reverse);
