// Node allocation, the process-wide handle table and member linking.
#include "mq/script/js_node.h"

#include <algorithm>
#include <cstdlib>
#include "mq/script/js_child_index.h"
#include "mq/script/js_constants.h"
#include "mq/script/js_handles.h"
#include "mq/script/js_image.h"
#include "mq/script/js_node_pool.h"
#include "mq/script/js_register_table.h"

namespace {

constexpr uint32_t kMaxPayload = kMaxStringUnits * 2;
// copyDepth recurses once for each level of members, so this bounds its use of the native stack.
constexpr int kMaxCopyDepth = 512;

// Dropping the table loses nothing, because the list holds the truth and indexOf builds a new
// table at the next lookup in a long list. So each failed table update may simply end here.
void dropIndex(JSNode* parent) {
  freeChildIndex(parent->childIndex);
  parent->childIndex = nullptr;
}

// As with the name table, findByIndexInList builds this one again from the list when a scope's
// register is next looked up.
void dropRegisters(JSNode* parent) {
  freeRegisterTable(parent->registers);
  parent->registers = nullptr;
}

// child leaves parent's list.
void forgetRegister(JSNode* parent, const JSNode* child) {
  int slot = registerSlot(child->index);
  if (slot < 0) return;
  // With shared set, some slot had more than one child, and the table does not know which other
  // child should move up into it. A rebuild from the list settles that.
  if (parent->registers->shared) dropRegisters(parent);
  else if (parent->registers->slots[slot] == child) parent->registers->slots[slot] = nullptr;
}

// child was appended to parent's list.
void noteRegister(JSNode* parent, JSNode* child) {
  int slot = registerSlot(child->index);
  if (slot < 0) return;
  // The earlier child keeps the slot, because a walk of the list would also meet it first.
  if (parent->registers->slots[slot]) parent->registers->shared = true;
  else parent->registers->slots[slot] = child;
}

// The lookup table of a long list, made on first use (null for short lists).
const JSChildIndex* indexOf(const JSNode* parent) {
  // A table that exists is used even after the list has shrunk below the threshold; the threshold
  // only decides when one is built.
  if (parent->childIndex || parent->childCount < kChildIndexThreshold) return parent->childIndex;
  JSNode* p = const_cast<JSNode*>(parent);   // the table is a cache beside the list
  p->childIndex = buildChildIndex(parent);
  return p->childIndex;
}

// Takes node out of its parent's tables, list and count, with its own subtree left intact. The
// tables come first, while the node's keys and the parent's list still agree. It also accepts a
// node without a parent, where only sibling links are mended.
void unlink(JSNode* node) {
  JSNode* parent = node->parent;
  if (parent) {
    if (parent->childIndex && !indexRemove(parent->childIndex, node)) dropIndex(parent);
    if (parent->registers) forgetRegister(parent, node);
    if (parent->lastChild == node) parent->lastChild = node->previous;
    if (parent->childCount) parent->childCount--;
  }
  if (node->previous) node->previous->next = node->next;
  else if (parent && parent->firstChild == node) parent->firstChild = node->next;
  if (node->next) node->next->previous = node->previous;
  node->next = node->previous = node->parent = nullptr;
}

// Copies a subtree with the keys and order of its members. It is all or nothing: a failed
// allocation or a level beyond kMaxCopyDepth frees what was built and gives null. References are
// copied as references to the same target, so a cycle made through them does not recurse.
JSNode* copyDepth(const JSNode* node, int depth) {
  if (!node || depth > kMaxCopyDepth) return nullptr;
  JSNode* copy = newNode(node->kind, node->payload(), node->length);
  if (!copy) return nullptr;
  // A reference's generation word sits past its 4-byte length: copy it before counting,
  // or a target whose slot was reused (generation above 0) is not found and not counted.
  if (node->length < kNodeSlack) std::memcpy(copy->payload(), node->payload(), kNodeSlack);
  if (copy->kind == JSK_REFERENCE) countReference(copy);
  for (const JSNode* c = node->firstChild; c; c = c->next) {
    JSNode* child = copyDepth(c, depth + 1);
    if (!child || !setMember(copy, c->index, c->nameHash, child)) {
      freeNode(child);
      freeNode(copy);
      return nullptr;
    }
  }
  return copy;
}

}  // namespace

