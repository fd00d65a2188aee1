// The built-in classes Global, Math, String, Array and Date. jsLinkStandardClasses
// (js_builtins.h) registers them in that order; the kind queries below register
// them first when needed, so host code may create arrays and dates at any time.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include "mq/script/js_node.h"

class JSVirtualMachine;

uint16_t jsMathKind();
uint16_t jsArrayKind();
uint16_t jsDateKind();

JSNode* newArray();                 // empty Array instance, or null
JSNode* newDate(time_t now);        // Date instance for that moment, or null
// The text of a date as toString gives it; false when date is no Date.
bool dateText(const JSNode* date, std::u16string* out);

// One registration function per class file; each registers its descriptor once.
void registerGlobalClass();
void registerMathClass();
void registerStringClass();
void registerArrayClass();
void registerDateClass();
// Registered after the five above, so their kinds stay as they were.
void registerNumberMethods();
void registerStringConstructor();
// Registered after those, in this order.
void registerObjectClass();
void registerErrorClasses();
void registerNativeValues();
void registerJsonClass();         // after the native values

uint16_t jsObjectKind();
class JSObject;
JSObject* plainObjectClass();       // the Object class
JSObject* errorClass();             // the Error class
JSNode* newPlainObject();           // empty Object instance, or null

// The members an error kind's prototype holds (name, message, the link to
// Error.prototype), when hash names an error kind; true for other names.
bool fillErrorPrototype(JSVirtualMachine* vm, JSNode* proto, uint32_t hash);
// True when the kind is one of the error classes.
bool isErrorKind(uint16_t kind);
// True when object or one of its prototypes is an error (MyError.prototype = new Error()).
bool hasErrorOnChain(const JSNode* object);
// "name: message" of such an object; false for other objects.
bool errorChainText(JSNode* object, std::u16string* out);

// String.fromCharCode, shared by string values and the global String object.
bool jsFromCharCode(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
