/*
 * Loads character set tables into a few cache slots and builds two arrays per table, so that
 * either direction of conversion is a single array access. A table is a chain of blocks: first
 * code, count, then that many entries. ctbWalkLookup and ctbScanReverse answer by scanning the
 * blocks, and ctbBuildIndexes stores the same answers for all codes and units in advance.
 */
#include "mq/text/charset_cache.h"

#include <cstdlib>
#include <new>
#include <cstring>
#include <vector>

#include "common/scratch.h"
#include "mq/core/program_paths.h"
#include "mq/text/charset_names.h"

namespace {

// One place for each uint16_t value, so a 16-bit code or unit is always a valid index.
constexpr size_t kCodeSpace = 0x10000;

// Resetting the slot after the frees leaves no stale pointers, so clearing it again does no harm.
void clearSlot(CharsetSlot* slot) {
  std::free(slot->words);
  std::free(slot->forward);
  std::free(slot->reverse);
  *slot = CharsetSlot{};
}

// Blocks as (header index, first, count), cut at the end of the words.
template <typename Visit>
void forEachBlock(const uint16_t* words, size_t wordCount, Visit visit) {
  size_t i = 0;
  // A single word left at the end cannot be a header and is ignored.
  while (i + 2 <= wordCount) {
    size_t first = words[i], count = words[i + 1];
    // In a table of 6 words, a first block that claims 10 entries is visited with 4. The step
    // below still uses the claimed count, which moves i past the end and stops the loop.
    size_t present = wordCount - (i + 2) < count ? wordCount - (i + 2) : count;
    if (!visit(words + i + 2, first, present)) return;
    i += 2 + count;
  }
}

}  // namespace

WChar ctbWalkLookup(const uint16_t* words, size_t wordCount, uint16_t code) {
  WChar result = 0;
  forEachBlock(words, wordCount, [&](const uint16_t* entries, size_t first, size_t count) {
    // The walk ends at the first block that starts above code, even if a later block would hold
    // it.
    if (first > code) return false;
    if (code < first + count) {
      result = entries[code - first];
      return false;
    }
    return true;
  });
  return result;
}

uint16_t ctbScanReverse(const uint16_t* words, size_t wordCount, WChar unit) {
  uint16_t result = 0;
  // 0 stands for "no mapping" in the entries, so it is not searched for.
  if (unit == 0) return 0;
  forEachBlock(words, wordCount, [&](const uint16_t* entries, size_t first, size_t count) {
    for (size_t k = 0; k < count; ++k)
      if (entries[k] == unit) {
        result = uint16_t(first + k);
        return false;
      }
    return true;
  });
  return result;
}

bool ctbBuildIndexes(const uint16_t* words, size_t wordCount, uint16_t* forward,
                     uint16_t* reverse) {
  // Separate marks are needed because 0 in forward or reverse can be a real answer as well as "not
  // set"; they let the first match win, as in the scans.
  std::vector<bool> decided(kCodeSpace, false), found(kCodeSpace, false);
  std::memset(forward, 0, kCodeSpace * sizeof *forward);
  std::memset(reverse, 0, kCodeSpace * sizeof *reverse);
  // The walk for a code stops at the first block that starts above it, so a block only
  // answers for codes at or above every earlier block's first code.
  size_t highestFirst = 0;
  forEachBlock(words, wordCount, [&](const uint16_t* entries, size_t first, size_t count) {
    if (first > highestFirst) highestFirst = first;
    // A block may run past the last code: first 0xFFF0 with 0x20 entries would end at 0x10010 and
    // is cut to 0x10000.
    size_t end = first + count < kCodeSpace ? first + count : kCodeSpace;
    // If a block at 0x80 is followed by one at 0x40 with 0x60 entries, the second answers only for
    // 0x80 to 0x9F. Since highestFirst is never below first, code - first cannot go negative.
    for (size_t code = highestFirst; code < end; ++code)
      if (!decided[code]) {
        decided[code] = true;
        forward[code] = entries[code - first];
      }
    for (size_t k = 0; k < count; ++k) {
      uint16_t unit = entries[k];
      if (unit && !found[unit]) {
        found[unit] = true;
        reverse[unit] = uint16_t(first + k);
      }
    }
    return true;
  });
  return true;
}

CharsetCache* createCharsetCache() { return new (std::nothrow) CharsetCache(); }

void destroyCharsetCache(CharsetCache* cache) {
  if (!cache) return;
  for (CharsetSlot& slot : cache->slots) clearSlot(&slot);
  delete cache;
}

// Returns a slot number, or -1 with the cache unchanged. A later load may replace the slot, so its
// pointers must not be kept across calls.
int loadTable(CharsetCache* cache, int charset) {
  if (!cache || charset < 0 || charset >= kCharsetTableCount) return -1;
  for (int s = 0; s < kCacheSlots; ++s)
    if (cache->slots[s].charset == charset) return s;
  std::string file = shippedPath(charsetTableFile(charset));
  const char* path = file.c_str();
  size_t bytes = fileSize(path);
  // 4 bytes are the two words of one block header.
  if (bytes < 4 || bytes > kMaxTableFileBytes) return -1;
  CharsetSlot fresh;
  fresh.words = reinterpret_cast<uint16_t*>(readWholeFile(path, &bytes));
  fresh.forward = static_cast<uint16_t*>(std::malloc(kCodeSpace * sizeof(uint16_t)));
  fresh.reverse = static_cast<uint16_t*>(std::malloc(kCodeSpace * sizeof(uint16_t)));
  // The size is tested again because readWholeFile sets bytes anew and the file may have changed
  // since fileSize.
  if (!fresh.words || !fresh.forward || !fresh.reverse || bytes > kMaxTableFileBytes) {
    clearSlot(&fresh);
    return -1;
  }
  // The words are little endian on file.
  fresh.wordCount = bytes / 2;
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(fresh.words);
  // Converting in place works because word i is built from its own two bytes before it is
  // overwritten: 0x34 0x12 gives 0x1234 on any host.
  for (size_t i = 0; i < fresh.wordCount; ++i)
    fresh.words[i] = uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
  ctbBuildIndexes(fresh.words, fresh.wordCount, fresh.forward, fresh.reverse);
  int chosen = 0;
  // The strict comparison keeps the lowest-numbered slot on a tie.
  for (int s = 1; s < kCacheSlots; ++s)
    if (cache->slots[s].useCount < cache->slots[chosen].useCount) chosen = s;
  clearSlot(&cache->slots[chosen]);
  fresh.charset = charset;
  fresh.useCount = 0;
  // The three buffers now belong to the slot, so fresh must not be cleared after this.
  cache->slots[chosen] = fresh;
  return chosen;
}
