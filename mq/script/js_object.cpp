// The class registry and the native calling convention.
#include "mq/script/js_object.h"

#include <vector>

#include "common/crc32.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_constants.h"
#include "mq/script/js_function_info.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_primitive.h"
#include "mq/script/js_share.h"

namespace {

constexpr int kMaxReferenceHops = 64;   // a reference chain longer than this is a cycle
constexpr uint16_t kStringKind = JSK_STRING;

// Constant-initialised, so descriptors constructed before main find it ready.
JSObject* gFirstClass = nullptr;
JSObject* gLastClass = nullptr;
uint16_t gNextKind = JSK_FIRST_CLASS;
// kind -> its first registered class, kept with the registry so a look-up of a
// value's class is one read; kinds past the table walk the list.
JSObject* gClassOfKind[kClassKindTableSize] = {};
JSObject* gNumberMethods = nullptr;

JSObject* walkClassOfKind(uint16_t kind) {
  for (JSObject* c = gFirstClass; c; c = c->next)
    if (c->kind == kind) return c;
  return nullptr;
}

JSNode* followReferences(JSNode* node) {
  for (int hops = 0; node && node->kind == JSK_REFERENCE && nodeInt(node) != 0; hops++) {
    JSNode* target = referencedNode(node);
    if (!target || hops == kMaxReferenceHops) break;
    node = target;
  }
  return node;
}

}  // namespace

JSObject::JSObject(JSMember* table, uint32_t count, const WChar* name)
    : members(table), memberCount(count), kind(0), className(name), classNameHash(nameHash(name)),
      next(nullptr), previous(nullptr) {
  for (uint32_t i = 0; i < memberCount; i++) members[i].nameHash = nameHash(members[i].name);
  kind = wcompare(className, u"String") == 0 ? kStringKind : gNextKind++;
  previous = gLastClass;
  if (gLastClass) gLastClass->next = this;
  else gFirstClass = this;
  gLastClass = this;
  if (kind < kClassKindTableSize && !gClassOfKind[kind]) gClassOfKind[kind] = this;
  if (!gNumberMethods && wcompare(className, kNumberMethodsClass) == 0) gNumberMethods = this;
}

JSObject::~JSObject() {
  if (previous) previous->next = next;
  else if (gFirstClass == this) gFirstClass = next;
  if (next) next->previous = previous;
  else if (gLastClass == this) gLastClass = previous;
  if (kind < kClassKindTableSize && gClassOfKind[kind] == this) gClassOfKind[kind] = walkClassOfKind(kind);
  if (gNumberMethods == this) gNumberMethods = classNamed(kNumberMethodsClass);
}

JSObject* classOfKind(uint16_t kind) {
  return kind < kClassKindTableSize ? gClassOfKind[kind] : walkClassOfKind(kind);
}

JSObject* methodClassOf(const JSNode* value) {
  if (!value) return nullptr;
  switch (value->kind) {
    case JSK_INTEGER:
    case JSK_NAN:
    case JSK_INFINITY:
    case JSK_NUMBER: return gNumberMethods;
    default: break;
  }
  // A constructor value has its class's methods: Date.parse, Date.UTC.
  uint32_t target = 0;
  uint16_t owner = 0;
  if (nativeCallTarget(value, &target, &owner) && owner == 0)
    if (JSObject* cls = classByHash(target)) return cls;
  return classOfKind(value->kind);
}

JSObject* classNamed(const WChar* name) {
  if (!name) return nullptr;
  for (JSObject* c = gFirstClass; c; c = c->next)
    if (wcompare(c->className, name) == 0) return c;
  return nullptr;
}

JSObject* classByHash(uint32_t hash) {
  if (hash == 0) return nullptr;
  for (JSObject* c = gFirstClass; c; c = c->next)
    if (c->classNameHash == hash) return c;
  return nullptr;
}

const WChar* classNameOf(uint16_t kind) {
  JSObject* c = classOfKind(kind);
  return c ? c->className : nullptr;
}

