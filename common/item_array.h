// ItemArray: a growable array of fixed-size items. Grows by 16 items at a time.
#pragma once
#include <cstddef>

struct ItemArray {
  unsigned char* items = nullptr;
  size_t itemSize = 0;
  size_t capacity = 0;  // bytes
  size_t count = 0;
};

void itemArrayInit(ItemArray* a, size_t itemSize);
bool itemArrayAppend(ItemArray* a, const void* item);  // false when memory runs out
void* itemArrayGet(const ItemArray* a, size_t i);      // null outside 0..count-1
void itemArrayFree(ItemArray* a);
