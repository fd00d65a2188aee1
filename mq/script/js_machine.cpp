// Machine life cycle, operand resolution and storing.
#include "mq/script/js_machine.h"

#include <cstring>

#include "common/crc32.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_handles.h"
#include "mq/script/js_frame_pool.h"
#include "mq/script/js_object.h"
#include "mq/script/js_path.h"

namespace {

const WChar kGlobalName[] = u"Global";
const WChar kMathName[] = u"Math";
const WChar kJsonName[] = u"JSON";
const WChar kStringName[] = u"String";

// Indices -1..-5 key arguments, frames, with-objects, outer scopes and prototypes;
// they are no registers.
bool isRegisterIndex(int64_t index) { return index < kIndexProto && index >= INT32_MIN; }

// A class property of obj read into a new live member of obj. A class method reads as
// a function there too (typeof alert); a call by that name still reaches the method.
JSNode* propertyMember(JSVirtualMachine* vm, JSNode* obj, uint32_t hash) {
  if (!hasProperty(obj, hash)) {
    if (!findMember(methodClassOf(obj), hash, JSM_METHOD)) return nullptr;
    // Global functions and constructors (parseInt, Date) are native values, found later.
    if (namesNative(hash)) return nullptr;
  }
  JSNode* value = nullptr;
  if (!getProperty(vm, obj, hash, &value)) return nullptr;
  if (!setMember(obj, kIndexNone, hash, value)) {
    freeNode(value);
    return nullptr;
  }
  value->flags |= JSF_LIVE;
  return value;
}

// A name: its text (null for simple names and names without text) and hash.
struct Name {
  const WChar* path;
  uint32_t hash;
  bool simple;
};

JSNode* lookupIn(JSNode* scope, const Name& name) {
  if (!scope) return nullptr;
  if (!name.path) return findByName(scope, name.hash);
  const WChar* text = name.path;
  JSNode* found = nullptr;
  JSPathResult r;
  if (lookupPath(scope, text, &r)) found = r.node;
  return found;
}

JSNode* resolveName(JSVirtualMachine* vm, const Name& name, uint32_t tableHash) {
  if (vm->withObject) {
    JSNode* w = deref(vm, vm->withObject);
    if (w && w->kind != JSK_REFERENCE) {
      if (name.simple) {
        if (JSNode* m = findByName(w, tableHash)) return deref(vm, m);
      }
      if (JSNode* m = propertyMember(vm, w, tableHash)) return m;
    }
  }
  if (JSNode* n = lookupIn(vm->currentScope, name)) return n;
  for (JSNode* s = outerScope(vm->currentScope); s; s = outerScope(s))
    if (JSNode* n = lookupIn(s, name)) return n;
  if (JSNode* n = lookupIn(vm->globalObject, name)) return n;
  for (int i = 0; i < vm->extraScopeCount; i++) {
    if (JSNode* n = lookupIn(vm->extraScopes[i], name)) return n;
    if (JSNode* n = propertyMember(vm, vm->extraScopes[i], tableHash)) return n;
  }
  return nativeValueNamed(vm, name.path, name.path ? 0 : name.hash);   // parseInt, Object
}

Name nameOf(const JSImage* image, uint32_t index, const JSNameInfo* info) {
  if (info->form == JSN_SIMPLE) return Name{nullptr, info->textHash, true};
  if (info->form == JSN_PATH) return Name{imageNameText(image, index), 0, false};
  return Name{nullptr, imageNameHash(image, index), true};   // no text: the table's hash
}

// Where a store goes: a scope that has the node, or the parent of the last step of
// a longer path (a[5] or a.b with a there).
bool holdsPath(JSNode* scope, const Name& name) {
  if (!scope) return false;
  if (!name.path) return findByName(scope, name.hash) != nullptr;
  const WChar* text = name.path;
  JSPathResult r;
  if (lookupPath(scope, text, &r)) return true;
  return r.walked && r.parent && r.parent != scope;
}

bool storeInto(JSNode* scope, const Name& name, JSNode* node) {
  if (!name.path) return setMember(scope, kIndexNone, name.hash, node);
  return setPath(scope, name.path, node);
}

}  // namespace

JSVirtualMachine::JSVirtualMachine() {
  JSVirtualMachine* self = this;
  globalObject = newNode(JSK_SCOPE, &self, sizeof self);
  heap = newNode(JSK_SCOPE, nullptr, 0);
  currentScope = globalObject;
  constructed = globalObject != nullptr && heap != nullptr;
  if (constructed) installStandardObjects();
}

