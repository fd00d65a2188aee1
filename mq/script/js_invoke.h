// Calling a script function from native code (a sort's comparator, an object's
// valueOf): a frame is made below the current scope as a CALL would make it.
#pragma once
#include "mq/script/js_machine.h"

// Whether fn's code is still loaded (its image is the one it was made from).
bool functionLoaded(JSVirtualMachine* vm, const JSNode* fn);
// Runs fn with self as "this" (the global object when null) and the arguments; on
// success *result is a new detached value (undefined when fn returned nothing). A
// throw leaves vm->thrown set for the caller's handler.
bool invokeFunction(JSVirtualMachine* vm, JSNode* fn, JSNode* self, int argc, JSNode** argv,
                    JSNode** result);
