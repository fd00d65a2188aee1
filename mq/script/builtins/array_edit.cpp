/*
 * Implements the array methods as rearrangements of an array's child nodes. No length is stored:
 * it is worked out from the element indexes, so attaching or detaching nodes is what changes it.
 * Shift, unshift, splice and reverse detach the elements into a vector, with null for a hole,
 * rearrange that vector and attach it again, which renumbers the elements; slice and join only
 * read. Between detaching and attaching, the vector alone holds the nodes, so a method that stops
 * there has to put them back or free them.
 */
#include "mq/script/builtins/array_edit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_primitive.h"
#include "mq/script/js_machine.h"

namespace {

// Named members sit in the same child list and are told apart by their name hash.
bool isElement(const JSNode* c) { return c->nameHash == 0 && c->index >= 0; }

// Detaches the elements of self into a list by index (null for holes).
bool takeElements(JSNode* self, std::vector<JSNode*>* list) {
  int64_t length = arrayLengthOf(self);
  // Checked before the first detach, so an array refused for its length is still whole.
  if (length > kMaxDenseElements) return false;
  list->assign(size_t(length), nullptr);
  for (JSNode* c = self->firstChild; c;) {
    // The link is read first, because detaching takes c out of the list being walked.
    JSNode* next = c->next;
    if (isElement(c)) {
      detachNode(c);
      (*list)[size_t(c->index)] = c;
    }
    c = next;
  }
  return true;
}

// Attaches list[i] at index i; what cannot be attached is freed.
bool putElements(JSNode* self, std::vector<JSNode*>* list) {
  bool ok = true;
  for (size_t i = 0; i < list->size(); i++) {
    JSNode* c = (*list)[i];
    // After one failure ok stays false, so the remaining nodes are freed without being tried.
    // Either way the nodes no longer belong to the caller.
    if (c && !(ok && setIndexed(self, c, int32_t(i)))) {
      freeNode(c);
      ok = false;
    }
  }
  return ok;
}

// The elements of self by index, left in place (null for holes).
bool elementsOf(const JSNode* self, std::vector<const JSNode*>* list) {
  int64_t length = arrayLengthOf(self);
  if (length > kMaxDenseElements) return false;
  list->assign(size_t(length), nullptr);
  for (const JSNode* c = self->firstChild; c; c = c->next)
    if (isElement(c)) (*list)[size_t(c->index)] = c;
  return true;
}

// A detached node as an element value: the undefined of a hole, or the node itself.
JSNode* elementValue(JSNode* c) { return c ? c : newUndefined(); }

JSNode* newArrayOf(std::vector<JSNode*>* list) {
  JSNode* array = newArray();
  if (array && putElements(array, list)) return array;
  freeNode(array);
  return nullptr;
}

// When a copy fails, the earlier ones stay in out and are the caller's to attach or free.
bool copiesOf(JSVirtualMachine* vm, int argc, JSNode** argv, int from, std::vector<JSNode*>* out) {
  for (int i = from; i < argc; i++) {
    JSNode* copy = elementOf(vm, argv[i]);
    if (!copy) return false;
    out->push_back(copy);
  }
  return true;
}

}  // namespace

int64_t arrayLengthOf(const JSNode* self) {
  if (!self) return 0;
  const JSNode* last = self->lastChild;
  // A dense array filled in order ends with its highest element, which is found at once.
  if (last && isElement(last) && int64_t(last->index) + 1 == self->childCount) return int64_t(last->index) + 1;
  // Otherwise every child is looked at. The index is widened before 1 is added, so the highest
  // 32-bit index cannot overflow.
  int64_t length = 0;
  for (const JSNode* c = self->firstChild; c; c = c->next)
    if (isElement(c) && int64_t(c->index) + 1 > length) length = int64_t(c->index) + 1;
  return length;
}

bool setArrayLength(JSVirtualMachine* vm, JSNode* self, double length) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too; 2.5
  // is refused by the trunc test.
  if (!(length >= 0 && length <= double(kMaxDenseElements)) || length != std::trunc(length)) return false;
  if (!self) return false;
  int64_t n = int64_t(length);
  for (JSNode* c = self->firstChild; c;) {
    JSNode* next = c->next;
    if (isElement(c) && c->index >= n) {
      detachNode(c);
      deferFree(vm, c);
    }
    c = next;
  }
  // Dropping elements can leave the array shorter than n when there were holes: with elements at 0
  // and 3 only, a length of 2 leaves just index 0, so an undefined is put at index 1 to make the
  // length 2.
  if (n == 0 || arrayLengthOf(self) == n) return true;
  JSNode* u = newUndefined();
  if (u && setIndexed(self, u, int32_t(n - 1))) return true;
  freeNode(u);
  return false;
}

bool replaceElements(JSVirtualMachine* vm, JSNode* self, JSNode* from) {
  std::vector<JSNode*> old, moved;
  if (!takeElements(self, &old) || !takeElements(from, &moved)) return false;
  // The old elements are released only after both arrays have been taken apart, so a refused from
  // does not cost any of them their memory.
  for (JSNode* c : old) if (c) vm ? deferFree(vm, c) : freeNode(c);
  return putElements(self, &moved);
}

bool arrayPush(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int64_t length = arrayLengthOf(self);
  for (int i = 0; i < argc; i++, length++) {
    // Each copy is attached before the next argument is read, so a failure partway leaves the
    // earlier arguments in the array.
    JSNode* copy = length < kMaxDenseElements ? elementOf(vm, argv[i]) : nullptr;
    if (!copy || !setIndexed(self, copy, int32_t(length))) return freeNode(copy), false;
  }
  return giveResult(result, newNumberResult(double(length)));
}

