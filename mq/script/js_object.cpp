// The class registry and the native calling convention.
#include "mq/script/js_object.h"

#include <vector>

#include "common/crc32.h"
#include "mq/script/js_constants.h"
#include "mq/script/js_function_info.h"
#include "mq/script/js_machine.h"

namespace {

constexpr int kMaxReferenceHops = 64;   // a reference chain longer than this is a cycle
constexpr uint16_t kStringKind = JSK_STRING;

// Constant-initialised, so descriptors constructed before main find it ready.
JSObject* gFirstClass = nullptr;
JSObject* gLastClass = nullptr;
uint16_t gNextKind = JSK_FIRST_CLASS;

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
    : members(table), memberCount(count), kind(0), className(name), next(nullptr),
      previous(nullptr) {
  for (uint32_t i = 0; i < memberCount; i++) members[i].nameHash = nameHash(members[i].name);
  kind = wcompare(className, u"String") == 0 ? kStringKind : gNextKind++;
  previous = gLastClass;
  if (gLastClass) gLastClass->next = this;
  else gFirstClass = this;
  gLastClass = this;
}

JSObject::~JSObject() {
  if (previous) previous->next = next;
  else if (gFirstClass == this) gFirstClass = next;
  if (next) next->previous = previous;
  else if (gLastClass == this) gLastClass = previous;
}

JSObject* classOfKind(uint16_t kind) {
  for (JSObject* c = gFirstClass; c; c = c->next)
    if (c->kind == kind) return c;
  return nullptr;
}

JSObject* methodClassOf(const JSNode* value) {
  if (!value) return nullptr;
  switch (value->kind) {
    case JSK_INTEGER:
    case JSK_NAN:
    case JSK_INFINITY:
    case JSK_NUMBER: return classNamed(kNumberMethodsClass);
    default: return classOfKind(value->kind);
  }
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
    if (nameHash(c->className) == hash) return c;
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
  JSMember* m = findMember(cls, hash, JSM_METHOD);
  if (!m || !m->method || !frame) return false;
  // Most calls fit the stack array; a longer list (new Array with 64 table entries) goes
  // to the heap, since JavaScript puts no small bound on a call's arguments.
  JSNode* inlineArgs[kMaxNativeArgs];
  std::vector<JSNode*> heapArgs;
  int argc = 0;
  for (JSNode* c = frame->firstChild; c && argc < kMaxNativeArgsTotal; c = c->next) {
    if (c->nameHash != 0 || c->index >= 0) continue;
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
  JSNode* result = nullptr;
  if (!m->method(vm, self, argc, argv, &result) || !result) {
    freeNode(result);
    return false;
  }
  if (!setMember(frame, kReturnRegister, 0, result)) {
    freeNode(result);
    return false;
  }
  if (!self) result->kind = cls->kind;
  return true;
}

bool getProperty(JSVirtualMachine* vm, JSNode* self, uint32_t hash, JSNode** out) {
  *out = nullptr;
  if (!self) return false;
  static const uint32_t lengthHash = nameHash(u"length");
  if (self->kind == JSK_FUNCTION && hash == lengthHash)
    return (*out = newInteger(declaredParameterCount(self))) != nullptr;
  JSMember* m = findMember(classOfKind(self->kind), hash, JSM_PROPERTY);
  if (!m || !m->property) return false;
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
