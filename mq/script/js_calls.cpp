// Frames, calls, with-objects and the reference instructions.
#include "common/crc32.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_frame_pool.h"
#include "mq/script/js_object.h"
#include "mq/script/js_path.h"
#include "mq/script/js_share.h"

namespace {

const WChar kThisName[] = u"this";
const WChar kObjectClass[] = u"Object";

uint32_t thisHash() {
  static const uint32_t hash = nameHash(kThisName);
  return hash;
}

void report0(JSVirtualMachine* vm, int code) { vm->report(code, 0, nullptr, 0); }

bool imageLoaded(JSVirtualMachine* vm, const JSNode* fn) {
  JSImage* image = functionImage(fn);
  for (JSImage* i = vm->imageList; i; i = i->next)
    if (i == image) return i->serial == functionSerial(fn);
  return false;
}

// "this" of a call: a reference to the object, else to the with-object, else to the
// global object.
bool storeThis(JSVirtualMachine* vm, JSNode* frame, JSNode* object, JSNode* with) {
  JSNode* self = newReferenceTo(object ? object : with ? with : vm->globalObject);
  if (self && setMember(frame, kIndexNone, thisHash(), self)) return true;
  freeNode(self);
  report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
  return false;
}

JSNode* findIn(JSNode* scope, const WChar* name, uint32_t hash, bool simple) {
  if (simple) return findByName(scope, hash);
  JSPathResult r;
  return lookupPath(scope, name, &r) ? r.node : nullptr;
}

// A single name is found by its hash alone, as the path walk would find it.
JSNode* findCallee(JSVirtualMachine* vm, JSNode* object, JSNode* scope, const WChar* name,
                   uint32_t hash, bool simple) {
  JSNode* callee = nullptr;
  if (object) {
    callee = findInherited(object, hash);
    if (!callee && object->kind == JSK_STRING) callee = stringPrototypeMember(vm, hash);
    if (!callee) callee = viewedGlobalMember(object, hash);
    if (!callee) callee = nativePrototypeMember(vm, object, hash);
  } else {
    // The frame, the scopes it continues in, then the globals.
    for (JSNode* s = scope; s && !callee; s = outerScope(s)) callee = findIn(s, name, hash, simple);
    if (!callee) callee = findIn(vm->globalObject, name, hash, simple);
  }
  return callee ? deref(vm, callee) : nullptr;
}

// Native search: with-object, object, then the extra scopes; a missing self is a
// constructor call of the class named by the method.
bool callNative(JSVirtualMachine* vm, JSPin with, JSPin object, bool hasWith, bool hasObject,
                uint32_t hash, JSNode* frame) {
  JSNode* w = hasWith ? pinnedNode(with) : nullptr;
  if ((!hasWith || w) && callMethod(vm, w, hash, frame)) return true;
  JSNode* p = hasObject ? pinnedNode(object) : nullptr;
  if ((!hasObject || p) && callMethod(vm, p, hash, frame)) return true;
  for (int i = 0; i < vm->extraScopeCount; i++)
    if (callMethod(vm, vm->extraScopes[i], hash, frame)) return true;
  return false;
}

// A closure's call sees the scope the closure was made in.
bool storeOuter(JSVirtualMachine* vm, JSNode* frame, JSNode* callee) {
  JSNode* outer = outerScope(callee);
  if (!outer) return true;
  JSNode* ref = newReferenceTo(outer);
  if (ref && setIndexed(frame, ref, kIndexOuter)) {
    frame->flags |= JSF_OUTER;
    return true;
  }
  freeNode(ref);
  report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
  return false;
}

bool isRegisterChild(const JSNode* c) { return c->nameHash == 0 && c->index < kIndexProto; }

// A reused frame starts with its kept registers: arguments go in front of them, so the
// parameters they become are found first by name.
JSNode* registersAfterArguments(JSNode* frame) {
  if (!frame->lastChild || !isRegisterChild(frame->lastChild)) return nullptr;
  JSNode* c = frame->firstChild;
  while (c && c->nameHash == 0 && c->index == kIndexNone) c = c->next;
  return c && isRegisterChild(c) ? c : nullptr;
}

bool storeReference(JSVirtualMachine* vm, int32_t a, JSNode* target, int failCode) {
  if (JSNode* dest = rewritableTarget(vm, a))
    if (setNodeReference(dest, target)) return true;
  JSNode* ref = newReferenceTo(target);
  if (ref && storeOperand(vm, a, ref)) return true;
  freeNode(ref);
  report0(vm, ref ? failCode : JSVM_ERR_SHORT_OF_MEMORY);
  return false;
}


}  // namespace

