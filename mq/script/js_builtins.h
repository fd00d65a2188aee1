// The standard classes. jsLinkStandardClasses registers the built-in descriptors
// (at least "Global" and "Math") in a fixed order; the machine calls it before it
// installs its standard objects. Calling it again does nothing.
#pragma once

void jsLinkStandardClasses();

#include <cstdint>
#include <string>
#include "common/wstring.h"
#include "mq/script/js_node.h"

class JSVirtualMachine;

// Global functions and class constructors as values: the value of a name that names
// one (parseInt, Object, TypeError), made on first use and kept on the Global object
// so that every read gives the same value; null when the name is none of them. A
// path name looks for the value of its first step and then walks the path.
JSNode* nativeValueNamed(JSVirtualMachine* vm, const WChar* path, uint32_t hash);
JSNode* nativeValue(JSVirtualMachine* vm, uint32_t hash);
// The native a value calls: its method name hash, and for a class method its class
// (0 for global functions and constructors); false when it is no native value.
bool nativeCallTarget(const JSNode* value, uint32_t* hash, uint16_t* ownerKind);
bool isNativeValue(const JSNode* value);
// Calls the native a value names with these arguments and no "this" (a built-in
// function given as a replacement: s.replace(re, decodeURIComponent)); *result is a
// new detached value. False when value is no native value or the call failed.
bool callNativeValue(JSVirtualMachine* vm, const JSNode* value, int argc, JSNode** argv, JSNode** result);
// True when hash names a global function or a class constructor.
bool namesNative(uint32_t hash);
// A member scripts put on the prototype of object's class (Array.prototype) or on
// Object.prototype; null when there is none.
JSNode* nativePrototypeMember(JSVirtualMachine* vm, const JSNode* object, uint32_t hash);
// The prototypes nativePrototypeMember looks in (at most two: the class's, Object's),
// in that order; their count.
int nativePrototypesOf(JSVirtualMachine* vm, const JSNode* object, JSNode** out);
// As nativePrototypeMember, but a native method of the class is given as a value
// too (Array.prototype.slice, [].push).
JSNode* inheritedNativeMember(JSVirtualMachine* vm, const JSNode* object, uint32_t hash);
// The method of the class whose prototype object is (Array.prototype.slice), kept
// there as its own member; null for other objects and names.
JSNode* ownNativeMember(JSVirtualMachine* vm, const JSNode* object, uint32_t hash);
// value instanceof native: true when native constructs value's class or is on its
// prototype chain; false when native is no native constructor.
bool nativeInstanceOf(JSVirtualMachine* vm, const JSNode* value, JSNode* native, bool* result);

// The error kinds scripts can construct and the machine throws.
enum JSErrorKind : int {
  JSE_ERROR = 0,
  JSE_EVAL,
  JSE_RANGE,
  JSE_REFERENCE,
  JSE_SYNTAX,
  JSE_TYPE,
  JSE_URI,
};
// A new detached error object of that kind with the message (none when null).
JSNode* newErrorObject(JSVirtualMachine* vm, JSErrorKind kind, const WChar* message);
// Records the kind of the error the current instruction fails with; the first note of
// an instruction wins, so a built-in's RangeError is not turned into a TypeError by the
// failed call that reports it.
void noteErrorKind(JSVirtualMachine* vm, JSErrorKind kind);
// The noted kind for the current instruction (JSE_ERROR when none), and forgets it.
JSErrorKind takeErrorKind(JSVirtualMachine* vm);

// The text of an error ("TypeError: message") or a native function value; false for
// other values, whose text is "[object Class]".
bool builtinObjectText(const JSNode* node, std::u16string* out);
// The number of a built-in object that has one of its own (a date's time value);
// false for other values.
bool builtinObjectNumber(const JSNode* node, double* out);

// Whether the native call now running came from new (Date() and new Date() differ);
// the machine marks its native calls for their length.
bool constructingCall();
struct ConstructingCall {
  bool saved;
  explicit ConstructingCall(bool construct);
  ~ConstructingCall();
};
