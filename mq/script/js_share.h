// Objects and functions are shared by reference, as JavaScript shares them: the first
// time one is copied it moves into the machine's heap, its old place gets a counted
// reference, and every copy is another counted reference. Other values are copied.
#pragma once
#include "mq/script/js_machine.h"

bool isSharedKind(const JSNode* n);
// The node to store where value was read: a counted reference or a copy (null when
// memory ran out).
JSNode* shareValue(JSVirtualMachine* vm, JSNode* value);
// A new detached object put straight into the heap; the result is a counted
// reference to it (null on failure, object freed).
JSNode* adoptObject(JSVirtualMachine* vm, JSNode* object);
// The end of a call: a frame that closures captured moves into the heap, where it
// lives while they do; any other frame is freed.
void endFrame(JSVirtualMachine* vm, JSNode* frame);
// F.prototype, made (an object whose constructor is F) when F has none yet; the
// member node, or the object itself (null when memory ran out).
uint32_t prototypeHash();
JSNode* functionPrototypeMember(JSVirtualMachine* vm, JSNode* fn);
JSNode* functionPrototype(JSVirtualMachine* vm, JSNode* fn);
// Makes references to scope counted, so that a closure keeps it.
void captureScope(JSNode* scope);