void setNodeInt(JSNode* n, uint16_t kind, int32_t v) {
  // The release must come before the payload is overwritten, since the payload holds the handle of
  // the target to release. The other setters that change a node in place keep the same order.
  if (n->kind == JSK_REFERENCE) releaseReference(n);
  std::memset(n->payload(), 0, kNodeSlack);
  std::memcpy(n->payload(), &v, 4);
  n->kind = kind;
  n->length = 4;
}

void setNodeDouble(JSNode* n, double v) {
  if (n->kind == JSK_REFERENCE) releaseReference(n);
  std::memcpy(n->payload(), &v, 8);
  n->kind = JSK_NUMBER;
  n->length = 8;
}

void setNodeNumber(JSNode* n, double v) {
  // Whole numbers in range are kept as integers: 3.0 becomes JSK_INTEGER 3, while 2.5 and
  // 2147483648.0 stay doubles.
  if (isIntegralValue(v)) setNodeInt(n, JSK_INTEGER, int32_t(v));
  else setNodeDouble(n, v);
}

void setNodeEmpty(JSNode* n, uint16_t kind) {
  if (n->kind == JSK_REFERENCE) releaseReference(n);
  std::memset(n->payload(), 0, kNodeSlack);
  n->kind = kind;
  n->length = 0;
}

bool isIntegralValue(double v) {
  // The range is tested first because converting a double outside int32_t is undefined in C++. NaN
  // fails the comparisons too. For 2.5 the conversion gives 2, which differs from 2.5, so the
  // answer is false.
  return v >= -2147483648.0 && v <= 2147483647.0 && double(int32_t(v)) == v;
}

uint32_t functionEntry(const JSNode* n) { return uint32_t(nodeInt(n)); }

uint32_t functionSerial(const JSNode* n) {
  uint32_t serial;
  std::memcpy(&serial, n->payload() + 4, 4);
  return serial;
}

// The pointer is returned as stored and may belong to an image already freed; functionLoaded must
// confirm it before anyone follows it.
JSImage* functionImage(const JSNode* n) {
  JSImage* image;
  std::memcpy(&image, n->payload() + 8, sizeof image);
  return image;
}

namespace {

// Header zeroed, payload left to the caller, slack zeroed.
JSNode* allocateNode(uint16_t kind, uint32_t length) {
  if (length > kMaxPayload) return nullptr;
  uint32_t sizeClass = 0;
  JSNode* n = static_cast<JSNode*>(poolAllocate(sizeof(JSNode) + length + kNodeSlack, &sizeClass));
  if (!n) return nullptr;
  std::memset(n, 0, sizeof(JSNode));
  n->sizeClass = sizeClass;
  std::memset(n->payload() + length, 0, kNodeSlack);
  n->kind = kind;
  n->length = length;
  n->index = kIndexNone;
  return n;
}

JSNode* registerNode(JSNode* n) {
  if (handleTake(n)) return n;
  // The node never got a handle and has no links, so the block goes straight back to the pool
  // instead of through freeNode.
  poolFree(n, n->sizeClass);
  return nullptr;
}

}  // namespace

namespace {

JSNode* joinWithRoom(const WChar* a, size_t n, const WChar* b, size_t m, size_t room) {
  // Written as a subtraction so that a huge n + m cannot wrap around and pass the test.
  if (n > kMaxStringUnits || m > kMaxStringUnits - n) return nullptr;
  uint32_t length = uint32_t((n + m) * 2);
  JSNode* node = allocateNode(JSK_STRING, uint32_t(std::min<size_t>(length + room, kMaxPayload)));
  if (!node) return nullptr;
  // The block was allocated for text plus room, but the length must cover the text alone. The
  // slack is then cleared again at the real end, because allocateNode cleared it behind the spare
  // room.
  node->length = length;
  std::memset(node->payload() + length, 0, kNodeSlack);
  WChar* units = reinterpret_cast<WChar*>(node->payload());
  if (n) std::memcpy(units, a, n * sizeof(WChar));
  if (m) std::memcpy(units + n, b, m * sizeof(WChar));
  return registerNode(node);
}

}  // namespace

