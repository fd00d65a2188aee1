// JSGlobal: the global functions, found through the machine's extra scopes.
#include <cmath>
#include <cstdlib>
#include "mq/script/builtins/builtin_support.h"
#include <string>
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/uri_codec.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_primitive.h"
#include "mq/script/js_run.h"

namespace {

// ToString of argument i: "undefined" when it is absent.
bool argText(int argc, JSNode** argv, int i, std::u16string* out) {
  if (argIsString(argc, argv, i)) {
    // Copied by length, so a string keeps any zero units inside it; the toText path below stops at
    // the first zero.
    out->assign(stringUnits(argv[i]), stringLength(argv[i]));
    return true;
  }
  if (i >= argc || !argv) {
    *out = u"undefined";
    return true;
  }
  WStringPtr text(toText(argv[i]));
  if (!text) return false;
  *out = text.get();
  return true;
}

JSNode* newStringOf(const std::u16string& s) { return newString(s.data(), s.size()); }

using PlainCodec = void (*)(const WChar*, size_t, std::u16string*);
using UriCodec = bool (*)(const WChar*, size_t, const char*, std::u16string*);

// The codec is a template argument, so each codec gets its own function with the plain signature
// jsMethod takes. These codecs return nothing and so cannot report bad input.
template <PlainCodec codec>
bool plainCoded(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  std::u16string in, out;
  if (!argText(argc, argv, 0, &in)) return false;
  codec(in.data(), in.size(), &out);
  return giveResult(result, newStringOf(out));
}

// A malformed input fails the call, which the machine throws as a URIError.
template <UriCodec codec, const char* set>
bool uriCoded(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  std::u16string in, out;
  if (!argText(argc, argv, 0, &in)) return false;
  if (!codec(in.data(), in.size(), set, &out)) {
    // The note must be made before returning, within the same instruction; without it
    // takeErrorKind would report a plain Error.
    if (vm) noteErrorKind(vm, JSE_URI);
    return false;
  }
  return giveResult(result, newStringOf(out));
}

// A call's frame is the machine's current scope while the method runs; the text is
// run in the scope the call was made from, so its variables outlive the call.
JSNode* evalScope(JSVirtualMachine* vm) {
  JSNode* scope = vm->currentScope;
  // Only a frame with a parent is stepped over; any other scope is used as it is.
  if (scope && scope->index == kIndexFrame && scope->parent) scope = scope->parent;
  return scope;
}

// Runs the text only for exactly one string argument; a number, or two arguments, gives false with
// nothing run. The result is a boolean saying whether evalScript succeeded, not the value the
// script produced.
bool globalEval(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  bool ok = false;
  if (vm && argc == 1 && argIsString(argc, argv, 0)) {
    WStringPtr text(toText(argv[0]));
    if (!text) return false;
    ok = evalScript(vm, text.get(), evalScope(vm));
  }
  return giveResult(result, newBoolean(ok ? 1 : 0));
}

// NaN and the infinities have node kinds of their own, so they are sorted out before
// newNumberResult; negative infinity becomes newInfinity(-1).
JSNode* numberNode(double v) {
  if (std::isnan(v)) return newNaN();
  if (std::isinf(v)) return newInfinity(v < 0 ? -1 : 1);
  return newNumberResult(v);
}

bool globalParseFloat(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc < 1 || !argv) return giveResult(result, newNaN());
  return giveResult(result, numberNode(parseFloatPrefix(argv[0])));
}

bool globalParseInt(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc < 1 || !argv) return giveResult(result, newNaN());
  int32_t radix = 0;
  // A radix that argInteger cannot read counts as 0, the same as an absent one.
  if (argc > 1 && !argInteger(argc, argv, 1, &radix)) radix = 0;
  return giveResult(result, numberNode(parseIntPrefix(argv[0], radix)));
}

// Gives 0 when the string constructor's class cannot be found.
uint16_t constructorKind() {
  JSObject* cls = classNamed(kStringConstructorClass);
  return cls ? cls->kind : 0;
}

const WChar* typeName(const JSNode* n) {
  switch (n ? n->kind : uint16_t(JSK_FIRST_CLASS)) {
    case JSK_UNDEFINED: return u"undefined";
    // As in JavaScript, typeof null is object.
    case JSK_NULL: return u"object";
    case JSK_STRING: return u"string";
    case JSK_BOOLEAN: return u"boolean";
    // Integers, doubles, NaN and the infinities are separate node kinds but one script type.
    case JSK_INTEGER:
    case JSK_NAN:
    case JSK_INFINITY:
    case JSK_NUMBER: return u"number";
    case JSK_FUNCTION: return u"function";
    // Builtin callables can have kinds other than JSK_FUNCTION, so the string constructor's kind
    // and native values are tested here; other class instances, such as arrays and dates, are
    // objects.
    default: return n->kind == constructorKind() || isNativeValue(n) ? u"function" : u"object";
  }
}

bool globalTypeof(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  return giveResult(result, newString(argc > 0 ? typeName(argv[0]) : u""));
}

// Number(x): ToNumber, 0 without an argument.
bool globalNumber(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc < 1 || !argv) return giveResult(result, newInteger(0));
  double v = 0;
  if (!scriptNumber(vm, argv[0], &v)) return false;   // a valueOf that threw
  return giveResult(result, numberNode(v));
}

// isNaN and isFinite read ToNumber of the argument; an absent one is undefined, NaN.
bool globalIsNaN(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  return giveResult(result, newBoolean(std::isnan(argValue(argc, argv, 0)) ? 1 : 0));
}

bool globalIsFinite(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  return giveResult(result, newBoolean(std::isfinite(argValue(argc, argv, 0)) ? 1 : 0));
}

// Boolean(x): ToBoolean, false without an argument.
bool globalBoolean(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  bool truth = argc > 0 && argv && truthValue(argv[0]);
  return giveResult(result, newBoolean(truth ? 1 : 0));
}

// The URI functions share uriCoded and differ in codec and character set: decodeURI passes
// kUriReserved where decodeURIComponent passes kNothingReserved. The sets are template arguments,
// so they need static storage.
JSMember kGlobalMembers[] = {
  jsMethod(u"Boolean", globalBoolean),
  jsMethod(u"Number", globalNumber),
  jsMethod(u"decodeURI", uriCoded<decodeUriText, kUriReserved>),
  jsMethod(u"decodeURIComponent", uriCoded<decodeUriText, kNothingReserved>),
  jsMethod(u"encodeURI", uriCoded<encodeUriText, kUriReservedAndMarks>),
  jsMethod(u"encodeURIComponent", uriCoded<encodeUriText, kUriMarks>),
  jsMethod(u"escape", plainCoded<escapeText>),
  jsMethod(u"eval", globalEval),
  jsMethod(u"isFinite", globalIsFinite),
  jsMethod(u"isNaN", globalIsNaN),
  jsMethod(u"parseFloat", globalParseFloat),
  jsMethod(u"parseInt", globalParseInt),
  jsMethod(u"typeof", globalTypeof),
  jsMethod(u"unescape", plainCoded<unescapeText>),
};

// The member count comes from the table's size, so a new function needs just an entry there.
class JSGlobal : public JSObject {
 public:
  JSGlobal() : JSObject(kGlobalMembers, sizeof kGlobalMembers / sizeof kGlobalMembers[0], u"Global") {}
};

}  // namespace

// The descriptor is constructed on the first call and kept until the program ends; later calls do
// nothing.
void registerGlobalClass() { static JSGlobal descriptor; }