bool arrayPop(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  int64_t length = arrayLengthOf(self);
  if (length == 0) return giveResult(result, newUndefined());
  // Removing the highest element renumbers nothing, so the list is not taken apart here.
  JSNode* last = findByIndex(self, int32_t(length - 1));
  if (last) detachNode(last);
  return giveResult(result, elementValue(last));
}

bool arrayShift(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  std::vector<JSNode*> list;
  if (!takeElements(self, &list)) return false;
  if (list.empty()) return giveResult(result, newUndefined());
  JSNode* first = list.front();
  // Closing the gap moves each entry down by one, holes included: [a, hole, c] gives a and leaves
  // [hole, c].
  list.erase(list.begin());
  if (!putElements(self, &list)) return freeNode(first), false;
  return giveResult(result, elementValue(first));
}

bool arrayUnshift(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::vector<JSNode*> list, front;
  if (!takeElements(self, &list)) return false;
  bool copied = copiesOf(vm, argc, argv, 0, &front);
  list.insert(list.begin(), front.begin(), front.end());
  if (!copied || list.size() > size_t(kMaxDenseElements)) {
    // The old elements go back behind whatever copies were made, since all of them are detached at
    // this point.
    putElements(self, &list);
    return false;
  }
  if (!putElements(self, &list)) return false;
  return giveResult(result, newNumberResult(double(list.size())));
}

bool arraySplice(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::vector<JSNode*> list, inserted;
  if (!takeElements(self, &list)) return false;
  int64_t length = int64_t(list.size());
  int64_t start = argPosition(argc, argv, 0, length, 0);
  int64_t count = length - start;
  // With a start alone, everything from it to the end is removed. A given count is clamped as a
  // double before the conversion, so infinity is harmless: for length 5, splice(-2, 9) has start 3
  // and count min(2, 9) = 2, and a negative or NaN count removes nothing.
  if (argc > 1) {
    double d = toNumberValue(argv[1]);
    d = std::isnan(d) ? 0 : std::trunc(d);
    count = int64_t(std::min(double(length - start), std::max(0.0, d)));
  }
  std::vector<JSNode*> removed(list.begin() + start, list.begin() + start + count);
  list.erase(list.begin() + start, list.begin() + start + count);
  bool copied = copiesOf(vm, argc, argv, 2, &inserted);
  list.insert(list.begin() + start, inserted.begin(), inserted.end());
  // Runs even after a failed copy, because the elements that stay are still detached.
  bool ok = putElements(self, &list);
  JSNode* out = newArrayOf(&removed);
  return copied && ok && giveResult(result, out);
}

bool arrayReverseInPlace(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  std::vector<JSNode*> list;
  if (!takeElements(self, &list)) return false;
  // Null entries take part, so holes are mirrored as well: [a, hole, c, d] becomes [d, c, hole,
  // a].
  std::reverse(list.begin(), list.end());
  if (!putElements(self, &list)) return false;
  return giveResult(result, newReferenceTo(self));
}

bool arraySliceRange(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::vector<const JSNode*> elements;
  if (!elementsOf(self, &elements)) return false;
  int64_t length = int64_t(elements.size());
  int64_t start = argPosition(argc, argv, 0, length, 0), end = argPosition(argc, argv, 1, length, length);
  std::vector<JSNode*> list;
  bool ok = true;
  // For length 4, slice(1, -1) copies indexes 1 and 2; a start at or past the end gives an empty
  // array. A hole is pushed as null and stays a hole, while a null copy of a real element stops
  // the loop.
  for (int64_t i = start; i < end && ok; i++) {
    const JSNode* c = elements[size_t(i)];
    JSNode* copy = c ? copyNode(c) : nullptr;
    ok = !c || copy;
    list.push_back(copy);
  }
  JSNode* out = ok ? newArrayOf(&list) : nullptr;
  if (!ok) for (JSNode* c : list) freeNode(c);
  return giveResult(result, out);
}

// Holes and undefined elements join as empty texts.
bool arrayJoinAll(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::u16string between = u",";
  // A text separator is taken by its unit count, which keeps NULs inside it; an undefined one
  // leaves the comma, and other kinds are converted.
  if (argc > 0 && isTextKind(argv[0])) {
    between.assign(nodeText(argv[0]), nodeTextUnits(argv[0]));
  } else if (argc > 0 && argv[0]->kind != JSK_UNDEFINED) {
    WStringPtr separator(toText(argv[0]));
    if (!separator) return false;
    between = separator.get();
  }
  std::vector<const JSNode*> elements;
  if (!elementsOf(self, &elements)) return false;
  std::u16string text;
  for (size_t i = 0; i < elements.size(); i++) {
    // Added before the element is looked at, so a hole still gets its separator: [1, hole, 3]
    // joins as "1,,3".
    if (i > 0) text += between;
    const JSNode* c = elements[i] ? deref(vm, const_cast<JSNode*>(elements[i])) : nullptr;
    if (!c || isNullOrUndefined(c)) continue;
    if (isTextKind(c)) {   // all its units, NULs included
      text.append(nodeText(c), nodeTextUnits(c));
      if (text.size() > kMaxStringUnits) return false;
      continue;
    }
    WChar* converted = nullptr;
    if (!scriptText(vm, const_cast<JSNode*>(c), &converted)) return false;
    WStringPtr item(converted);
    if (item) text += item.get();
    if (text.size() > kMaxStringUnits) return false;
  }
  return giveResult(result, newString(text.data(), text.size()));
}