void reportUnresolved(JSVirtualMachine* vm, int32_t operand) {
  noteErrorKind(vm, JSE_REFERENCE);
  if (operand >= 0 && !imageNameValid(vm->currentImage, uint32_t(operand))) {
    vm->report(JSVM_ERR_INVALID_INDEX, 1, nullptr, operand);
    return;
  }
  const WChar* text = operand > 0 ? imageNameText(vm->currentImage, uint32_t(operand)) : nullptr;
  vm->report(JSVM_ERR_NOT_INITIALIZED, 1, text, operand);
}

void passReturn(JSVirtualMachine* vm, JSNode* callerScope, JSNode* frame) {
  JSNode* value = findByIndex(frame, kReturnRegister);
  JSNode* target = value ? deref(vm, value) : nullptr;
  if (target && target == value && isSmallValue(value)) {   // a number or the like
    JSNode* dest = findByIndex(callerScope, kReturnRegister);
    if (dest && isRewritable(dest)) return copySmallValue(dest, value);
  }
  JSNode* copy = !target ? nullptr : isSharedKind(target) ? shareValue(vm, target) : copyNode(value);
  if (!copy) copy = newUndefined();
  if (copy && !setIndexed(callerScope, copy, kReturnRegister)) freeNode(copy);
}

bool execFrame(JSVirtualMachine* vm, JSInstruction*) {
  JSNode* frame = takePooledFrame(vm);
  if (!frame) frame = newNode(JSK_SCOPE, nullptr, 0);
  JSNode* scope = innermostScope(vm);
  if (frame && setIndexed(scope, frame, kIndexFrame)) {
    frame->flags = 0;   // a replaced frame's marks are not this one's
    if (!frame->registers) frame->registers = buildRegisterTable(frame);   // no walk later
    scope->flags |= JSF_FRAMED;
    return true;
  }
  freeNode(frame);
  return false;
}

bool execEndWith(JSVirtualMachine* vm, JSInstruction*) {
  JSNode* old = vm->withObject;
  if (!old) return false;
  JSNode* parent = old->parent;
  vm->withObject = parent && parent->kind == JSK_REFERENCE ? parent : nullptr;
  freeNode(old);
  return true;
}

bool execArg(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a;
  JSNode* value = resolveOperand(vm, a, true);
  if (!value) {
    reportUnresolved(vm, a);
    return false;
  }
  // A number or the like goes into a node an ended call left behind.
  JSNode* arg = isSmallValue(value) ? takeSpareNode(vm) : nullptr;
  if (arg) copySmallValue(arg, value);
  else arg = isSharedKind(value) || value->kind == JSK_SCOPE ? shareValue(vm, value)
             : value->kind > JSK_SCOPE ? newReferenceTo(value) : copyNode(value);
  if (!arg) {
    report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
    return false;
  }
  JSNode* scope = innermostScope(vm);
  JSNode* registers = registersAfterArguments(scope);
  if (registers ? insertMemberBefore(scope, registers, arg) : appendMember(scope, arg)) return true;
  report0(vm, scope == vm->globalObject ? JSVM_ERR_RUNNING_AT_GLOBAL : JSVM_ERR_SET_FAILED);
  freeNode(arg);
  return false;
}