JSMember* findMember(const JSObject* cls, uint32_t hash, int memberKind) {
  if (!cls || hash == 0) return nullptr;
  for (uint32_t i = 0; i < cls->memberCount; i++)
    if (cls->members[i].nameHash == hash && cls->members[i].memberKind == memberKind)
      return &cls->members[i];
  return nullptr;
}

JSNode* newFromName(const WChar* text, uint16_t flags) {
  JSObject* cls = classNamed(text);
  if (!cls) {
    JSNode* n = newText(text);
    if (n) n->flags = flags;
    return n;
  }
  JSMember* ctor = findMember(cls, nameHash(text), JSM_METHOD);
  JSNode* n = nullptr;
  if (!ctor) {
    n = newNode(cls->kind, nullptr, 0);
  } else if (!ctor->method || !ctor->method(nullptr, nullptr, 0, nullptr, &n) || !n) {
    freeNode(n);
    return nullptr;
  }
  if (n) {
    n->flags = flags;
    n->kind = cls->kind;
  }
  return n;
}

bool callMethod(JSVirtualMachine* vm, JSNode* self, uint32_t hash, JSNode* frame) {
  JSObject* cls = self ? methodClassOf(self) : classByHash(hash);
  // Every object has the methods of Object.prototype its class does not replace; the
  // installed objects (Global, host objects) searched for bare calls do not.
  // An object whose prototype is an error (MyError.prototype = new Error()) has the
  // error's methods first.
  if (self && self->kind != JSK_SCOPE && !(self->flags & JSF_FIXED)) {
    JSObject* object = plainObjectClass();
    bool own = findMember(cls, hash, JSM_METHOD) != nullptr;
    if (!own || cls == object) {
      JSObject* error = hasErrorOnChain(self) ? errorClass() : nullptr;
      if (error && findMember(error, hash, JSM_METHOD)) cls = error;
      else if (!own) cls = object;
    }
  }
  return callClassMethod(vm, cls, self, hash, frame);
}

namespace {

// The global functions and Math methods read their arguments as numbers or strings, so
// an object argument goes through its script valueOf or toString first, with the hint
// of the reading (eval, typeof and Boolean look at the value itself: no conversion).
bool argumentHint(const JSObject* cls, uint32_t hash, JSHint* hint) {
  static const uint32_t keeps[] = {nameHash(u"eval"), nameHash(u"typeof"), nameHash(u"Boolean")};
  static const uint32_t numbers[] = {nameHash(u"isNaN"), nameHash(u"isFinite"), nameHash(u"Number")};
  *hint = JSH_NUMBER;
  if (wcompare(cls->className, u"Math") == 0) return true;
  if (wcompare(cls->className, u"Global") != 0) return false;
  for (uint32_t k : keeps)
    if (k == hash) return false;
  *hint = JSH_STRING;
  for (uint32_t n : numbers)
    if (n == hash) *hint = JSH_NUMBER;
  return true;
}

// Frees the converted arguments when the call is over.
struct ConvertedArguments {
  std::vector<JSNode*> nodes;
  ~ConvertedArguments() {
    for (JSNode* n : nodes) freeNode(n);
  }
};

bool convertArguments(JSVirtualMachine* vm, JSHint hint, int argc, JSNode** argv, ConvertedArguments* kept) {
  kept->nodes.assign(size_t(argc), nullptr);
  for (int i = 0; i < argc; i++) {
    if (argv[i]->kind < JSK_FIRST_CLASS) continue;
    bool failed = false;
    JSNode* p = scriptPrimitive(vm, argv[i], hint, &failed);
    if (failed) return false;
    if (p) argv[i] = kept->nodes[i] = p;
  }
  return true;
}

}  // namespace

