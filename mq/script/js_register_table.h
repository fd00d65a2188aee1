// A direct table beside a scope's child list: register n (index kRegisterBase + n,
// for the first kRegisterSlots registers) and the frame, with-object, outer-scope
// and prototype links (indices -2..-5) to the first child with that index. Like the
// child index it is only a faster way to find what a walk of the list finds.
#pragma once
#include <cstdint>
#include "mq/script/js_constants.h"

struct JSNode;

// The link indices, kIndexFrame down to kIndexProto (js_node.h).
constexpr int32_t kFirstLinkIndex = -2;
constexpr int32_t kLastLinkIndex = -5;

constexpr int kLinkSlots = kFirstLinkIndex - kLastLinkIndex + 1;

struct JSRegisterTable {
  JSNode* slots[kRegisterSlots + kLinkSlots];
  uint32_t sizeClass;   // where the table's memory goes back to
  bool shared;          // two children have the same register index
};

// Slot of a child index, or -1 when the table does not track the index.
inline int registerSlot(int32_t index) {
  int64_t n = int64_t(index) - INT32_MIN;
  if (n >= 0 && n < int64_t(kRegisterSlots)) return int(n);
  if (index <= kFirstLinkIndex && index >= kLastLinkIndex) return int(kRegisterSlots) + (kFirstLinkIndex - index);
  return -1;
}

// A table of parent's register children, built by walking the list (null when out
// of memory).
JSRegisterTable* buildRegisterTable(const JSNode* parent);
void freeRegisterTable(JSRegisterTable* table);