JSVirtualMachine::~JSVirtualMachine() {
  freeDeferred(this);
  freeImages();
  freeNode(thrown);
  freeNode(globalObject);
  freeNode(heap);
  freePooledFrames(this);
  collectUnreferenced();
}

int JSVirtualMachine::report(int, int, const WChar*, int64_t) { return 0; }

namespace {

// A global of the class named className under name, which scripts cannot replace.
void installFixed(JSNode* globalObject, const WChar* name, const WChar* className) {
  JSNode* m = newFromName(className, 0);
  if (!m) return;
  m->flags = JSF_FIXED;
  if (!setMember(globalObject, kIndexNone, nameHash(name), m)) freeNode(m);
}

}  // namespace

void JSVirtualMachine::installStandardObjects() {
  extraScopeCount = 0;
  jsLinkStandardClasses();
  // Top-level code's "this" is the global object.
  JSNode* self = newReferenceTo(globalObject);
  if (self && !setMember(globalObject, kIndexNone, nameHash(u"this"), self)) freeNode(self);
  if (JSNode* g = newFromName(kGlobalName, 0)) {
    JSVirtualMachine* self = this;
    g->flags = JSF_FIXED;
    std::memcpy(g->payload(), &self, sizeof self);
    if (g->length < sizeof self) g->length = sizeof self;
    if (setMember(globalObject, kIndexNone, nameHash(kGlobalName), g)) addExtraScope(g);
    else freeNode(g);
  }
  installFixed(globalObject, kMathName, kMathName);
  installFixed(globalObject, kStringName, kStringConstructorClass);
  // JSON is a plain global: a page's script may put its own in its place.
  JSNode* json = newFromName(kJsonName, 0);
  if (json && !setMember(globalObject, kIndexNone, nameHash(kJsonName), json)) freeNode(json);
  // String.prototype: methods scripts add there are found for every string value.
  JSNode* string = findByName(globalObject, nameHash(kStringName));
  JSNode* proto = string ? newFromName(u"Object", 0) : nullptr;
  if (proto && !setMember(string, kIndexNone, nameHash(u"prototype"), proto)) freeNode(proto);
}

void JSVirtualMachine::freeImages() {
  while (imageList) {
    JSImage* next = imageList->next;
    freeImage(imageList);
    imageList = next;
  }
  currentImage = nullptr;
}

bool JSVirtualMachine::resetMachine() {
  if (callDepth > 0) return false;
  freeDeferred(this);
  extraScopeCount = 0;
  if (globalObject) {
    while (globalObject->firstChild) freeNode(globalObject->firstChild);
    installStandardObjects();
  }
  if (heap)
    while (heap->firstChild) freeNode(heap->firstChild);
  freePooledFrames(this);
  collectUnreferenced();
  currentScope = globalObject;
  withObject = nullptr;
  freeImages();
  return true;
}

void JSVirtualMachine::addExtraScope(JSNode* node) {
  if (!node || !(node->flags & JSF_FIXED) || node->kind == JSK_REFERENCE) return;
  if (extraScopeCount >= kMaxExtraScopes) return;
  extraScopes[extraScopeCount++] = node;
}

void deferFree(JSVirtualMachine* vm, JSNode* node) {
  if (!node) return;
  if (!vm) {
    freeNode(node);
    return;
  }
  node->next = vm->graveyard;   // detached, so the sibling link is free to use
  vm->graveyard = node;
}

void freeDeferred(JSVirtualMachine* vm) {
  while (vm->graveyard) {
    JSNode* n = vm->graveyard;
    vm->graveyard = n->next;
    n->next = nullptr;
    freeNode(n);
  }
  collectUnreferenced();
}

JSNode* outerScope(const JSNode* scope) {
  if (!(scope->flags & JSF_OUTER)) return nullptr;   // most scopes have none: no list walk
  return referencedNode(findByIndex(scope, kIndexOuter));
}

JSNode* prototypeOf(const JSNode* object) {
  if (!(object->flags & JSF_PROTO)) return nullptr;
  return referencedNode(findByIndex(object, kIndexProto));
}

JSNode* stringPrototypeMember(JSVirtualMachine* vm, uint32_t hash) {
  static const uint32_t stringHash = nameHash(kStringName), prototypeHash = nameHash(u"prototype");
  JSNode* string = findByName(vm->globalObject, stringHash);
  JSNode* proto = string ? findByName(string, prototypeHash) : nullptr;
  proto = proto ? deref(vm, proto) : nullptr;
  return proto && proto->kind >= JSK_FIRST_CLASS ? findByName(proto, hash) : nullptr;
}