JSNode* newStringJoin(const WChar* a, size_t n, const WChar* b, size_t m) {
  return joinWithRoom(a, n, b, m, 0);
}

JSNode* newStringJoinGrowable(const WChar* a, size_t n, const WChar* b, size_t m) {
  size_t bytes = (n + m) * 2;
  // Long results reserve half their size again, so that appendTextInPlace can extend them without
  // copying the whole text each time. Joining 4000 bytes, if that reaches kGrowableStringBytes,
  // asks for 6000; joinWithRoom caps the sum at kMaxPayload.
  return joinWithRoom(a, n, b, m, bytes < kGrowableStringBytes ? 0 : bytes / 2);
}

size_t nodeCapacity(JSNode* n) {
  // Payload bytes the block can hold with the slack still behind them. This can be more than the
  // node's length, as in a string joined with room.
  return poolBlockBytes(n, n->sizeClass) - sizeof(JSNode) - kNodeSlack;
}

// Extends a string where it stands, so its address and handle stay the same. False means nothing
// was changed and the caller must build a new string. For example, 3 units added to 10 bytes of
// text need a capacity of 16 bytes.
bool appendTextInPlace(JSNode* n, const WChar* units, size_t count) {
  if (n->kind != JSK_STRING || count > kMaxStringUnits - nodeTextUnits(n)) return false;
  size_t length = n->length + count * 2;
  if (length > nodeCapacity(n)) return false;
  if (count) std::memcpy(n->payload() + n->length, units, count * 2);
  n->length = uint32_t(length);
  std::memset(n->payload() + length, 0, kNodeSlack);
  return true;
}

JSNode* newNode(uint16_t kind, const void* bytes, uint32_t length) {
  JSNode* n = allocateNode(kind, length);
  if (!n) return nullptr;
  // Scalars (4 or 8 bytes) are copied with fixed sizes, which compile to plain moves.
  if (!bytes || length == 0) std::memset(n->payload(), 0, length);
  else if (length == 4) std::memcpy(n->payload(), bytes, 4);
  else if (length == 8) std::memcpy(n->payload(), bytes, 8);
  else std::memcpy(n->payload(), bytes, length);
  if (!handleTake(n)) {
    poolFree(n, n->sizeClass);
    return nullptr;
  }
  return n;
}

JSNode* newUndefined() { return newNode(JSK_UNDEFINED, nullptr, 0); }
JSNode* newNull() { return newNode(JSK_NULL, nullptr, 0); }
JSNode* newNaN() { return newNode(JSK_NAN, nullptr, 0); }
JSNode* newInteger(int32_t v) { return newNode(JSK_INTEGER, &v, 4); }
JSNode* newNumber(double v) { return newNode(JSK_NUMBER, &v, 8); }
// Only the sign is stored, reduced to -1 or 1; a sign of 0 counts as positive.
JSNode* newInfinity(int32_t sign) { int32_t s = sign < 0 ? -1 : 1; return newNode(JSK_INFINITY, &s, 4); }

JSNode* newBoolean(unsigned char v) {
  int32_t word = v;   // one byte of 0 or 1, the rest zero
  return newNode(JSK_BOOLEAN, &word, 4);
}

JSNode* newReference(uint32_t handle) {
  // The length says 4 bytes, the handle alone, while the generation is written behind it into the
  // slack. Both words must be in place before countReference looks for the target. Handle 0 makes
  // a reference to nothing, which referencedNode reads as null.
  uint32_t words[2] = {handle, 0};
  if (handle) words[1] = handleGeneration(handle);
  JSNode* n = newNode(JSK_REFERENCE, words, 4);
  if (n) {
    std::memcpy(n->payload() + 4, &words[1], 4);   // the slot's generation
    countReference(n);
  }
  return n;
}

JSNode* newReferenceTo(const JSNode* target) { return newReference(target ? target->handle : 0); }

