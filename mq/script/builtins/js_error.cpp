// The error kinds: Error and the six kinds below it. An instance carries its own
// message when it was given one; name and the empty message live on its kind's
// prototype, which links to Error.prototype, so instanceof sees the whole chain.
#include <cstring>
#include <iterator>
#include <utility>
#include <string>
#include "common/crc32.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

// Builds error objects, turns them into text, and remembers which error kind a failing builtin
// wants thrown. A kind is one index into both kErrorNames and gErrorKinds, so the two arrays and
// JSErrorKind must keep the same order. The class descriptors fill gErrorKinds as they are
// constructed and makeError reads it, so registration must come first. Separately, noteErrorKind
// leaves a per-thread note that takeErrorKind picks up within the same instruction of the same
// machine.
constexpr const WChar* kErrorNames[] = {
  u"Error", u"EvalError", u"RangeError", u"ReferenceError", u"SyntaxError", u"TypeError", u"URIError",
};
constexpr int kErrorKinds = int(std::size(kErrorNames));

uint16_t gErrorKinds[kErrorKinds] = {};

// On success the object holds the new string; on failure it is freed here, so the caller has
// nothing to release.
bool addText(JSNode* object, const WChar* name, const WChar* text, size_t length) {
  JSNode* value = newString(text, length);
  if (value && setMember(object, kIndexNone, nameHash(name), value)) return true;
  freeNode(value);
  return false;
}

// Goes from the kind's name to its constructor value and then to that value's prototype member;
// null when either is absent.
JSNode* prototypeOfKind(JSVirtualMachine* vm, int kind) {
  JSNode* native = nativeValue(vm, nameHash(kErrorNames[kind]));
  JSNode* proto = native ? findByName(native, prototypeHash()) : nullptr;
  return proto ? deref(vm, proto) : nullptr;
}

bool linkPrototype(JSNode* object, JSNode* proto) {
  JSNode* link = proto ? newReferenceTo(proto) : nullptr;
  if (!link || !setIndexed(object, link, kIndexProto)) {
    freeNode(link);
    return false;
  }
  object->flags |= JSF_PROTO;
  return true;
}

JSNode* makeError(JSVirtualMachine* vm, int kind, const WChar* message, size_t length) {
  JSNode* error = newNode(gErrorKinds[kind], nullptr, 0);
  if (!error) return nullptr;
  // A null message adds no member, so reading message falls through to the prototype; with a null
  // vm the error gets no prototype link either.
  bool ok = !message || addText(error, u"message", message, length);
  if (ok && vm) ok = linkPrototype(error, prototypeOfKind(vm, kind));
  if (ok) return error;
  freeNode(error);
  return nullptr;
}

// Error(message) and new Error(message) both make an error; an undefined message is none.
template <int kind>
bool errorConstruct(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc < 1 || argv[0]->kind == JSK_UNDEFINED) return giveResult(result, makeError(vm, kind, nullptr, 0));
  WStringPtr text(toText(argv[0]));
  if (!text) return false;
  return giveResult(result, makeError(vm, kind, text.get(), wlen(text.get())));
}

std::u16string inheritedText(JSNode* self, const WChar* name, const WChar* absent) {
  JSNode* m = findInherited(self, nameHash(name));
  for (int hops = 0; m && m->kind == JSK_REFERENCE && hops < kMaxPrototypeHops; hops++) m = referencedNode(m);
  if (!m || m->kind == JSK_UNDEFINED) return absent;
  WStringPtr text(toText(m));
  return text ? std::u16string(text.get()) : std::u16string(absent);
}

// "name: message", or the name alone when the message is empty.
std::u16string errorText(JSNode* self) {
  std::u16string name = inheritedText(self, u"name", u"Error");
  std::u16string message = inheritedText(self, u"message", u"");
  // With name TypeError and message bad this gives "TypeError: bad"; an empty name leaves just the
  // message.
  return message.empty() ? name : name.empty() ? message : name + u": " + message;
}

bool errorToString(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  std::u16string text = errorText(self);
  return giveResult(result, newString(text.data(), text.size()));
}

