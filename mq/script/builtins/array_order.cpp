#include "mq/script/builtins/array_order.h"

#include <algorithm>
#include <cstring>

int comparePayloads(const JSNode* a, const JSNode* b) {
  if (a->length == 0) return b->length == 0 ? 0 : -int(static_cast<signed char>(b->payload()[0]));
  if (b->length < a->length) return int(b->length);
  return std::memcmp(a->payload(), b->payload(), a->length);
}

namespace {

void mergeSort(JSNode** items, JSNode** scratch, size_t count) {
  if (count < 2) return;
  size_t half = count / 2;
  mergeSort(items, scratch, half);
  mergeSort(items + half, scratch, count - half);
  size_t left = 0, right = half, out = 0;
  while (left < half && right < count)
    scratch[out++] = comparePayloads(items[left], items[right]) <= 0 ? items[left++] : items[right++];
  while (left < half) scratch[out++] = items[left++];
  while (right < count) scratch[out++] = items[right++];
  std::copy(scratch, scratch + count, items);
}

}  // namespace

void sortByPayload(std::vector<JSNode*>* nodes) {
  std::vector<JSNode*> scratch(nodes->size());
  mergeSort(nodes->data(), scratch.data(), nodes->size());
}
