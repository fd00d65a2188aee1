// Moving objects into the heap on their first share, and captured frames.
#include "mq/script/js_share.h"

#include <cstring>
#include "common/crc32.h"
#include "mq/script/js_frame_pool.h"
#include "mq/script/js_handles.h"
#include "mq/script/js_object.h"

namespace {

void markHeap(JSNode* n) {
  n->flags |= JSF_COUNTED | JSF_HEAP;
}

// The object leaves its place to a reference that points at it in the heap. The
// reference takes over the object's handle, so older references reach it through it.
bool promote(JSVirtualMachine* vm, JSNode* object) {
  if (!vm->heap || (object->nameHash == 0 && object->index == kIndexNone)) return false;
  JSNode* stub = newReference(0);
  if (!stub) return false;
  JSNode* old = replaceNodeKeep(stub, object);
  if (!old) {
    freeNode(stub);
    return false;
  }
  stub->flags = 0;
  markHeap(object);
  appendMember(vm->heap, object);   // cannot fail for a detached node
  uint32_t words[2] = {object->handle, handleGeneration(object->handle)};
  std::memcpy(stub->payload(), words, 8);
  countReference(stub);
  return true;
}

// Only objects in a call frame (results and temporaries) or in the heap move. Any
// other (host objects, linked functions, the globals' own) stays where it is: the
// host may look it up there, and it lives as long as its owner does.
bool ownedByScript(JSVirtualMachine* vm, const JSNode* n) {
  for (; n->parent; n = n->parent)
    if (n->parent->index == kIndexFrame && n->parent->parent) return true;
  return n == vm->heap;
}

}  // namespace

bool isSharedKind(const JSNode* n) { return n->kind == JSK_FUNCTION || n->kind >= JSK_FIRST_CLASS; }

JSNode* shareValue(JSVirtualMachine* vm, JSNode* value) {
  if (value->kind == JSK_SCOPE) return newReferenceTo(value);   // the global object, a frame
  if (!isSharedKind(value)) return copyNode(value);
  if (value->flags & (JSF_FIXED | JSF_HEAP)) return newReferenceTo(value);
  if (!value->parent) return copyNode(value);   // a detached value belongs to the host
  if (!ownedByScript(vm, value)) return newReferenceTo(value);
  if (!promote(vm, value)) return copyNode(value);
  return newReferenceTo(value);
}

JSNode* adoptObject(JSVirtualMachine* vm, JSNode* object) {
  if (!vm->heap || !appendMember(vm->heap, object)) {
    freeNode(object);
    return nullptr;
  }
  markHeap(object);
  return newReferenceTo(object);
}

uint32_t prototypeHash() {
  static const uint32_t hash = nameHash(u"prototype");
  return hash;
}

JSNode* functionPrototypeMember(JSVirtualMachine* vm, JSNode* fn) {
  if (JSNode* m = findByName(fn, prototypeHash())) return m;
  static const uint32_t constructorHash = nameHash(u"constructor");
  JSNode* proto = newFromName(u"Object", 0);
  JSNode* back = proto ? newReferenceTo(fn) : nullptr;
  if (!back || !setMember(proto, kIndexNone, constructorHash, back)) {
    freeNode(back);
    freeNode(proto);
    return nullptr;
  }
  JSNode* ref = adoptObject(vm, proto);
  if (ref && setMember(fn, kIndexNone, prototypeHash(), ref)) return ref;
  freeNode(ref);
  return nullptr;
}

JSNode* functionPrototype(JSVirtualMachine* vm, JSNode* fn) {
  return deref(vm, functionPrototypeMember(vm, fn));
}

void captureScope(JSNode* scope) { scope->flags |= JSF_COUNTED; }

void endFrame(JSVirtualMachine* vm, JSNode* frame) {
  if (frame == vm->globalObject) return;
  if (frame->refCount == 0 || !vm->heap) {
    if (!poolFrame(vm, frame)) freeNode(frame);
    return;
  }
  detachNode(frame);
  if (!appendMember(vm->heap, frame)) {
    freeNode(frame);
    return;
  }
  frame->flags |= JSF_HEAP;
}
