// The machine's pool of ended call frames.
#include "mq/script/js_frame_pool.h"

#include "mq/script/js_handles.h"
#include "mq/script/js_register_table.h"

namespace {

constexpr uint16_t kSharedMarks = JSF_FIXED | JSF_LIVE | JSF_COUNTED | JSF_HEAP;
constexpr size_t kKeptRegisterBytes = 16;   // a register that grew for a string is freed

// A plain value in one of the first registers (the ones the frame's table finds).
bool isKeptRegister(JSNode* c) {
  if (c->nameHash != 0 || c->firstChild || (c->flags & kSharedMarks)) return false;
  int slot = registerSlot(c->index);
  if (slot < 0 || slot >= int(kRegisterSlots)) return false;
  if (c->kind == JSK_STRING) return nodeCapacity(c) <= kKeptRegisterBytes;
  return c->kind <= JSK_NUMBER || c->kind == JSK_REFERENCE;
}

// A number, boolean or undefined argument or variable nothing can still reach.
bool isSpareCandidate(JSNode* c) {
  if (c->firstChild || (c->flags & kSharedMarks) || c->refCount != 0) return false;
  if (c->kind == JSK_STRING || c->kind > JSK_NUMBER) return false;
  size_t capacity = nodeCapacity(c);
  return capacity >= kNodeSlack && capacity <= kKeptRegisterBytes;
}

// Detached, without name or index, undefined, and out of reach of old references.
bool keepSpare(JSVirtualMachine* vm, JSNode* c) {
  if (vm->spareNodeCount >= kSpareNodeCount || !isSpareCandidate(c)) return false;
  detachNode(c);
  c->flags = 0;
  c->nameHash = 0;
  c->index = kIndexNone;
  setNodeEmpty(c, JSK_UNDEFINED);
  handleRenew(c);
  vm->spareNodes[vm->spareNodeCount++] = c;
  return true;
}

// Everything but the first registers goes; those become undefined (references to
// registers never leave their frame). The frame's handle moves to a new generation,
// so a reference still naming the ended call finds nothing.
void emptyFrame(JSVirtualMachine* vm, JSNode* frame) {
  for (JSNode* c = frame->firstChild; c;) {
    JSNode* next = c->next;
    if (isKeptRegister(c)) setNodeEmpty(c, JSK_UNDEFINED);
    else if (!keepSpare(vm, c)) freeNode(c);
    c = next;
  }
  frame->flags = 0;
  handleRenew(frame);
}

}  // namespace

JSNode* takePooledFrame(JSVirtualMachine* vm) {
  return vm->pooledFrameCount > 0 ? vm->pooledFrames[--vm->pooledFrameCount] : nullptr;
}

bool poolFrame(JSVirtualMachine* vm, JSNode* frame) {
  if (vm->pooledFrameCount >= kFramePoolSize) return false;
  if (frame->kind != JSK_SCOPE || frame->refCount != 0 || (frame->flags & kSharedMarks)) return false;
  detachNode(frame);
  emptyFrame(vm, frame);
  vm->pooledFrames[vm->pooledFrameCount++] = frame;
  return true;
}

JSNode* takeSpareNode(JSVirtualMachine* vm) {
  return vm->spareNodeCount > 0 ? vm->spareNodes[--vm->spareNodeCount] : nullptr;
}

void freePooledFrames(JSVirtualMachine* vm) {
  while (vm->pooledFrameCount > 0) freeNode(vm->pooledFrames[--vm->pooledFrameCount]);
  while (vm->spareNodeCount > 0) freeNode(vm->spareNodes[--vm->spareNodeCount]);
}
