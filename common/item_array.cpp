/*
 * Keeps items by byte copy in one heap block that is replaced by a larger one when full, so
 * pointers from itemArrayGet go stale after an append that grows.
 */
#include "common/item_array.h"

#include <cstdlib>
#include <cstring>

constexpr size_t kGrowthItems = 16;

void itemArrayInit(ItemArray* a, size_t itemSize) {
  a->items = nullptr;
  a->itemSize = itemSize;
  a->capacity = 0;
  a->count = 0;
}

bool itemArrayAppend(ItemArray* a, const void* item) {
  if (a->count * a->itemSize >= a->capacity) {
    // With 8-byte items the 17th append grows 128 bytes to 256. When malloc fails, the old block
    // and count stay intact.
    size_t grown = a->capacity + kGrowthItems * a->itemSize;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(grown));
    if (!block) return false;
    if (a->items) std::memcpy(block, a->items, a->count * a->itemSize);
    std::free(a->items);
    a->items = block;
    a->capacity = grown;
  }
  std::memcpy(a->items + a->count * a->itemSize, item, a->itemSize);
  ++a->count;
  return true;
}

void* itemArrayGet(const ItemArray* a, size_t i) {
  return i < a->count ? a->items + i * a->itemSize : nullptr;
}

void itemArrayFree(ItemArray* a) {
  std::free(a->items);
  a->items = nullptr;
  a->capacity = 0;
  a->count = 0;
}