bool execDeclare(JSVirtualMachine* vm, JSInstruction* in) {
  if (in->a < 0) return report0(vm, JSVM_ERR_INVALID_OPERAND), false;
  JSNode* u = newUndefined();
  if (u && setIndexed(vm->currentScope, u, in->a)) return true;
  freeNode(u);
  return report0(vm, JSVM_ERR_SET_FAILED), false;
}

bool execParam(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a;
  uint32_t hash = imageNameHash(vm->currentImage, uint32_t(a));
  if (a <= 0 || hash == 0) {
    vm->report(JSVM_ERR_INVALID_INDEX, 1, nullptr, a);
    return false;
  }
  for (JSNode* c = vm->currentScope->firstChild; c; c = c->next) {
    if (c->nameHash == 0 && c->index == kIndexNone) {
      renameChild(c, hash);
      return true;
    }
  }
  // The caller passed fewer arguments than there are names: the rest are undefined.
  JSNode* u = newUndefined();
  if (u && setMember(vm->currentScope, kIndexNone, hash, u)) return true;
  freeNode(u);
  return report0(vm, JSVM_ERR_SET_FAILED), false;
}

bool execWith(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a;
  JSNode* object = resolveOperand(vm, a, true);
  if (!object) return true;
  JSNode* ref = newReferenceTo(object);
  JSNode* parent = vm->withObject ? vm->withObject : vm->currentScope;
  if (ref && setIndexed(parent, ref, kIndexWith)) {
    vm->withObject = ref;
    return true;
  }
  freeNode(ref);
  report0(vm, JSVM_ERR_SET_FAILED);
  return false;
}

bool execCallAddr(JSVirtualMachine* vm, JSInstruction* in) {
  uint32_t target = uint32_t(in->a);
  if (target >= vm->currentImage->codeSize) {
    vm->report(JSVM_ERR_OUT_OF_ADDRESS, 1, nullptr, target);
    return false;
  }
  JSNode* caller = vm->currentScope;
  uint32_t savedPc = vm->pc;
  JSNode* frame = innermostScope(vm);
  if (frame == caller || !frame->parent) {
    report0(vm, JSVM_ERR_STACK_NOT_PREPARED);
    return false;
  }
  if (!storeThis(vm, frame, nullptr, nullptr)) return false;
  vm->currentScope = frame;
  vm->pc = target;
  vm->enteredFunction = JSPin{};   // code reached by address is no function value
  bool ok = interpret(vm);
  if (ok) passReturn(vm, caller, frame);
  endFrame(vm, frame);
  vm->currentScope = caller;
  vm->pc = savedPc;
  return ok;
}

// The reference names the variable itself, not an object it refers to, so that a
// STORE through it changes the variable; MEMBER and ELEMENT follow to the object.
bool execRef(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a, b = in->b;
  JSNode* value = resolveOperand(vm, b, false);
  if (!value) {
    JSNode* u = newUndefined();
    if (!u || !storeOperand(vm, b, u)) {
      freeNode(u);
      report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
      return false;
    }
    value = resolveOperand(vm, b, false);
    if (!value) {
      report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
      return false;
    }
  }
  return storeReference(vm, a, value, JSVM_ERR_SHORT_OF_MEMORY);
}

