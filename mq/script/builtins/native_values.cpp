// Global functions, class constructors and class methods as values. A value of the
// native kind records the name of what it calls; constructors carry a prototype
// object whose members every instance of the class sees, after its own.
#include <cstring>
#include "common/crc32.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

enum NativeForm : uint16_t { kGlobalFunction = 0, kConstructor = 1, kClassMethod = 2 };

struct NativePayload {
  uint32_t methodHash;
  uint16_t form;
  uint16_t ownerKind;   // the class of a class method, else 0
};

JSMember kNoMembers[] = {jsMethod(u"@native", nullptr)};

class JSNativeValue : public JSObject {
 public:
  JSNativeValue() : JSObject(kNoMembers, 0, u"@Native") {}
};

JSObject* nativeClass() {
  static JSNativeValue descriptor;
  return &descriptor;
}

uint32_t hashOf(const WChar* s) { return nameHash(s); }

const uint32_t& objectHash() {
  static const uint32_t h = hashOf(u"Object");
  return h;
}

JSNode* globalNode(JSVirtualMachine* vm) {
  static const uint16_t globalKind = classNamed(u"Global") ? classNamed(u"Global")->kind : 0;
  for (int i = 0; i < vm->extraScopeCount; i++)
    if (vm->extraScopes[i]->kind == globalKind) return vm->extraScopes[i];
  return nullptr;
}

bool readPayload(const JSNode* n, NativePayload* p) {
  if (!n || n->kind != nativeClass()->kind || n->length < sizeof *p) return false;
  std::memcpy(p, n->payload(), sizeof *p);
  return true;
}

JSNode* newNativeNode(uint32_t methodHash, NativeForm form, uint16_t ownerKind = 0) {
  NativePayload p{methodHash, uint16_t(form), ownerKind};
  return newNode(nativeClass()->kind, &p, sizeof p);
}

// The class constructed by the method hash: a named class with a constructor member.
JSObject* constructedClass(uint32_t hash) {
  JSObject* cls = classByHash(hash);
  if (!cls || cls->className[0] == u'@' || !findMember(cls, hash, JSM_METHOD)) return nullptr;
  return cls;
}

bool isGlobalFunction(uint32_t hash) {
  return findMember(classNamed(u"Global"), hash, JSM_METHOD) != nullptr;
}

// Number and Boolean are global functions here, yet scripts extend their prototypes
// (Number.prototype.toJSON), which number and boolean values then see.
uint32_t primitiveConstructorHash(uint16_t kind) {
  static const uint32_t number = hashOf(u"Number"), boolean = hashOf(u"Boolean");
  switch (kind) {
    case JSK_INTEGER:
    case JSK_NUMBER:
    case JSK_NAN:
    case JSK_INFINITY: return number;
    case JSK_BOOLEAN: return boolean;
    default: return 0;
  }
}

bool hasPrototypeObject(uint32_t hash) {
  return constructedClass(hash) || hash == primitiveConstructorHash(JSK_NUMBER) ||
         hash == primitiveConstructorHash(JSK_BOOLEAN);
}

bool addPrototype(JSVirtualMachine* vm, JSNode* native, uint32_t hash) {
  JSNode* proto = newPlainObject();
  JSNode* back = proto ? newReferenceTo(native) : nullptr;
  if (!back || !setMember(proto, kIndexNone, hashOf(u"constructor"), back)) {
    freeNode(back);
    freeNode(proto);
    return false;
  }
  if (!fillErrorPrototype(vm, proto, hash)) {
    freeNode(proto);
    return false;
  }
  JSNode* ref = adoptObject(vm, proto);
  if (ref && setMember(native, kIndexNone, prototypeHash(), ref)) return true;
  freeNode(ref);
  return false;
}

JSNode* followed(JSVirtualMachine* vm, JSNode* n) { return n ? deref(vm, n) : nullptr; }

