// Reading members and elements without creating them, element keys, closures, and
// removing a member (delete).
#include <cmath>
#include "common/crc32.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

void report0(JSVirtualMachine* vm, int code) { vm->report(code, 0, nullptr, 0); }

uint32_t textHash(const WChar* s, size_t n) { return keyHash(s, n); }

// "0", or digits without a leading zero below 2^31: an array index.
bool indexText(const WChar* s, size_t n, int32_t* out) {
  // INT32_MAX has ten digits, so longer texts can't be indexes, and ten digits can't overflow the
  // 64-bit sum. "01" is refused and stays a name, distinct from "1".
  if (n == 0 || n > 10 || (n > 1 && s[0] == u'0')) return false;
  int64_t v = 0;
  for (size_t i = 0; i < n; i++) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
  }
  if (v > INT32_MAX) return false;
  *out = int32_t(v);
  return true;
}

// Fills k with either an index and the caller's zero hash, or kIndexNone and a name hash. A name
// hashing to 0 is refused, because a zero hash marks an index key.
bool textKey(const WChar* s, size_t n, JSElementKey* k) {
  if (indexText(s, n, &k->index)) return true;
  k->index = kIndexNone;
  k->hash = textHash(s, n);
  if (k->hash) rememberKeyText(k->hash, s, n);
  return k->hash != 0;
}

// Takes ownership of value: a failed store frees it here, so callers must not touch it afterwards.
// They may pass the result of an allocation unchecked, as null is reported as lack of memory.
bool storeRead(JSVirtualMachine* vm, int32_t a, JSNode* value) {
  if (!value) return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
  if (storeOperand(vm, a, value)) return true;
  freeNode(value);
  return report0(vm, JSVM_ERR_SET_FAILED), false;
}

// A character of a string read by index: "abc"[1] is "b".
JSNode* charAt(JSNode* text, const JSElementKey& k) {
  // A name or an index past the end reads as undefined and is not an error.
  if (k.hash || k.index < 0 || uint32_t(k.index) >= nodeTextUnits(text)) return newUndefined();
  return newString(nodeText(text) + k.index, 1);
}

// Both operands' values; an unresolved one is reported.
bool resolvePair(JSVirtualMachine* vm, JSInstruction* in, JSNode** a, JSNode** b) {
  *a = resolveOperand(vm, in->a, true);
  *b = resolveOperand(vm, in->b, true);
  if (*a && *b) return true;
  // If both operands are unresolved, a is the one reported.
  reportUnresolved(vm, *a ? in->b : in->a);
  return false;
}

// No element of parent has an index above member's.
bool isHighestElement(const JSNode* parent, const JSNode* member) {
  // Members with a name hash are passed over, as they have no part in the element order.
  for (const JSNode* c = parent->firstChild; c; c = c->next)
    if (c->nameHash == 0 && c->index > member->index) return false;
  return true;
}

}  // namespace

// Turns a script value into a key so that equal spellings meet: the integer 1 and the text "1"
// both give index 1. A negative integer goes through its text, and as indexText accepts digits
// only, it ends up as a name.
bool elementKey(JSNode* key, JSElementKey* k) {
  k->index = kIndexNone;
  k->hash = 0;
  if (key->kind == JSK_INTEGER && nodeInt(key) >= 0) {
    k->index = nodeInt(key);
    return true;
  }
  if (isTextKind(key)) return textKey(nodeText(key), nodeTextUnits(key), k);
  WStringPtr text(toText(key));
  if (!text) return false;
  return textKey(text.get(), wlen(text.get()), k);
}

JSNode* findElement(const JSNode* object, const JSElementKey& k) {
  return k.hash ? findByName(object, k.hash) : findByIndex(object, k.index);
}

bool execGetMember(JSVirtualMachine* vm, JSInstruction* in) {
  // Operand a is both the object read from and the place the result goes, so the object must be
  // done with before the store.
  JSNode* t = resolveOperand(vm, in->a, false);
  // A b of zero or less names nothing and gives hash 0, which is rejected below.
  uint32_t hash = in->b > 0 ? imageNameHash(vm->currentImage, uint32_t(in->b)) : 0;
  if (!t || hash == 0) return report0(vm, JSVM_ERR_INVALID_OPERAND), false;
  JSNode* object = deref(vm, t);
  if (!object || isNullOrUndefined(object)) {
    noteErrorKind(vm, JSE_TYPE);
    return reportUnresolved(vm, in->b), false;
  }
  JSNode* value = nullptr;
  // The order of the lookups decides which member wins: the object and its prototype chain come
  // first, then a function's prototype, computed properties, viewed globals and native members. A
  // script's own member thus hides a native one of the same name.
  JSNode* member = findInherited(object, hash);
  if (!member && object->kind == JSK_FUNCTION && hash == prototypeHash())
    member = functionPrototypeMember(vm, object);
  if (member) {
    JSNode* read = deref(vm, member);
    // Tried first because success finishes the instruction without a new value; otherwise the
    // value is shared and stored by storeRead.
    if (storeInPlace(vm, in->a, read)) return true;
    value = shareValue(vm, read);
  } else if (getProperty(vm, object, hash, &value)) {
  } else if (JSNode* g = viewedGlobalMember(object, hash)) {
    value = shareValue(vm, deref(vm, g));
  } else if (JSNode* m = inheritedNativeMember(vm, object, hash)) {
    value = shareValue(vm, deref(vm, m));
  } else {
    // A missing member reads as undefined; only a null or undefined object is an error.
    value = newUndefined();
  }
  return storeRead(vm, in->a, value);
}