JSNode* findInherited(const JSNode* object, uint32_t hash) {
  int hops = 0;
  for (const JSNode* o = object; o && hops < kMaxPrototypeHops; o = prototypeOf(o), hops++)
    if (JSNode* m = findByName(o, hash)) return m;
  return nullptr;
}

JSNode* viewedGlobal(const JSNode* object) {
  if (!object || !(object->flags & JSF_GLOBAL_VIEW) || object->length < sizeof(uint32_t))
    return nullptr;
  uint32_t handle = 0;
  std::memcpy(&handle, object->payload(), sizeof handle);
  JSNode* global = handleNode(handle);
  return global != object ? global : nullptr;
}

JSNode* viewedGlobalMember(const JSNode* object, uint32_t hash) {
  JSNode* global = viewedGlobal(object);
  return global ? findByName(global, hash) : nullptr;
}

JSNode* innermostScope(JSVirtualMachine* vm) {
  // Only scopes that FRAME marked are searched: a miss would walk the whole list.
  JSNode* s = vm->currentScope;
  while (s->flags & JSF_FRAMED) {
    JSNode* f = findByIndex(s, kIndexFrame);
    if (!f) {
      s->flags &= uint16_t(~JSF_FRAMED);
      break;
    }
    s = f;
  }
  return s;
}

JSNode* followValue(JSVirtualMachine* vm, JSNode* node) { return deref(vm, node); }

JSNode* resolveNamedOperand(JSVirtualMachine* vm, int32_t operand, bool follow) {
  const JSImage* image = vm->currentImage;
  const JSNameInfo* info = imageNameInfo(image, uint32_t(operand));
  if (!info) return nullptr;
  // A parameter or local outside any with: the current scope has it, as resolveName
  // would find first.
  if (info->form == JSN_SIMPLE && !vm->withObject) {
    if (JSNode* own = findByName(vm->currentScope, info->textHash)) {
      if (!follow || (own->kind != JSK_REFERENCE && !(own->flags & JSF_LIVE))) return own;
      return deref(vm, own);
    }
  }
  JSNode* found = resolveName(vm, nameOf(image, uint32_t(operand), info),
                              imageNameHash(image, uint32_t(operand)));
  return follow ? deref(vm, found) : found;
}

JSNode* storeTarget(JSVirtualMachine* vm, int32_t operand) {
  if (operand < 0) return isRegisterIndex(operand) ? findByIndex(vm->currentScope, operand) : nullptr;
  const JSImage* image = vm->currentImage;
  const JSNameInfo* info = imageNameInfo(image, uint32_t(operand));
  if (!info) return nullptr;
  if (info->form == JSN_REGISTER) return findByIndex(vm->currentScope, info->registerIndex);
  Name name = nameOf(image, uint32_t(operand), info);
  if (name.path) return nullptr;
  // The scopes storeOperand looks through, in its order.
  for (JSNode* s = vm->currentScope; s; s = outerScope(s))
    if (JSNode* n = findByName(s, name.hash)) return n;
  if (JSNode* n = findByName(vm->globalObject, name.hash)) return n;
  for (int i = 0; i < vm->extraScopeCount; i++)
    if (JSNode* n = findByName(vm->extraScopes[i], name.hash)) return n;
  return nullptr;
}

bool storeOperand(JSVirtualMachine* vm, int32_t operand, JSNode* node) {
  if (operand < 0) return isRegisterIndex(operand) && setIndexed(vm->currentScope, node, operand);
  const JSImage* image = vm->currentImage;
  const JSNameInfo* info = imageNameInfo(image, uint32_t(operand));
  if (!info) {
    vm->report(JSVM_ERR_INVALID_INDEX, 1, nullptr, operand);
    return false;
  }
  if (info->form == JSN_REGISTER) return setIndexed(vm->currentScope, node, info->registerIndex);
  Name name = nameOf(image, uint32_t(operand), info);
  if (holdsPath(vm->currentScope, name)) return storeInto(vm->currentScope, name, node);
  for (JSNode* s = outerScope(vm->currentScope); s; s = outerScope(s))
    if (holdsPath(s, name)) return storeInto(s, name, node);
  if (holdsPath(vm->globalObject, name)) return storeInto(vm->globalObject, name, node);
  for (int i = 0; i < vm->extraScopeCount; i++)
    if (holdsPath(vm->extraScopes[i], name)) return storeInto(vm->extraScopes[i], name, node);
  return storeInto(vm->currentScope, name, node);
}
