// The array methods that change the array in place or renumber its elements: push,
// pop, shift, unshift, splice, reverse, slice with an end, join and the length
// setter. Elements are the children with an index; named members stay as they are.
// An array longer than kMaxDenseElements fails these calls.
#pragma once
#include <cstdint>
#include "mq/script/js_object.h"

constexpr int64_t kMaxDenseElements = 1 << 20;   // as many as one thread's nodes

int64_t arrayLengthOf(const JSNode* self);
// Sets the length: elements at or above it go; a longer length ends in an undefined.
bool setArrayLength(JSVirtualMachine* vm, JSNode* self, double length);

// Moves the elements of from into self in place of self's own.
bool replaceElements(JSVirtualMachine* vm, JSNode* self, JSNode* from);

bool arrayPush(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arrayPop(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arrayShift(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arrayUnshift(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arraySplice(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arrayReverseInPlace(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arraySliceRange(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool arrayJoinAll(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
