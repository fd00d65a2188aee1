/*
 * Sorts node pointers with a recursive merge sort and supplies a comparison by text. One scratch
 * vector of full size serves all levels of the recursion, as each merge is copied back before the
 * next one starts.
 */
#include "mq/script/builtins/array_order.h"

#include <algorithm>
#include <cmath>
#include "mq/script/js_convert.h"

namespace {

bool mergeSort(JSNode** items, JSNode** scratch, size_t count, const ElementComparison& compare) {
  if (count < 2) return true;
  size_t half = count / 2;
  if (!mergeSort(items, scratch, half, compare) || !mergeSort(items + half, scratch, count - half, compare))
    return false;
  size_t left = 0, right = half, out = 0;
  while (left < half && right < count) {
    double sign = 0;
    // Leaving before the copy back keeps every node in items exactly once.
    if (!compare(items[left], items[right], &sign)) return false;
    // NaN counts as equal, so the left one stays first.
    scratch[out++] = !(sign > 0) ? items[left++] : items[right++];
  }
  while (left < half) scratch[out++] = items[left++];
  while (right < count) scratch[out++] = items[right++];
  std::copy(scratch, scratch + count, items);
  return true;
}

}  // namespace

bool sortElements(std::vector<JSNode*>* nodes, const ElementComparison& compare) {
  std::vector<JSNode*> scratch(nodes->size());
  return mergeSort(nodes->data(), scratch.data(), nodes->size(), compare);
}

// A text that is a prefix of the other sorts first: "ab" against "abc" compares NUL with 'c' and
// gives -1.
int compareUnits(const WChar* p, const WChar* q) {
  for (; *p && *p == *q; p++, q++) {}
  return *p == *q ? 0 : *p < *q ? -1 : 1;
}

int compareAsText(const JSNode* a, const JSNode* b) {
  WStringPtr x(toText(a)), y(toText(b));
  return compareUnits(x ? x.get() : u"", y ? y.get() : u"");
}