bool execMember(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a, b = in->b;
  JSNode* t = resolveOperand(vm, a, false);
  uint32_t hash = b > 0 ? imageNameHash(vm->currentImage, uint32_t(b)) : 0;
  if (!t || hash == 0) {
    report0(vm, JSVM_ERR_INVALID_OPERAND);
    return false;
  }
  bool isReference = t->kind == JSK_REFERENCE;
  JSNode* object = deref(vm, t);
  if (!isReference) t = object;
  // A member of undefined or null is an error (catchable), not a member made under it.
  if ((isReference && object->kind == JSK_UNDEFINED) || object->kind == JSK_NULL) {
    noteErrorKind(vm, JSE_TYPE);
    return reportUnresolved(vm, in->b), false;
  }
  // A window's own members are its class's; every other name is the global object's.
  if (JSNode* global = viewedGlobal(object); global && !findByName(object, hash) &&
                                             !hasProperty(object, hash) &&
                                             !findMember(methodClassOf(object), hash, JSM_METHOD))
    object = global;
  JSNode* member = findByName(object, hash);
  if (!member && object->kind == JSK_FUNCTION && hash == prototypeHash()) member = functionPrototypeMember(vm, object);
  if (!member) member = ownNativeMember(vm, object, hash);
  if (isReference) {
    if (!member) {
      // The new own member starts as the inherited value, so that reading it before
      // the store (o.n += 1, o.x = o.x.f()) still sees what the prototype holds.
      JSNode* inherited = findInherited(object, hash);
      member = inherited ? shareValue(vm, deref(vm, inherited)) : newUndefined();
      if (!member) return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
      if (!setMember(object, kIndexNone, hash, member)) {
        freeNode(member);
        return report0(vm, JSVM_ERR_SET_FAILED), false;
      }
      if (hasProperty(object, hash)) member->flags |= JSF_LIVE;
    }
    return storeReference(vm, a, member, JSVM_ERR_SET_FAILED);
  }
  JSNode* value = nullptr;
  if (member) value = shareValue(vm, deref(vm, member));
  else if (!getProperty(vm, object, hash, &value)) {
    // A missing member of a plain value turns it into undefined where it stands.
    if (t->kind != JSK_REFERENCE && isRewritable(t)) return setNodeEmpty(t, JSK_UNDEFINED), true;
    value = newUndefined();
  }
  if (!value) return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
  JSNode* old = replaceNodeKeep(value, t);
  if (!old) {
    freeNode(value);
    return report0(vm, JSVM_ERR_SET_FAILED), false;
  }
  deferFree(vm, old);
  return true;
}

bool execElement(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a, b = in->b;
  JSNode* key = resolveOperand(vm, b, true);
  if (!key) {
    reportUnresolved(vm, b);
    return false;
  }
  JSElementKey k;
  if (!elementKey(key, &k)) return report0(vm, JSVM_ERR_INVALID_KEY), false;
  JSNode* object = resolveOperand(vm, a, true);
  if (!object || isNullOrUndefined(object)) {
    if (object) noteErrorKind(vm, JSE_TYPE);
    reportUnresolved(vm, a);
    return false;
  }
  JSNode* member = findElement(object, k);
  if (!member) {
    member = newUndefined();
    if (!member) return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
    if (!setMember(object, k.hash ? kIndexNone : k.index, k.hash, member)) {
      freeNode(member);
      return report0(vm, JSVM_ERR_SET_FAILED), false;
    }
  }
  return storeReference(vm, a, member, JSVM_ERR_SHORT_OF_MEMORY);
}

// "this" of new F(): a fresh object whose prototype is F.prototype.
bool storeNewThis(JSVirtualMachine* vm, JSNode* frame, JSNode* callee) {
  JSNode* object = newFromName(kObjectClass, 0);
  JSNode* proto = functionPrototype(vm, callee);
  JSNode* link = object && proto ? newReferenceTo(proto) : nullptr;
  if (!link || !setIndexed(object, link, kIndexProto)) {
    freeNode(link);
    freeNode(object);
    report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
    return false;
  }
  object->flags |= JSF_PROTO;
  JSNode* self = adoptObject(vm, object);
  if (self && setMember(frame, kIndexNone, thisHash(), self)) return true;
  freeNode(self);
  report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
  return false;
}