JSNode* prototypeObject(JSVirtualMachine* vm, JSNode* native) {
  return native ? followed(vm, findByName(native, prototypeHash())) : nullptr;
}

// The values are kept on the Global object under keys no name lookup or store finds,
// so that a script's own parseInt or Error (a global variable) is found before them
// and assigning the name makes a global variable rather than changing the native.
uint32_t nativeKey(uint32_t hash) {
  uint32_t key = hash ^ kNativeKeySalt;
  return key ? key : 1;
}

// The constructor value already made for hash, or null (nothing is made here).
JSNode* existingNative(JSVirtualMachine* vm, JSNode* global, uint32_t hash) {
  JSNode* n = followed(vm, findByName(global, nativeKey(hash)));
  return isNativeValue(n) ? n : nullptr;
}

// The hash of the constructor of a kind's class, or 0. A kind keeps its class, so the
// answers are kept per kind: every method call of an object asks.
uint32_t constructorHashOf(uint16_t kind) {
  struct Known {
    bool known;
    uint32_t hash;
  };
  thread_local Known known[kMaxClassKinds] = {};   // per thread: sessions run side by side
  if (kind < JSK_FIRST_CLASS) return 0;
  size_t slot = size_t(kind - JSK_FIRST_CLASS);
  if (slot < kMaxClassKinds && known[slot].known) return known[slot].hash;
  JSObject* cls = classOfKind(kind);
  uint32_t h = cls ? hashOf(cls->className) : 0;
  if (h && !constructedClass(h)) h = 0;
  if (cls && slot < kMaxClassKinds) known[slot] = Known{true, h};
  return h;
}

JSNode* memberOfPrototype(JSVirtualMachine* vm, JSNode* global, uint32_t ctorHash, uint32_t hash) {
  JSNode* proto = prototypeObject(vm, existingNative(vm, global, ctorHash));
  return proto ? findByName(proto, hash) : nullptr;
}

// A method value of the class kept on its prototype, so later reads give the same one.
JSNode* methodValue(JSVirtualMachine* vm, uint32_t ctorHash, uint32_t hash) {
  JSNode* proto = prototypeObject(vm, nativeValue(vm, ctorHash));
  JSObject* owner = constructedClass(ctorHash);
  JSNode* method = proto && owner ? newNativeNode(hash, kClassMethod, owner->kind) : nullptr;
  if (!method) return nullptr;
  JSNode* ref = adoptObject(vm, method);
  if (ref && setMember(proto, kIndexNone, hash, ref)) return ref;
  freeNode(ref);
  return nullptr;
}

}  // namespace

void registerNativeValues() { nativeClass(); }

namespace {
thread_local bool tConstructing = true;   // host code calling a constructor constructs
}  // namespace

bool constructingCall() { return tConstructing; }
ConstructingCall::ConstructingCall(bool construct) : saved(tConstructing) { tConstructing = construct; }
ConstructingCall::~ConstructingCall() { tConstructing = saved; }

bool namesNative(uint32_t hash) { return constructedClass(hash) || isGlobalFunction(hash); }

bool isNativeValue(const JSNode* value) {
  return value && value->kind == nativeClass()->kind && value->length >= sizeof(NativePayload);
}

bool callNativeValue(JSVirtualMachine* vm, const JSNode* value, int argc, JSNode** argv, JSNode** result) {
  *result = nullptr;
  NativePayload p;
  if (!readPayload(value, &p)) return false;
  JSObject* cls = p.form == kClassMethod ? classOfKind(p.ownerKind)
                  : p.form == kConstructor ? constructedClass(p.methodHash)
                                           : classNamed(u"Global");
  JSMember* m = findMember(cls, p.methodHash, JSM_METHOD);
  if (!m || !m->method || !m->method(vm, nullptr, argc, argv, result) || !*result) {
    freeNode(*result);
    *result = nullptr;
    return false;
  }
  return true;
}