bool execGetElement(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* key = resolveOperand(vm, in->b, true);
  JSNode* object = resolveOperand(vm, in->a, true);
  if (!key || !object || isNullOrUndefined(object)) {
    // The type error is noted only when both operands resolved, which means that the object itself
    // is null or undefined. An unresolved operand is reported without it.
    if (key && object) noteErrorKind(vm, JSE_TYPE);
    reportUnresolved(vm, key ? in->a : in->b);
    return false;
  }
  JSElementKey k;
  if (!elementKey(key, &k)) return report0(vm, JSVM_ERR_INVALID_KEY), false;
  JSNode* value = nullptr;
  // Names follow the prototype chain, while indexes go to findByIndex alone. The fallbacks below
  // likewise need a name hash, except for the characters of a string.
  JSNode* member = k.hash ? findInherited(object, k.hash) : findByIndex(object, k.index);
  if (member) {
    JSNode* read = deref(vm, member);
    if (storeInPlace(vm, in->a, read)) return true;
    value = shareValue(vm, read);
  } else if (isTextKind(object)) value = k.hash && getProperty(vm, object, k.hash, &value) ? value : charAt(object, k);
  else if (k.hash && getProperty(vm, object, k.hash, &value)) {}
  else if (JSNode* g = k.hash ? viewedGlobalMember(object, k.hash) : nullptr) value = shareValue(vm, deref(vm, g));
  else if (JSNode* m = k.hash ? inheritedNativeMember(vm, object, k.hash) : nullptr) value = shareValue(vm, deref(vm, m));
  else value = newUndefined();
  return storeRead(vm, in->a, value);
}

// A function value that keeps the scope it was made in: its calls see that scope's
// variables after the scope's own call has ended.
bool execClosure(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* proto = resolveOperand(vm, in->b, true);
  if (!proto || proto->kind != JSK_FUNCTION) {
    reportUnresolved(vm, in->b);
    return false;
  }
  // Each run makes a new function from the same entry and image, so closures made by separate
  // calls can hold different scopes.
  JSNode* fn = newFunction(functionEntry(proto), functionImage(proto));
  if (!fn) return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
  JSNode* scope = vm->currentScope;
  // Code made at global level needs no link to an outer scope.
  if (scope != vm->globalObject) {
    captureScope(scope);
    JSNode* outer = newReferenceTo(scope);
    // Until setIndexed succeeds, fn does not hold outer, so the failure path frees the two
    // separately.
    if (!outer || !setIndexed(fn, outer, kIndexOuter)) {
      freeNode(outer);
      freeNode(fn);
      return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
    }
    // Set only once the link is in place, so a flagged function has its outer scope.
    fn->flags |= JSF_OUTER;
  }
  return storeRead(vm, in->a, adoptObject(vm, fn));
}

// a instanceof b: b's prototype is on a's prototype chain.
bool execInstanceOf(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode *value, *fn;
  if (!resolvePair(vm, in, &value, &fn)) return false;
  bool found = false;
  if (nativeInstanceOf(vm, value, fn, &found)) return storeRead(vm, in->a, newBoolean(found ? 1 : 0));
  // A right operand that is not a function leaves proto null, so the loop is skipped and the
  // answer is false.
  JSNode* proto = fn->kind == JSK_FUNCTION ? functionPrototype(vm, fn) : nullptr;
  int hops = 0;
  // The walk starts at the value's prototype, not the value itself, so an object is no instance by
  // being that prototype. The hop limit ends a chain that loops.
  for (JSNode* p = prototypeOf(value); p && proto && !found && hops < kMaxPrototypeHops;
       p = prototypeOf(p), hops++)
    found = p == proto;
  return storeRead(vm, in->a, newBoolean(found ? 1 : 0));
}

// k in o: o or its prototype chain has a member k.
bool execIn(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode *key, *object;
  if (!resolvePair(vm, in, &key, &object)) return false;
  JSElementKey k;
  if (!elementKey(key, &k)) return report0(vm, JSVM_ERR_INVALID_KEY), false;
  bool found = k.hash ? findInherited(object, k.hash) != nullptr || hasProperty(object, k.hash) ||
                           nativePrototypeMember(vm, object, k.hash) != nullptr
                      : findByIndex(object, k.index) != nullptr;
  return storeRead(vm, in->a, newBoolean(found ? 1 : 0));
}

// delete o[k]: o's own member k goes (a prototype's stays); true whether it was there or
// not. An array's highest element becomes undefined instead, as the length is counted
// from the elements and must stay.
bool execDelete(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode *key, *object;
  if (!resolvePair(vm, in, &key, &object)) return false;
  if (isNullOrUndefined(object)) return reportUnresolved(vm, in->b), false;
  JSElementKey k;
  if (!elementKey(key, &k)) return report0(vm, JSVM_ERR_INVALID_KEY), false;
  // Values that are not objects have no member to remove, and delete still yields true for them.
  JSNode* member = isObjectKind(object) ? findElement(object, k) : nullptr;
  // With elements 0, 1 and 2, deleting 2 leaves an undefined in its place, so the length stays 3.
  // Deleting 0 may unlink the node, since element 2 still sets the length.
  if (member && !k.hash && isHighestElement(object, member)) {
    JSNode* hole = newUndefined();
    if (!hole || !replaceNode(hole, member)) return freeNode(hole), report0(vm, JSVM_ERR_SET_FAILED), false;
  } else if (member) {
    // Unlinked first so that lookups stop finding it at once; its release is left to deferFree.
    detachNode(member);
    deferFree(vm, member);
  }
  return storeRead(vm, in->a, newBoolean(1));
}
