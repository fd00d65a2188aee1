// Native calls of the built-in classes the way the machine makes them: arguments in
// a frame, callMethod, the result taken from the return register.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include "common/crc32.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"

inline uint32_t hashOf(const char* name) { return nameHash(toU16(name).c_str()); }

inline JSNode* I(int32_t v) { return newInteger(v); }
inline JSNode* D(double v) { return newNumber(v); }
inline JSNode* B(bool v) { return newBoolean(v ? 1 : 0); }
inline JSNode* S(const std::u16string& s) { return newString(s.data(), s.size()); }
inline JSNode* S(const char* s) { return S(toU16(s)); }

// The result of method on self (a constructor call when self is null), or null when
// the call failed. The arguments are consumed.
inline JSNode* callNative(JSVirtualMachine* vm, JSNode* self, const char* method,
                          std::initializer_list<JSNode*> args = {}) {
  JSNode* frame = newNode(JSK_SCOPE, nullptr, 0);
  for (JSNode* a : args) appendMember(frame, a);
  JSNode* result = nullptr;
  if (callMethod(vm, self, hashOf(method), frame)) {
    result = findByIndex(frame, kReturnRegister);
    detachNode(result);
  }
  freeNode(frame);
  return result;
}

// "i:3", "d:2.5", "s:abc", "b:true", "u", "NaN", "+Inf", "-Inf", or "[Class]";
// doubles with all their digits.
inline std::string describe(const JSNode* n) {
  if (!n) return "none";
  char buffer[64];
  switch (n->kind) {
    case JSK_UNDEFINED: return "u";
    case JSK_INTEGER: return "i:" + std::to_string(nodeInt(n));
    case JSK_STRING: return "s:" + toNarrowString(nodeText(n));
    case JSK_NAN: return "NaN";
    case JSK_INFINITY: return nodeInt(n) < 0 ? "-Inf" : "+Inf";
    case JSK_BOOLEAN: return nodeInt(n) ? "b:true" : "b:false";
    case JSK_NUMBER:
      std::snprintf(buffer, sizeof buffer, "d:%.17g", nodeDouble(n));
      return buffer;
    default: {
      WStringPtr text(toText(n));
      return text ? toNarrowString(text.get()) : "?";
    }
  }
}

// Calls and describes, freeing the result.
inline std::string callText(JSVirtualMachine* vm, JSNode* self, const char* method,
                            std::initializer_list<JSNode*> args = {}) {
  JSNode* r = callNative(vm, self, method, args);
  std::string text = describe(r);
  freeNode(r);
  return text;
}

// A machine with a clock that tests set.
struct BuiltinMachine : JSVirtualMachine {
  static time_t& now() {
    static time_t value = 0;
    return value;
  }
  static time_t fixedClock(time_t* out) {
    if (out) *out = now();
    return now();
  }
  BuiltinMachine() { clock = fixedClock; }
  JSNode* global(const char* name) { return findByName(globalObject, hashOf(name)); }
};