bool nativeCallTarget(const JSNode* value, uint32_t* hash, uint16_t* ownerKind) {
  NativePayload p;
  if (!readPayload(value, &p)) return false;
  *hash = p.methodHash;
  *ownerKind = p.form == kClassMethod ? p.ownerKind : 0;
  return true;
}

JSNode* nativeValue(JSVirtualMachine* vm, uint32_t hash) {
  JSNode* global = vm ? globalNode(vm) : nullptr;
  if (!global || hash == 0) return nullptr;
  if (JSNode* n = existingNative(vm, global, hash)) return n;
  bool constructs = constructedClass(hash) != nullptr;
  if (!constructs && !isGlobalFunction(hash)) return nullptr;
  JSNode* n = newNativeNode(hash, constructs ? kConstructor : kGlobalFunction);
  if (!n) return nullptr;
  n->flags = JSF_FIXED;
  if (!setMember(global, kIndexNone, nativeKey(hash), n)) {
    freeNode(n);
    return nullptr;
  }
  // The prototype refers back to the value, so it is made once the value has its place.
  if (hasPrototypeObject(hash) && !addPrototype(vm, n, hash)) return nullptr;
  return n;
}

// A dotted path from a native value, each step read as a member read reads it.
JSNode* nativeValueNamed(JSVirtualMachine* vm, const WChar* path, uint32_t hash) {
  if (!path) return nativeValue(vm, hash);
  size_t end = 0;
  while (path[end] && path[end] != u'.' && path[end] != u'[') end++;
  JSNode* node = nativeValue(vm, rawCrc32Wide(path, end, 0));
  for (size_t start = end; node && path[start] == u'.'; start = end) {
    end = start + 1;
    while (path[end] && path[end] != u'.' && path[end] != u'[') end++;
    uint32_t step = rawCrc32Wide(path + start + 1, end - start - 1, 0);
    JSNode* object = deref(vm, node);
    node = object ? findInherited(object, step) : nullptr;
    if (!node && object) node = inheritedNativeMember(vm, object, step);
  }
  return node && !path[end] ? node : nullptr;
}

JSNode* nativePrototypeMember(JSVirtualMachine* vm, const JSNode* object, uint32_t hash) {
  JSNode* global = vm && object ? globalNode(vm) : nullptr;
  if (!global || !global->firstChild || object->kind == JSK_UNDEFINED) return nullptr;
  if (uint32_t ctor = constructorHashOf(object->kind); ctor && ctor != objectHash())
    if (JSNode* m = memberOfPrototype(vm, global, ctor, hash)) return m;
  if (uint32_t ctor = primitiveConstructorHash(object->kind))
    if (JSNode* m = memberOfPrototype(vm, global, ctor, hash)) return m;
  JSNode* m = memberOfPrototype(vm, global, objectHash(), hash);
  // Object.prototype's own native methods give way to the class's (an error's toString).
  NativePayload p;
  if (readPayload(followed(vm, m), &p) && p.form == kClassMethod &&
      findMember(methodClassOf(object), hash, JSM_METHOD))
    return nullptr;
  return m;
}

// The constructor hash of the class whose prototype object is, or 0.
uint32_t prototypeClassHash(JSVirtualMachine* vm, const JSNode* object) {
  JSNode* back = followed(vm, findByName(object, hashOf(u"constructor")));
  NativePayload p;
  return readPayload(back, &p) && p.form == kConstructor ? p.methodHash : 0;
}

