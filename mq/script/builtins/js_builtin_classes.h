// The built-in classes Global, Math, String, Array and Date. jsLinkStandardClasses
// (js_builtins.h) registers them in that order; the kind queries below register
// them first when needed, so host code may create arrays and dates at any time.
#pragma once
#include <cstdint>
#include <ctime>
#include "mq/script/js_node.h"

class JSVirtualMachine;

uint16_t jsMathKind();
uint16_t jsArrayKind();
uint16_t jsDateKind();

JSNode* newArray();                 // empty Array instance, or null
JSNode* newDate(time_t now);        // Date instance for that moment, or null

// One registration function per class file; each registers its descriptor once.
void registerGlobalClass();
void registerMathClass();
void registerStringClass();
void registerArrayClass();
void registerDateClass();
// Registered after the five above, so their kinds stay as they were.
void registerNumberMethods();
void registerStringConstructor();

// String.fromCharCode, shared by string values and the global String object.
bool jsFromCharCode(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