// new F() gives what F returned when that is an object, else the new object.
bool constructedResult(JSVirtualMachine* vm, JSNode* frame) {
  JSNode* result = findByIndex(frame, kReturnRegister);
  JSNode* value = result ? deref(vm, result) : nullptr;
  if (value && isSharedKind(value)) return true;
  JSNode* self = findByName(frame, thisHash());
  JSNode* copy = self ? copyNode(self) : nullptr;
  if (copy && setIndexed(frame, copy, kReturnRegister)) return true;
  freeNode(copy);
  report0(vm, JSVM_ERR_SHORT_OF_MEMORY);
  return false;
}

JSNode* firstArgument(JSNode* frame) {
  for (JSNode* c = frame->firstChild; c; c = c->next)
    if (c->nameHash == 0 && c->index == kIndexNone) return c;
  return nullptr;
}

// f.call(self, a, b) and f.apply(self, [a, b]): the first argument leaves the list
// (it stays in the frame under a name no script can spell) and becomes "this".
bool callOrApply(JSVirtualMachine* vm, JSNode* frame, uint32_t hash, JSNode** self) {
  static const uint32_t callHash = nameHash(u"call"), applyHash = nameHash(u"apply");
  static const uint32_t keptHash = nameHash(u"@self"), listHash = nameHash(u"@list");
  if (hash != callHash && hash != applyHash) return false;
  JSNode* first = firstArgument(frame);
  JSNode* target = first ? deref(vm, first) : nullptr;
  if (first) renameChild(first, keptHash);
  *self = target && !isNullOrUndefined(target) ? target : vm->globalObject;
  if (hash == applyHash) {
    JSNode* list = firstArgument(frame);
    JSNode* array = list ? deref(vm, list) : nullptr;
    if (list) renameChild(list, listHash);
    int64_t n = 0;
    for (JSNode* c = array ? array->firstChild : nullptr; c; c = c->next)
      if (c->nameHash == 0 && c->index >= 0 && int64_t(c->index) + 1 > n) n = int64_t(c->index) + 1;
    for (int64_t i = 0; i < n; i++) {
      JSNode* e = findByIndex(array, int32_t(i));
      JSNode* value = e ? deref(vm, e) : nullptr;
      JSNode* arg = value ? shareValue(vm, value) : newUndefined();
      if (!arg || !appendMember(frame, arg)) {
        freeNode(arg);
        return false;
      }
    }
  }
  return true;
}

