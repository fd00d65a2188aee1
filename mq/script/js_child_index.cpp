// Open addressing with linear probing over one key space: names and element
// numbers are told apart by a tag above the 32-bit value.
#include "mq/script/js_child_index.h"

#include <cstdlib>
#include "mq/script/js_constants.h"
#include "mq/script/js_node.h"

// Finds children by name hash or element number without walking a long list. buildChildIndex feeds
// the list in order through indexAppend, and put keeps the first node for a key, so a look-up
// agrees with a walk from the front. Later list changes must be mirrored through the index
// functions, and after a false return the caller has to drop the table.
struct JSChildIndex {
  uint64_t* keys;      // 0 = empty
  JSNode** nodes;
  uint32_t mask;       // capacity - 1 (a power of two)
  uint32_t used;
  bool shared;         // some key belongs to more than one child
};

namespace {

// Both tags are nonzero, so hash 0 or number 0 still differs from an empty slot.
constexpr uint64_t kNameTag = uint64_t(1) << 32;
constexpr uint64_t kNumberTag = uint64_t(2) << 32;

uint64_t nameKey(uint32_t hash) { return kNameTag | hash; }
// The unsigned cast keeps a negative number from sign-extending over the tag.
uint64_t numberKey(int32_t number) { return kNumberTag | uint32_t(number); }

uint32_t slotFor(const JSChildIndex* t, uint64_t key) {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  // The tag changes only product bits 32 and up; the low half would put name 5 and number 5 in the
  // same slot.
  return uint32_t(h >> 32) & t->mask;
}

// Gives the key's slot or the empty one ending its probe; the loop ends because add keeps half the
// slots empty.
uint32_t find(const JSChildIndex* t, uint64_t key) {
  uint32_t i = slotFor(t, key);
  while (t->keys[i] != 0 && t->keys[i] != key) i = (i + 1) & t->mask;
  return i;
}

bool allocate(JSChildIndex* t, uint32_t capacity) {
  t->keys = static_cast<uint64_t*>(std::calloc(capacity, sizeof *t->keys));
  t->nodes = static_cast<JSNode**>(std::calloc(capacity, sizeof *t->nodes));
  t->mask = capacity - 1;
  t->used = 0;
  if (t->keys && t->nodes) return true;
  std::free(t->keys);
  std::free(t->nodes);
  t->keys = nullptr;
  t->nodes = nullptr;
  return false;
}

// First child with a key wins; a later one only marks the key as shared.
void put(JSChildIndex* t, uint64_t key, JSNode* node) {
  uint32_t i = find(t, key);
  if (t->keys[i] == key) {
    if (t->nodes[i] != node) t->shared = true;
    return;
  }
  t->keys[i] = key;
  t->nodes[i] = node;
  t->used++;
}

bool grow(JSChildIndex* t) {
  // allocate overwrites the fields even when it fails, so this copy restores the old table.
  JSChildIndex old = *t;
  if (!allocate(t, (old.mask + 1) * 2)) {
    *t = old;
    return false;
  }
  for (uint32_t i = 0; i <= old.mask; i++)
    if (old.keys[i]) put(t, old.keys[i], old.nodes[i]);
  std::free(old.keys);
  std::free(old.nodes);
  return true;
}

bool add(JSChildIndex* t, uint64_t key, JSNode* node) {
  // With 32 slots, 16 keys fit and the 17th doubles the table first.
  if ((t->used + 1) * 2 > t->mask + 1 && !grow(t)) return false;
  put(t, key, node);
  return true;
}

// Backward-shift deletion keeps every probe chain unbroken.
void erase(JSChildIndex* t, uint64_t key, const JSNode* node) {
  uint32_t i = find(t, key);
  if (t->keys[i] != key || t->nodes[i] != node) return;
  for (uint32_t j = (i + 1) & t->mask; t->keys[j] != 0; j = (j + 1) & t->mask) {
    uint32_t home = slotFor(t, t->keys[j]);
    // An entry fills the hole unless its home lies after the hole, up to its own slot, counting
    // round the end. With the hole at 3, an entry at 5 moves if its home is 3 and stays if it is
    // 4.
    bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (!movable) continue;
    t->keys[i] = t->keys[j];
    t->nodes[i] = t->nodes[j];
    i = j;
  }
  t->keys[i] = 0;
  t->nodes[i] = nullptr;
  t->used--;
}

void retarget(JSChildIndex* t, uint64_t key, const JSNode* old, JSNode* fresh) {
  uint32_t i = find(t, key);
  // If old is a later duplicate, the slot names the first child and stays unchanged.
  if (t->keys[i] == key && t->nodes[i] == old) t->nodes[i] = fresh;
}

}  // namespace

JSChildIndex* buildChildIndex(const JSNode* parent) {
  auto* t = static_cast<JSChildIndex*>(std::calloc(1, sizeof(JSChildIndex)));
  if (!t) return nullptr;
  // A child has at most two keys, so four slots each avoid growth while building: 17 children get
  // 128.
  uint32_t capacity = kChildIndexMinSlots;
  while (capacity < parent->childCount * 4) capacity *= 2;
  if (!allocate(t, capacity)) {
    std::free(t);
    return nullptr;
  }
  for (JSNode* c = parent->firstChild; c; c = c->next) {
    if (!indexAppend(t, c)) {
      freeChildIndex(t);
      return nullptr;
    }
  }
  return t;
}

void freeChildIndex(JSChildIndex* t) {
  if (!t) return;
  std::free(t->keys);
  std::free(t->nodes);
  std::free(t);
}

JSNode* indexFindName(const JSChildIndex* t, uint32_t hash) {
  // A miss ends on an empty slot, whose node is null.
  uint32_t i = find(t, nameKey(hash));
  return t->nodes[i];
}

JSNode* indexFindNumber(const JSChildIndex* t, int32_t number) {
  uint32_t i = find(t, numberKey(number));
  return t->nodes[i];
}

bool indexAppend(JSChildIndex* t, JSNode* child) {
  if (child->nameHash != 0 && !add(t, nameKey(child->nameHash), child)) return false;
  if (child->index != kIndexNone && !add(t, numberKey(child->index), child)) return false;
  return true;
}

bool indexNameChild(JSChildIndex* t, JSNode* child) {
  uint64_t key = nameKey(child->nameHash);
  if (t->keys[find(t, key)] == key) return false;
  return add(t, key, child);
}

void indexReplace(JSChildIndex* t, const JSNode* old, JSNode* fresh) {
  if (fresh->nameHash != 0) retarget(t, nameKey(fresh->nameHash), old, fresh);
  if (fresh->index != kIndexNone) retarget(t, numberKey(fresh->index), old, fresh);
}

bool indexRemove(JSChildIndex* t, const JSNode* child) {
  // Erasing a shared key would hide the later child that also has it.
  if (t->shared) return false;
  if (child->nameHash != 0) erase(t, nameKey(child->nameHash), child);
  if (child->index != kIndexNone) erase(t, numberKey(child->index), child);
  return true;
}