bool setNodeReference(JSNode* n, const JSNode* target) {
  constexpr size_t kReferenceBytes = 4;   // the handle; generation and mark sit in the slack
  // A node cannot become a reference to itself. The capacity test covers nodes made with a shorter
  // payload, which are turned into references in place.
  if (n == target || nodeCapacity(n) < kReferenceBytes) return false;
  if (n->kind == JSK_REFERENCE) releaseReference(n);
  uint32_t handle = target ? target->handle : 0;
  uint32_t words[2] = {handle, handle ? handleGeneration(handle) : 0};
  std::memset(n->payload(), 0, kReferenceBytes + kNodeSlack);
  std::memcpy(n->payload(), words, sizeof words);
  n->kind = JSK_REFERENCE;
  n->length = kReferenceBytes;
  countReference(n);
  return true;
}

JSNode* newFunction(uint32_t entry, JSImage* image) {
  // Layout read back by functionEntry, functionSerial and functionImage: the entry at byte 0, the
  // serial at 4, the image pointer from 8. The serial is a copy, so a function can be checked
  // against the loaded images without touching its own.
  unsigned char bytes[8 + sizeof(JSImage*)];
  uint32_t serial = image ? image->serial : 0;
  std::memcpy(bytes, &entry, 4);
  std::memcpy(bytes + 4, &serial, 4);
  std::memcpy(bytes + 8, &image, sizeof image);
  return newNode(JSK_FUNCTION, bytes, sizeof bytes);
}

JSNode* newString(const WChar* chars, size_t count) {
  if (count > kMaxStringUnits) return nullptr;
  return newNode(JSK_STRING, chars, uint32_t(count * 2));
}

JSNode* newString(const WChar* text) { return newString(text, text ? wlen(text) : 0); }

JSNode* newStringA(const char* chars, size_t length) {
  if (length > kMaxPayload / 2) return nullptr;
  JSNode* n = newNode(JSK_STRING, nullptr, uint32_t(length * 2));
  if (!n) return nullptr;
  WChar* units = reinterpret_cast<WChar*>(n->payload());
  for (size_t i = 0; i < length; i++) {
    unsigned char b = static_cast<unsigned char>(chars[i]);
    // Bytes are widened one by one and not decoded: a UTF-8 "é", bytes C3 A9, becomes two question
    // marks.
    units[i] = b > 0x80 ? u'?' : WChar(b);
  }
  return n;
}

JSNode* newText(const WChar* text) {
  size_t count = text ? wlen(text) : 0;
  if (count > kMaxPayload / 2) return nullptr;
  return newNode(JSK_TEXT, text, uint32_t(count * 2));
}

void detachNode(JSNode* node) {
  // The node keeps its handle and members, and the caller now has to free it or link it again.
  if (node) unlink(node);
}

void renameChild(JSNode* child, uint32_t hash) {
  JSNode* parent = child->parent;
  // An argument named by PARAM keeps a long frame's table: it only gains an entry.
  bool gainsName = parent && parent->childIndex && child->nameHash == 0 && hash != 0;
  // Any other rename leaves entries under the old hash, so the table is dropped. The register
  // table needs no change, since it goes by index and the index stays.
  if (parent && !gainsName) dropIndex(parent);
  child->nameHash = hash;
  if (gainsName && !indexNameChild(parent->childIndex, child)) dropIndex(parent);
}

// Frees the subtree without recursion: scripts can build deep member chains.
void freeNode(JSNode* node) {
  if (!node) return;
  unlink(node);
  JSNode* cur = node;
  for (;;) {
    while (cur->firstChild) cur = cur->firstChild;
    // Members are freed before their parent, always from the deepest first child. With members A
    // (holding X) and B, the order is X, A, B, node. The starting node has no way up, which ends
    // the loop.
    JSNode* up = cur == node ? nullptr : cur->parent;
    if (up) {
      // Only the first-child link is kept right here; the parent's count, last child and tables
      // may go stale because the parent is freed in the same walk.
      up->firstChild = cur->next;
      if (cur->next) cur->next->previous = nullptr;
    }
    if (cur->kind == JSK_REFERENCE) releaseReference(cur);
    handleRelease(cur);
    if (cur->childIndex) freeChildIndex(cur->childIndex);
    if (cur->registers) freeRegisterTable(cur->registers);
    poolFree(cur, cur->sizeClass);
    if (!up) return;
    cur = up;
  }
}