// CALL and NEW: b names the function, a is the object it is found on (0: none).
bool callFunction(JSVirtualMachine* vm, JSInstruction* in, bool construct) {
  JSNode* object = nullptr;
  if (in->a != 0) {
    object = resolveOperand(vm, in->a, true);
    if (!object) {
      report0(vm, JSVM_ERR_INVALID_OPERAND);
      return false;
    }
  }
  const WChar* name = imagePoolText(vm->currentImage, uint32_t(in->b));
  if (!name) {
    report0(vm, JSVM_ERR_INVALID_OPERAND);
    return false;
  }
  JSNode* frame = innermostScope(vm);
  JSNode* caller = vm->currentScope;
  if (caller != vm->globalObject && frame == caller) {
    report0(vm, JSVM_ERR_STACK_NOT_PREPARED);
    return false;
  }
  JSImage* savedImage = vm->currentImage;
  uint32_t savedPc = vm->pc;
  // Only a call without an object (f() rather than log.push()) looks in the with-object.
  JSNode* with = vm->withObject && !object ? deref(vm, vm->withObject) : nullptr;
  if (with && with->kind == JSK_REFERENCE) with = nullptr;   // its object is gone
  JSPin withPin = pinNode(with), objectPin = pinNode(object);
  bool simple = false;
  uint32_t hash = imagePoolHash(vm->currentImage, uint32_t(in->b), &simple);
  JSNode* callee = findCallee(vm, object, caller, name, hash, simple);
  if (!callee && !construct && object && (object->kind == JSK_FUNCTION || isNativeValue(object)) &&
      callOrApply(vm, frame, hash, &object)) {
    callee = objectPin.node;   // f.call(self, ...) runs f itself with self as "this"
    with = nullptr;
    objectPin = pinNode(object);
  }
  // A native function value calls what it names; a class method runs on its class.
  uint16_t ownerKind = 0;
  if (callee && nativeCallTarget(callee, &hash, &ownerKind)) with = nullptr;
  bool ok = true;
  if (callee && callee->kind == JSK_FUNCTION && imageLoaded(vm, callee)) {
    uint32_t entry = functionEntry(callee);
    JSImage* image = functionImage(callee);
    // A plain call of a function that closes over no scope finds "this" where the
    // frame's own would point: at the global object's.
    bool globalThis = !construct && !object && !with && !outerScope(callee);
    bool self = construct ? storeNewThis(vm, frame, callee)
                          : globalThis || storeThis(vm, frame, object, with);
    if (!self || !storeOuter(vm, frame, callee)) return false;
    vm->currentImage = image;
    vm->pc = entry;
    vm->currentScope = frame;
    vm->enteredFunction = pinNode(callee);
    // A failing script function fails its caller only when a handler is open to
    // catch what it threw; otherwise the caller goes on as before.
    bool ran = interpret(vm);
    ok = !vm->abortRun && (ran || vm->handlerCount == 0);
    if (!ran && ok) {
      freeNode(vm->thrown);
      vm->thrown = nullptr;
    }
    if (ok && construct) ok = constructedResult(vm, frame);
  } else {
    if (!storeThis(vm, frame, object, with)) return false;
    vm->currentScope = frame;
    ConstructingCall constructing(construct);
    bool called = ownerKind ? callClassMethod(vm, classOfKind(ownerKind), pinnedNode(objectPin), hash, frame)
                            : callNative(vm, withPin, objectPin, with != nullptr, object != nullptr,
                                         hash, frame);
    if (!called) {
      noteErrorKind(vm, !object && !callee && !namesNative(hash) ? JSE_REFERENCE : JSE_TYPE);
      vm->report(JSVM_ERR_MEMBER_NOT_FOUND, 1, name, 0);
      ok = false;
    }
  }
  if (ok) passReturn(vm, caller, frame);
  if (ok || !vm->abortRun) endFrame(vm, frame);
  vm->currentImage = savedImage;
  vm->pc = savedPc;
  vm->currentScope = caller;
  return ok;
}

bool execCall(JSVirtualMachine* vm, JSInstruction* in) { return callFunction(vm, in, false); }
bool execNew(JSVirtualMachine* vm, JSInstruction* in) { return callFunction(vm, in, true); }

bool execStore(JSVirtualMachine* vm, JSInstruction* in) {
  int32_t a = in->a, b = in->b;
  JSNode* t = resolveOperand(vm, a, false);
  JSNode* v = resolveOperand(vm, b, true);
  if (!t || t->kind != JSK_REFERENCE || !v) {
    report0(vm, JSVM_ERR_INVALID_OPERAND);
    return false;
  }
  JSNode* target = referencedNode(t);
  if (!target) {
    reportUnresolved(vm, a);
    return false;
  }
  // A number or the like is written over the variable where it stands.
  if (isSmallValue(v) && isRewritable(target)) return copySmallValue(target, v), true;
  // Resolved values always belong to some tree (or to the host, when detached), so
  // the store takes a copy or, for shared objects, a reference; never the node itself.
  JSNode* value = shareValue(vm, v);
  if (!value) return report0(vm, JSVM_ERR_SHORT_OF_MEMORY), false;
  if ((target->flags & JSF_LIVE) && target->parent && target->nameHash) {
    bool ok = putProperty(vm, target->parent, target->nameHash, value);
    freeNode(value);
    return ok;
  }
  JSNode* old = replaceNodeKeep(value, target);
  if (!old) freeNode(value);
  else deferFree(vm, old);
  return true;
}