bool callClassMethod(JSVirtualMachine* vm, JSObject* cls, JSNode* self, uint32_t hash, JSNode* frame) {
  JSMember* m = findMember(cls, hash, JSM_METHOD);
  if (!m || !m->method || !frame) return false;
  // Most calls fit the stack array; a longer list (new Array with 64 table entries) goes
  // to the heap, since JavaScript puts no small bound on a call's arguments.
  JSNode* inlineArgs[kMaxNativeArgs];
  std::vector<JSNode*> heapArgs;
  int argc = 0;
  for (JSNode* c = frame->firstChild; c && argc < kMaxNativeArgsTotal; c = c->next) {
    if (c->nameHash != 0 || c->index != kIndexNone) continue;   // names, registers, links
    JSNode* arg = followReferences(c);
    if (argc < kMaxNativeArgs) {
      inlineArgs[argc] = arg;
    } else {
      if (heapArgs.empty()) heapArgs.assign(inlineArgs, inlineArgs + argc);
      heapArgs.push_back(arg);
    }
    argc++;
  }
  JSNode** argv = heapArgs.empty() ? inlineArgs : heapArgs.data();
  ConvertedArguments converted;
  JSHint hint;
  if (vm && argumentHint(cls, hash, &hint) && !convertArguments(vm, hint, argc, argv, &converted))
    return false;
  JSNode* result = nullptr;
  if (!m->method(vm, self, argc, argv, &result) || !result) {
    freeNode(result);
    return false;
  }
  // A reused frame may still hold a return register: the result is put in fresh, so
  // it keeps its own marks (a new object's prototype link).
  if (JSNode* left = findByIndex(frame, kReturnRegister)) freeNode(left);
  if (!setMember(frame, kReturnRegister, 0, result)) {
    freeNode(result);
    return false;
  }
  // A constructor's result is of its class, unless it gave a value of another kind
  // (an existing object, the text Date() gives); other methods called without an
  // object (var max = Math.max; max(1, 2)) keep what they gave.
  bool constructor = !self && wcompare(m->name, cls->className) == 0;
  if (constructor && result->kind != JSK_REFERENCE && !isTextKind(result)) result->kind = cls->kind;
  return true;
}

bool getProperty(JSVirtualMachine* vm, JSNode* self, uint32_t hash, JSNode** out) {
  *out = nullptr;
  if (!self) return false;
  static const uint32_t lengthHash = nameHash(u"length");
  if (self->kind == JSK_FUNCTION && hash == lengthHash)
    return (*out = newInteger(declaredParameterCount(self))) != nullptr;
  JSMember* m = findMember(classOfKind(self->kind), hash, JSM_PROPERTY);
  if (!m || !m->property) {
    // A method read as a value (typeof document.write, if (window.setTimeout)) is a
    // function, as in browsers; a call still reaches the method through its object.
    if (!findMember(methodClassOf(self), hash, JSM_METHOD)) return false;
    // A built-in class's method is its native value, which calls it (call, apply).
    if (JSNode* native = vm ? inheritedNativeMember(vm, self, hash) : nullptr) {
      *out = shareValue(vm, deref(vm, native));
      return *out != nullptr;
    }
    *out = newFunction(0, nullptr);
    return *out != nullptr;
  }
  JSNode* value = nullptr;
  if (!m->property(vm, self, JSP_READ, &value) || !value) {
    freeNode(value);
    return false;
  }
  *out = value;
  return true;
}

bool putProperty(JSVirtualMachine* vm, JSNode* self, uint32_t hash, JSNode* value) {
  if (!self) return false;
  JSMember* m = findMember(classOfKind(self->kind), hash, JSM_PROPERTY);
  if (!m || !m->property) return false;
  return m->property(vm, self, JSP_WRITE, &value);
}

bool hasProperty(const JSNode* self, uint32_t hash) {
  return self && findMember(classOfKind(self->kind), hash, JSM_PROPERTY) != nullptr;
}

JSNode* deref(JSVirtualMachine* vm, JSNode* node) {
  node = followReferences(node);
  if (!node || !(node->flags & JSF_LIVE) || node->nameHash == 0 || !node->parent) return node;
  JSNode* fresh = nullptr;
  if (!getProperty(vm, node->parent, node->nameHash, &fresh)) return node;
  JSNode* old = replaceNodeKeep(fresh, node);
  if (!old) {
    freeNode(fresh);
    return node;
  }
  deferFree(vm, old);   // the caller may still hold pointers into the old value
  return fresh;
}
