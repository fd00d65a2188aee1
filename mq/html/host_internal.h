// Helpers shared by the host class files: result values, the engine of a handler's
// object, and the member-table shorthands.
#pragma once
#include <cstdint>
#include "mq/html/html_engine.h"
#include "mq/html/html_host.h"
#include "mq/script/js_object.h"

// The engine of self, provided it is the machine that called the handler.
HtmlEngine* handlerEngine(JSVirtualMachine* vm, const JSNode* self);

// Results stored into *out; each returns whether the node could be made.
bool resultUndefined(JSNode** out);
bool resultBool(JSNode** out, bool value);
bool resultInt(JSNode** out, int32_t value);
bool resultText(JSNode** out, const WChar* text);     // null gives ""
bool resultAscii(JSNode** out, const char* text);
bool resultReference(JSNode** out, const JSNode* target);  // null for a missing one

// Handlers of the "does nothing" rows.
bool hostNothing(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);

// Property handlers with constant values; writes are accepted and ignored.
#define HOST_CONSTANT(fn, expr)                                              \
  bool fn(JSVirtualMachine*, JSNode*, int mode, JSNode** value) {            \
    if (mode != JSP_READ) return true;                                       \
    return expr;                                                             \
  }

// A go-to-URL request with the value converted to text; false without an engine.
bool requestNavigationTo(HtmlEngine* engine, const JSNode* value);
// Location read: a new Location bound to the engine of self.
bool readLocation(JSVirtualMachine* vm, JSNode* self, JSNode** out);
