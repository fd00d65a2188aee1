// ToPrimitive through an object's script-defined valueOf and toString, as JavaScript
// converts an operand of +, a comparison or a number conversion.
#pragma once
#include "mq/script/js_machine.h"

enum JSHint { JSH_DEFAULT, JSH_NUMBER, JSH_STRING };

// A new detached primitive when value is an object with a script valueOf or toString
// on its chain; null when it has neither (the machine's own conversion applies) or
// when the conversion failed, which *failed tells (a method threw, or neither gave a
// primitive: a TypeError).
JSNode* scriptPrimitive(JSVirtualMachine* vm, JSNode* value, JSHint hint, bool* failed);

// ToString and ToNumber through scriptPrimitive; false when the conversion failed.
// *out is malloc'd, or null for a value without text (a function).
bool scriptText(JSVirtualMachine* vm, JSNode* value, WChar** out);
bool scriptNumber(JSVirtualMachine* vm, JSNode* value, double* out);
