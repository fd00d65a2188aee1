// JSPlainObject: the class of {} and new Object(), and the methods every object has
// (Object.prototype's): hasOwnProperty, propertyIsEnumerable, isPrototypeOf,
// toString and valueOf.
#include <string>
#include "common/crc32.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"

namespace {

// Object(o) gives o itself when it is an object, else a new plain object.
bool objectConstruct(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  // A kind from JSK_FIRST_CLASS up counts as an object; the caller gets a reference to that same
  // node, not a copy.
  if (argc > 0 && argv[0]->kind >= JSK_FIRST_CLASS) return giveResult(result, newReferenceTo(argv[0]));
  return giveResult(result, newPlainObject());
}

// The member the first argument names on self itself (not its prototypes).
JSNode* ownMember(JSNode* self, int argc, JSNode** argv, bool* native) {
  *native = false;
  JSElementKey k;
  // With no argument the key is undefined, as if the script had passed it; the temporary node is
  // needed only until elementKey has filled k.
  JSNode* key = argc > 0 ? argv[0] : nullptr;
  JSNode* undefinedKey = key ? nullptr : newUndefined();
  bool keyed = elementKey(key ? key : undefinedKey, &k);
  freeNode(undefinedKey);
  if (!self || !keyed) return nullptr;
  // Members stored on the object are looked up first, so *native is set only when no such member
  // exists. The null result then still means "found", which is why a caller that cares about
  // native properties must test both.
  if (JSNode* m = findElement(self, k)) return m;
  *native = k.hash && hasProperty(self, k.hash);
  return nullptr;
}

// A stored member and a native property count alike here, unlike in propertyIsEnumerable, which
// looks only at the returned node.
bool objectHasOwnProperty(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  bool native = false;
  bool own = ownMember(self, argc, argv, &native) != nullptr || native;
  return giveResult(result, newBoolean(own ? 1 : 0));
}

// Own members a script made are enumerable; native properties (length) are not.
bool objectPropertyIsEnumerable(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv,
                                JSNode** result) {
  bool native = false;
  JSNode* m = ownMember(self, argc, argv, &native);
  // For a native name m is null, so the answer is false; a member that is present but flagged
  // JSF_LIVE is refused as well.
  return giveResult(result, newBoolean(m && !(m->flags & JSF_LIVE) ? 1 : 0));
}

bool objectIsPrototypeOf(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  bool found = false;
  int hops = 0;
  // The walk starts at the argument's prototype, so an object is not reported as its own
  // prototype. The hop limit ends the loop even if the chain runs in a circle.
  for (JSNode* p = argc > 0 ? prototypeOf(argv[0]) : nullptr; p && !found && hops < kMaxPrototypeHops;
       p = prototypeOf(p), hops++)
    found = p == self;
  return giveResult(result, newBoolean(found ? 1 : 0));
}

// The class part of "[object Class]".
std::u16string classTag(const JSNode* self) {
  if (!self) return u"Object";
  switch (self->kind) {
    case JSK_STRING:
    case JSK_TEXT: return u"String";
    case JSK_INTEGER:
    case JSK_NUMBER:
    case JSK_NAN:
    case JSK_INFINITY: return u"Number";
    case JSK_BOOLEAN: return u"Boolean";
    default: break;
  }
  if (self->kind == JSK_FUNCTION || isNativeValue(self)) return u"Function";
  if (isRegExp(self)) return u"RegExp";
  if (self->kind == jsMathKind()) return u"Math";
  if (isErrorKind(self->kind)) return u"Error";
  // Only arrays and dates are asked for their class name; a kind no test above has caught reads as
  // "Object".
  const WChar* name = self->kind == jsArrayKind() || self->kind == jsDateKind() ? classNameOf(self->kind)
                                                                             : nullptr;
  return name ? name : u"Object";
}

// Also serves toLocaleString. A number as self gives "[object Number]", a null self "[object
// Object]".
bool objectToString(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  std::u16string text = u"[object " + classTag(self) + u"]";
  return giveResult(result, newString(text.data(), text.size()));
}

bool objectValueOf(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  return giveResult(result, self ? newReferenceTo(self) : newUndefined());
}

JSMember kObjectMembers[] = {
  jsMethod(u"Object", objectConstruct),
  jsMethod(u"hasOwnProperty", objectHasOwnProperty),
  jsMethod(u"propertyIsEnumerable", objectPropertyIsEnumerable),
  jsMethod(u"isPrototypeOf", objectIsPrototypeOf),
  jsMethod(u"toString", objectToString),
  jsMethod(u"toLocaleString", objectToString),
  jsMethod(u"valueOf", objectValueOf),
};

class JSPlainObject : public JSObject {
 public:
  JSPlainObject()
      : JSObject(kObjectMembers, sizeof kObjectMembers / sizeof kObjectMembers[0], u"Object") {}
};

// The descriptor is built on the first call and shared from then on, so registration,
// plainObjectClass and jsObjectKind see the same kind.
JSObject* objectClass() {
  static JSPlainObject descriptor;
  return &descriptor;
}

}  // namespace

void registerObjectClass() { objectClass(); }

JSObject* plainObjectClass() { return objectClass(); }

// Linking comes before the read, so callers need not have linked the classes themselves.
uint16_t jsObjectKind() {
  jsLinkStandardClasses();
  return objectClass()->kind;
}

JSNode* newPlainObject() { return newNode(jsObjectKind(), nullptr, 0); }