JSNode* copyNode(const JSNode* node) {
  if (node && !node->firstChild && node->kind != JSK_REFERENCE) {   // most copies: one node
    JSNode* copy = newNode(node->kind, node->payload(), node->length);
    if (!copy) return nullptr;
    if (node->length < kNodeSlack) std::memcpy(copy->payload(), node->payload(), kNodeSlack);
    // outerScope and prototypeOf test these flags before they look for the member, so a copy
    // without them would lose its chain. Other flags, such as JSF_FIXED, are not carried over.
    copy->flags = node->flags & (JSF_OUTER | JSF_PROTO);
    return copy;
  }
  JSNode* copy = copyDepth(node, 0);
  if (copy) copy->flags = node->flags & (JSF_OUTER | JSF_PROTO);   // their children were copied
  return copy;
}

JSNode* findByName(const JSNode* parent, uint32_t hash) {
  // Hash 0 marks a member without a name, so it must not match the first unnamed one.
  if (!parent || hash == 0) return nullptr;
  if (const JSChildIndex* index = indexOf(parent)) return indexFindName(index, hash);
  for (JSNode* c = parent->firstChild; c; c = c->next)
    if (c->nameHash == hash) return c;
  return nullptr;
}

JSNode* findByIndexInList(const JSNode* parent, int32_t index) {
  if (!parent || index == kIndexNone) return nullptr;
  int slot = registerSlot(index);
  if (slot >= 0 && parent->kind == JSK_SCOPE) {
    JSNode* p = const_cast<JSNode*>(parent);   // the table is a cache beside the list
    if (!p->registers) p->registers = buildRegisterTable(parent);
    // For a scope the table's answer is final, also when the slot is empty. The list is searched
    // only for other kinds, indices without a slot, or when no table could be built.
    if (p->registers) return p->registers->slots[slot];
  }
  if (const JSChildIndex* table = indexOf(parent)) return indexFindNumber(table, index);
  for (JSNode* c = parent->firstChild; c; c = c->next)
    if (c->index == index) return c;
  return nullptr;
}

namespace {
bool linkMember(JSNode* parent, int32_t index, uint32_t nameHash, JSNode* node, JSNode** replaced);
}

bool setMember(JSNode* parent, int32_t index, uint32_t nameHash, JSNode* node) {
  JSNode* old = nullptr;
  // On failure the node still belongs to the caller, who must free it; on success the parent owns
  // it and the member it replaced is freed at once.
  if (!linkMember(parent, index, nameHash, node, &old)) return false;
  freeNode(old);
  return true;
}

// Like replaceNode, but hands the old node back detached instead of freeing it, for callers that
// still hold pointers into it. The caller then owns it.
JSNode* replaceNodeKeep(JSNode* fresh, JSNode* old) {
  if (!old || !old->parent) return nullptr;
  if (old->nameHash == 0 && old->index == kIndexNone) return nullptr;
  JSNode* replaced = nullptr;
  if (!linkMember(old->parent, old->index, old->nameHash, fresh, &replaced)) return nullptr;
  return replaced;
}