namespace {

// Math and the global String hold functions that need no "this" (Math.floor,
// String.fromCharCode), so reading one gives a value that can be called on its own.
bool isFunctionHolder(const JSNode* object) {
  static const uint16_t math = jsMathKind();
  static const JSObject* string = classNamed(kStringConstructorClass);
  return object->kind == math || (string && object->kind == string->kind);
}

// The method value kept on the holder itself, so that every read gives the same one.
JSNode* holderMethodValue(JSVirtualMachine* vm, const JSNode* object, uint32_t hash) {
  if (!findMember(classOfKind(object->kind), hash, JSM_METHOD)) return nullptr;
  JSNode* method = newNativeNode(hash, kClassMethod, object->kind);
  if (!method) return nullptr;
  JSNode* ref = adoptObject(vm, method);
  if (ref && setMember(const_cast<JSNode*>(object), kIndexNone, hash, ref)) return ref;
  freeNode(ref);
  return nullptr;
}

}  // namespace

JSNode* ownNativeMember(JSVirtualMachine* vm, const JSNode* object, uint32_t hash) {
  if (!vm || !object || object->kind < JSK_FIRST_CLASS || hash == prototypeHash()) return nullptr;
  if (isFunctionHolder(object)) return holderMethodValue(vm, object, hash);
  uint32_t ctor = prototypeClassHash(vm, object);
  if (!ctor || !findMember(constructedClass(ctor), hash, JSM_METHOD)) return nullptr;
  JSNode* m = methodValue(vm, ctor, hash);
  return m && m->parent == object ? m : nullptr;
}

int nativePrototypesOf(JSVirtualMachine* vm, const JSNode* object, JSNode** out) {
  JSNode* global = vm && object ? globalNode(vm) : nullptr;
  if (!global || !global->firstChild) return 0;
  int n = 0;
  uint32_t ctor = constructorHashOf(object->kind);
  if (ctor && ctor != objectHash())
    if (JSNode* proto = prototypeObject(vm, existingNative(vm, global, ctor))) out[n++] = proto;
  if (JSNode* proto = prototypeObject(vm, existingNative(vm, global, objectHash()))) out[n++] = proto;
  return n;
}

JSNode* inheritedNativeMember(JSVirtualMachine* vm, const JSNode* object, uint32_t hash) {
  if (JSNode* m = nativePrototypeMember(vm, object, hash)) return m;
  if (!vm || !object || object->kind < JSK_FIRST_CLASS || hash == prototypeHash()) return nullptr;
  if (isFunctionHolder(object))
    if (JSNode* m = holderMethodValue(vm, object, hash)) return m;
  uint32_t ctor = constructorHashOf(object->kind);
  if (isNativeValue(object)) ctor = 0;
  // An instance's constructor is its class's, made now if no script has named it yet.
  if (hash == hashOf(u"constructor")) {
    JSNode* proto = prototypeObject(vm, nativeValue(vm, ctor ? ctor : objectHash()));
    return proto ? findByName(proto, hash) : nullptr;
  }
  // A class prototype (Array.prototype) gives its class's methods.
  if (uint32_t own = prototypeClassHash(vm, object)) ctor = own;
  if (ctor && findMember(constructedClass(ctor), hash, JSM_METHOD)) return methodValue(vm, ctor, hash);
  if (findMember(classNamed(u"Object"), hash, JSM_METHOD) && hash != objectHash())
    return methodValue(vm, objectHash(), hash);
  return nullptr;
}

bool nativeInstanceOf(JSVirtualMachine* vm, const JSNode* value, JSNode* native, bool* result) {
  NativePayload p;
  if (!readPayload(native, &p) || p.form != kConstructor) return false;
  *result = false;
  if (!value || value->kind < JSK_FIRST_CLASS) {
    *result = value && value->kind == JSK_FUNCTION && p.methodHash == objectHash();
    return true;
  }
  if (p.methodHash == objectHash() || constructorHashOf(value->kind) == p.methodHash) {
    *result = true;
    return true;
  }
  JSNode* proto = prototypeObject(vm, native);
  int hops = 0;
  for (const JSNode* o = prototypeOf(value); o && proto && hops < kMaxPrototypeHops;
       o = prototypeOf(o), hops++) {
    if (o == proto || constructorHashOf(o->kind) == p.methodHash) {
      *result = true;
      break;
    }
  }
  return true;
}
