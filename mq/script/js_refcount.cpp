// Counted references to shared objects and captured scopes. A count that drops to 0
// only queues the node: the instruction that dropped it may still hold pointers into
// it, so it is freed by collectUnreferenced afterwards, if it is still unreferenced.
#include <vector>
#include "mq/script/js_node.h"

namespace {

thread_local std::vector<JSPin> tUnreferenced;

// A reference made before its target was counted is not counted when it goes: the
// mark sits in the payload's slack, past the handle and generation words.
constexpr size_t kCountedMark = 8;

}  // namespace

constinit thread_local uint32_t tUnreferencedCount = 0;

void countReference(JSNode* reference) {
  JSNode* target = referencedNode(reference);
  if (!target || !(target->flags & JSF_COUNTED)) return;
  target->refCount++;
  reference->payload()[kCountedMark] = 1;
}

void releaseReference(JSNode* reference) {
  if (reference->payload()[kCountedMark] != 1) return;
  reference->payload()[kCountedMark] = 0;
  JSNode* target = referencedNode(reference);
  if (!target || !(target->flags & JSF_COUNTED) || target->refCount == 0) return;
  if (--target->refCount == 0 && (target->flags & JSF_HEAP)) {
    tUnreferenced.push_back(pinNode(target));
    tUnreferencedCount = uint32_t(tUnreferenced.size());
  }
}

void collectUnreferenced() {
  while (!tUnreferenced.empty()) {
    JSPin pin = tUnreferenced.back();
    tUnreferenced.pop_back();
    tUnreferencedCount = uint32_t(tUnreferenced.size());
    JSNode* node = pinnedNode(pin);
    // Freeing may queue more nodes; a node counted again meanwhile stays.
    if (node && node->refCount == 0 && (node->flags & JSF_HEAP)) freeNode(node);
  }
}
