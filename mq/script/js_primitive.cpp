/*
 * Converts objects to primitives by calling their script-defined valueOf and toString, with the
 * built-in conversion standing in for whichever of the two is not scripted. scriptText and
 * scriptNumber pass their hint to scriptPrimitive, then convert the primitive it gives, or the
 * value itself when it gives none. A null result therefore has two meanings, and the failed flag
 * must be read before it is used.
 */
#include "mq/script/js_primitive.h"

#include "common/crc32.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_invoke.h"
#include "mq/script/js_object.h"

namespace {

const uint32_t& valueOfHash() {
  static const uint32_t h = nameHash(u"valueOf");
  return h;
}
const uint32_t& toStringHash() {
  static const uint32_t h = nameHash(u"toString");
  return h;
}

// The script function an object has under hash, or null (none, or a native one).
JSNode* scriptMethod(JSVirtualMachine* vm, JSNode* object, uint32_t hash) {
  JSNode* m = findInherited(object, hash);
  if (!m) m = nativePrototypeMember(vm, object, hash);
  m = m ? deref(vm, m) : nullptr;
  // A member of that name that is not a script function counts as no method, so the built-in
  // conversion takes its turn.
  return m && m->kind == JSK_FUNCTION ? m : nullptr;
}

bool isPrimitive(const JSNode* n) { return n->kind != JSK_REFERENCE && !isObjectKind(n); }

// What the built-in method under hash gives: valueOf of a date or number object, the
// object's text for toString; null when it gives the object itself.
JSNode* builtinConversion(JSVirtualMachine* vm, JSNode* object, uint32_t hash) {
  if (hash == toStringHash()) {
    WStringPtr text(toText(object));
    return text ? newString(text.get()) : nullptr;
  }
  // Plain objects skip the look-up and give null, which sends the caller on to the next method.
  JSMember* m = object->kind == jsObjectKind() ? nullptr : findMember(methodClassOf(object), hash, JSM_METHOD);
  JSNode* result = nullptr;
  if (!m || !m->method || !m->method(vm, object, 0, nullptr, &result)) return nullptr;
  if (result && isPrimitive(result)) return result;
  freeNode(result);
  return nullptr;
}

}  // namespace

JSNode* scriptPrimitive(JSVirtualMachine* vm, JSNode* value, JSHint hint, bool* failed) {
  *failed = false;
  if (!vm || !value || value->kind < JSK_FIRST_CLASS || isNativeValue(value)) return nullptr;
  JSNode* valueOf = scriptMethod(vm, value, valueOfHash());
  JSNode* toString = scriptMethod(vm, value, toStringHash());
  // Null with failed still false: the caller applies its own conversion.
  if (!valueOf && !toString) return nullptr;
  // Dates prefer text by default, so a date + 1 joins strings, while other objects try valueOf
  // first.
  if (hint == JSH_DEFAULT) hint = value->kind == jsDateKind() ? JSH_STRING : JSH_NUMBER;
  const uint32_t order[2] = {hint == JSH_STRING ? toStringHash() : valueOfHash(),
                             hint == JSH_STRING ? valueOfHash() : toStringHash()};
  // With a number hint and only toString scripted, a plain object gets null from the built-in
  // valueOf, and then its toString is called.
  for (uint32_t hash : order) {
    JSNode* method = hash == valueOfHash() ? valueOf : toString;
    if (!method) {
      if (JSNode* r = builtinConversion(vm, value, hash)) return r;
      continue;
    }
    JSNode* r = nullptr;
    if (!invokeFunction(vm, method, value, 0, nullptr, &r)) {
      *failed = true;
      return nullptr;
    }
    if (isPrimitive(r)) return r;
    // An object result is dropped here and the other method gets its chance.
    freeNode(r);
  }
  noteErrorKind(vm, JSE_TYPE);
  *failed = true;
  return nullptr;
}

bool scriptText(JSVirtualMachine* vm, JSNode* value, WChar** out) {
  bool failed = false;
  JSNode* p = scriptPrimitive(vm, value, JSH_STRING, &failed);
  if (failed) return false;
  *out = toText(p ? p : value);
  freeNode(p);
  return true;
}

bool scriptNumber(JSVirtualMachine* vm, JSNode* value, double* out) {
  bool failed = false;
  JSNode* p = scriptPrimitive(vm, value, JSH_NUMBER, &failed);
  if (failed) return false;
  *out = toNumberValue(p ? p : value);
  freeNode(p);
  return true;
}
