// JSObject: the descriptor of one native class (built-ins and host objects). There is
// one static descriptor per class; constructing it registers the class: member hashes
// are computed, the kind is assigned (2 for "String", else the next from 64) and the
// descriptor joins the class registry. An instance is a JSNode of the class kind.
#pragma once
#include <cstdint>
#include "common/wstring.h"
#include "mq/script/js_node.h"

class JSVirtualMachine;

// Native method: self is null for a constructor call (through the class name). It
// stores a new detached node in *result and returns true on success.
using JSMethod = bool (*)(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv,
                          JSNode** result);
// Native property: mode 0 reads (a new detached node into *value), mode 1 writes
// (*value is the node to store; the setter only reads it).
using JSProperty = bool (*)(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value);

constexpr int JSM_METHOD = 1;
constexpr int JSM_PROPERTY = 2;
constexpr int JSP_READ = 0;
constexpr int JSP_WRITE = 1;

struct JSMember {
  const WChar* name;
  int memberKind;
  uint32_t nameHash;          // filled in at registration
  JSMethod method;
  JSProperty property;
};

constexpr JSMember jsMethod(const WChar* name, JSMethod fn) {
  return JSMember{name, JSM_METHOD, 0, fn, nullptr};
}
constexpr JSMember jsProperty(const WChar* name, JSProperty fn) {
  return JSMember{name, JSM_PROPERTY, 0, nullptr, fn};
}

class JSObject {
 public:
  // Registers the class. The member table must outlive the descriptor.
  JSObject(JSMember* members, uint32_t memberCount, const WChar* className);
  virtual ~JSObject();            // unregisters
  JSObject(const JSObject&) = delete;
  JSObject& operator=(const JSObject&) = delete;

  virtual void reserved1() {}     // two operations every class leaves empty
  virtual void reserved2() {}
  // The text of an instance where it is converted to a string (malloc'd); null: the
  // "[ClassName]" every class has. Host classes whose instances read as an address
  // (location) give it here.
  virtual WChar* instanceText(const JSNode*) const { return nullptr; }

  JSMember* members;
  uint32_t memberCount;
  uint16_t kind;
  const WChar* className;
  uint32_t classNameHash;   // nameHash(className), for look-ups by hash
  JSObject* next;
  JSObject* previous;
};

// The classes whose methods serve number values and whose instance is the global
// String object (names no script can spell).
inline constexpr WChar kNumberMethodsClass[] = u"@Number";
inline constexpr WChar kStringConstructorClass[] = u"@String";

// Registry queries.
JSObject* classOfKind(uint16_t kind);
// The class whose methods a value has: its kind's class, the number methods for numbers.
JSObject* methodClassOf(const JSNode* value);
JSObject* classNamed(const WChar* name);            // exact text match
JSObject* classByHash(uint32_t nameHash);           // className hash
const WChar* classNameOf(uint16_t kind);
JSMember* findMember(const JSObject* cls, uint32_t nameHash, int memberKind);

// Instance of the class named text (through its constructor member when it has
// one), or a JSK_TEXT node holding text.
JSNode* newFromName(const WChar* text, uint16_t flags);
// Runs native method nameHash on the frame's arguments; the result goes into the
// frame's register 0x80000000. Self null means a constructor call.
// A method its class lacks is looked for on Object (hasOwnProperty, toString).
bool callMethod(JSVirtualMachine* vm, JSNode* self, uint32_t nameHash, JSNode* frame);
// As callMethod, with the class given (Object.prototype.toString.call(array)).
bool callClassMethod(JSVirtualMachine* vm, JSObject* cls, JSNode* self, uint32_t nameHash,
                     JSNode* frame);
bool getProperty(JSVirtualMachine* vm, JSNode* self, uint32_t nameHash, JSNode** out);
bool putProperty(JSVirtualMachine* vm, JSNode* self, uint32_t nameHash, JSNode* value);
bool hasProperty(const JSNode* self, uint32_t nameHash);
// Follows references; refreshes a JSF_LIVE member through its getter.
JSNode* deref(JSVirtualMachine* vm, JSNode* node);