template <int errorKind>
struct ErrorClass : JSObject {
  static inline JSMember members[] = {
    jsMethod(kErrorNames[errorKind], errorConstruct<errorKind>),
    jsMethod(u"toString", errorToString),
  };
  ErrorClass() : JSObject(members, 2, kErrorNames[errorKind]) { gErrorKinds[errorKind] = kind; }
};

template <int errorKind>
JSObject* registerKind() {
  // A function-local static, so the class is built on the first call and later calls return the
  // same descriptor.
  static ErrorClass<errorKind> descriptor;
  return &descriptor;
}

template <int... kinds>
void registerKinds(std::integer_sequence<int, kinds...>) {
  (registerKind<kinds>(), ...);
}

int errorKindOfHash(uint32_t hash) {
  for (int i = 0; i < kErrorKinds; i++)
    if (nameHash(kErrorNames[i]) == hash) return i;
  return -1;
}

struct ErrorNote {
  const JSVirtualMachine* vm = nullptr;
  uint64_t instruction = 0;
  JSErrorKind kind = JSE_ERROR;
};
thread_local ErrorNote tNote;

}  // namespace

void registerErrorClasses() { registerKinds(std::make_integer_sequence<int, kErrorKinds>{}); }

JSObject* errorClass() { return registerKind<JSE_ERROR>(); }

bool isErrorKind(uint16_t kind) {
  // Slots of classes not registered yet hold 0, so the zero test keeps kind 0 from matching them.
  for (uint16_t k : gErrorKinds)
    if (k == kind && k != 0) return true;
  return false;
}

bool builtinObjectText(const JSNode* node, std::u16string* out) {
  if (dateText(node, out)) return true;
  if (isNativeValue(node)) {
    *out = u"function () { [native code] }";
    return true;
  }
  if (!hasErrorOnChain(node)) return false;
  *out = errorText(const_cast<JSNode*>(node));
  return true;
}

bool hasErrorOnChain(const JSNode* object) {
  int hops = 0;
  // The walk starts at the object itself, so an object whose prototype is an error counts too; the
  // hop limit ends a circular chain.
  for (const JSNode* o = object; o && hops < kMaxPrototypeHops; o = prototypeOf(o), hops++)
    if (isErrorKind(o->kind)) return true;
  return false;
}

bool errorChainText(JSNode* object, std::u16string* out) {
  if (!hasErrorOnChain(object)) return false;
  *out = errorText(object);
  return true;
}

bool builtinObjectNumber(const JSNode* node, double* out) {
  if (!node || node->kind != jsDateKind() || node->length < sizeof(double)) return false;
  std::memcpy(out, node->payload(), sizeof *out);
  return true;
}

bool fillErrorPrototype(JSVirtualMachine* vm, JSNode* proto, uint32_t hash) {
  int kind = errorKindOfHash(hash);
  // A class that is not an error kind needs nothing here, which counts as success.
  if (kind < 0) return true;
  const WChar* name = kErrorNames[kind];
  if (!addText(proto, u"name", name, wlen(name)) || !addText(proto, u"message", u"", 0)) return false;
  // Error.prototype ends the chain of error prototypes; the other six link to it, so it must be
  // reachable first or the call fails.
  return kind == JSE_ERROR || linkPrototype(proto, prototypeOfKind(vm, JSE_ERROR));
}

JSNode* newErrorObject(JSVirtualMachine* vm, JSErrorKind kind, const WChar* message) {
  jsLinkStandardClasses();
  // A kind outside the table falls back to index 0, Error.
  int k = kind >= 0 && kind < kErrorKinds ? int(kind) : 0;
  return makeError(vm, k, message, message ? wlen(message) : 0);
}

void noteErrorKind(JSVirtualMachine* vm, JSErrorKind kind) {
  // The first note within an instruction wins, so a later failure in it does not overwrite the
  // kind.
  if (tNote.vm == vm && tNote.instruction == vm->instructionCounter) return;
  tNote = ErrorNote{vm, vm->instructionCounter, kind};
}

JSErrorKind takeErrorKind(JSVirtualMachine* vm) {
  ErrorNote note = tNote;
  // The note is cleared even when it does not match, so one left by an earlier instruction cannot
  // be used later.
  tNote = ErrorNote{};
  return note.vm == vm && note.instruction == vm->instructionCounter ? note.kind : JSE_ERROR;
}