namespace {
bool linkMember(JSNode* parent, int32_t index, uint32_t nameHash, JSNode* node, JSNode** replaced) {
  *replaced = nullptr;
  if (!parent || !node || node == parent) return false;
  // A node that is still linked somewhere must be detached first, or it would end up in two lists.
  // These tests come before any change, so a refusal leaves both sides as they were.
  if (node->parent || node->next || node->previous) return false;
  JSNode* old = nullptr;
  if (nameHash != 0) {
    old = findByName(parent, nameHash);
    if (old && (old->flags & JSF_FIXED)) return false;
  }
  // The name decides first and the index only when no name matched. With neither key nothing is
  // looked up and the node is appended, so unnamed arguments can repeat.
  if (!old && index != kIndexNone) old = findByIndex(parent, index);
  node->parent = parent;
  node->nameHash = nameHash;
  node->index = index;
  if (!old) {
    if (!parent->firstChild) {
      parent->firstChild = node;
    } else {
      parent->lastChild->next = node;
      node->previous = parent->lastChild;
    }
    parent->lastChild = node;
    parent->childCount++;
    if (parent->childIndex && !indexAppend(parent->childIndex, node)) dropIndex(parent);
    if (parent->registers) noteRegister(parent, node);
    return true;
  }
  if (parent->childIndex) {
    // Under the same two keys the table entry just points to the new node; with a changed key the
    // old entries would be wrong, so the table goes.
    if (old->nameHash == nameHash && old->index == index) indexReplace(parent->childIndex, old, node);
    else dropIndex(parent);
  }
  if (parent->registers) {
    int slot = registerSlot(index);
    if (old->index != index) dropRegisters(parent);
    else if (slot >= 0 && parent->registers->slots[slot] == old) parent->registers->slots[slot] = node;
  }
  if (parent->lastChild == old) parent->lastChild = node;
  handleSwap(old, node);
  // The new node takes over the old flags and loses its own, so a flag meant for the new value has
  // to be set after linking, as propertyMember does with JSF_LIVE. An appended node keeps the
  // flags it came with.
  node->flags = old->flags;
  node->previous = old->previous;
  node->next = old->next;
  if (old->previous) old->previous->next = node;
  else parent->firstChild = node;
  if (old->next) old->next->previous = node;
  // With its links cleared, the old node can be freed without unlink touching the list it left.
  // Its own members stay with it.
  old->next = old->previous = old->parent = nullptr;
  *replaced = old;
  return true;
}
}  // namespace

bool appendMember(JSNode* parent, JSNode* node) { return setMember(parent, kIndexNone, 0, node); }

// Without keys the node changes neither the name table nor the register table.
bool insertMemberBefore(JSNode* parent, JSNode* before, JSNode* node) {
  if (!parent || !node || !before || node == parent || before->parent != parent) return false;
  if (node->parent || node->next || node->previous) return false;
  node->parent = parent;
  node->nameHash = 0;
  node->index = kIndexNone;
  // The node always gets a successor, so the parent's lastChild stays as it is.
  node->next = before;
  node->previous = before->previous;
  if (before->previous) before->previous->next = node;
  else parent->firstChild = node;
  before->previous = node;
  parent->childCount++;
  return true;
}

bool replaceNode(JSNode* fresh, JSNode* old) {
  if (!old || !old->parent) return false;
  // A member without keys cannot be found again by setMember, which would append fresh and leave
  // old in place.
  if (old->nameHash == 0 && old->index == kIndexNone) return false;
  return setMember(old->parent, old->index, old->nameHash, fresh);
}

bool setIndexed(JSNode* parent, JSNode* node, int32_t index) {
  // Without an index nothing would be replaced, and each store would add another unnamed member.
  if (index == kIndexNone) return false;
  return setMember(parent, index, 0, node);
}

JSNode* nodeFromHandle(uint32_t handle) { return handleNode(handle); }

JSNode* referencedNode(const JSNode* reference) {
  if (!reference || reference->kind != JSK_REFERENCE) return nullptr;
  uint32_t handle = uint32_t(nodeInt(reference));
  uint32_t generation;
  std::memcpy(&generation, reference->payload() + 4, 4);
  // The generation guards against a reused slot: a reference made at generation 2 finds nothing
  // once the slot is at generation 3, instead of reaching an unrelated node.
  return handle ? handleNodeAt(handle, generation) : nullptr;
}

// A pin remembers a node without counting as a reference, so it does not keep the node alive. An
// empty pin results when the node has no handle or the handle table does not lead back to it.
JSPin pinNode(JSNode* node) {
  JSPin pin;
  if (!node || node->handle == 0) return pin;
  uint32_t generation = handleGeneration(node->handle);
  if (handleNodeAt(node->handle, generation) != node) return pin;
  pin.node = node;
  pin.handle = node->handle;
  pin.generation = generation;
  return pin;
}

JSNode* pinnedNode(const JSPin& pin) {
  if (!pin.node) return nullptr;
  // The stored address is only compared, never read, because the node may be gone. Null also
  // results when the handle now leads to a different node.
  return handleNodeAt(pin.handle, pin.generation) == pin.node ? pin.node : nullptr;
}

uint32_t handleCapacity() { return handleSlots(); }

uint32_t liveNodeCount() { return handleLive(); }
