// Small helpers shared by the built-in classes: argument readings, results of the
// integer-or-number rule, and the text of a string self.
#pragma once
#include <cstdint>
#include "common/wstring.h"
#include "mq/script/js_node.h"

// Reading of argument i, false when it is absent or has no reading.
bool argNumber(int argc, JSNode** argv, int i, double* out);
// ToNumber of argument i: NaN when it is absent.
double argValue(int argc, JSNode** argv, int i);
bool argInteger(int argc, JSNode** argv, int i, int32_t* out);
bool argIsString(int argc, JSNode** argv, int i);
// ToInteger of argument i as a position in 0..length, where a negative one counts
// from the end (as slice reads it); absent when the argument is missing or undefined.
int64_t argPosition(int argc, JSNode** argv, int i, int64_t length, int64_t absent);
// ToInteger of argument i, absent when it is missing or undefined (NaN is 0).
double argIntegerValue(int argc, JSNode** argv, int i, double absent);

class JSVirtualMachine;
// What an array keeps of an argument: objects shared by reference, other values copied
// (a plain copy when there is no machine).
JSNode* elementOf(JSVirtualMachine* vm, JSNode* value);

// An integer node when v equals its 32-bit conversion, else a double node (so -0
// keeps its sign).
JSNode* newNumberResult(double v);

// Stores n as the method result; false when n is null (out of memory).
inline bool giveResult(JSNode** result, JSNode* n) {
  *result = n;
  return n != nullptr;
}

// Code units of a string node up to its NUL; 0 for null or non-text nodes.
uint32_t stringLength(const JSNode* n);
// The units of a string node, or an empty text.
const WChar* stringUnits(const JSNode* n);
