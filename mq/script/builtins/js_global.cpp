// JSGlobal: the global functions, found through the machine's extra scopes.
#include <cmath>
#include <cstdlib>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_run.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool keptByEscape(WChar c) {
  return c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
         (c >= u'a' && c <= u'z');
}

// Units above 255 have no two-digit form; they are written as "%u" and four digits.
size_t escapeUnit(WChar c, WChar* out) {
  if (c == u' ') {
    out[0] = u'+';
    return 1;
  }
  if (keptByEscape(c)) {
    out[0] = c;
    return 1;
  }
  size_t n = 0;
  out[n++] = u'%';
  if (c > 0xFF) {
    out[n++] = u'u';
    out[n++] = WChar(kHexDigits[(c >> 12) & 15]);
    out[n++] = WChar(kHexDigits[(c >> 8) & 15]);
  }
  out[n++] = WChar(kHexDigits[(c >> 4) & 15]);
  out[n++] = WChar(kHexDigits[c & 15]);
  return n;
}

bool globalEscape(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc != 1 || !argIsString(argc, argv, 0)) return giveResult(result, newUndefined());
  uint32_t count = stringLength(argv[0]);
  const WChar* in = nodeText(argv[0]);
  WChar* out = static_cast<WChar*>(std::malloc((size_t(count) * kEscapeUnitsPerChar + 1) * sizeof(WChar)));
  if (!out) return false;
  size_t n = 0;
  for (uint32_t i = 0; i < count; i++) n += escapeUnit(in[i], out + n);
  JSNode* s = newString(out, n);
  std::free(out);
  return giveResult(result, s);
}

// A call's frame is the machine's current scope while the method runs; the text is
// run in the scope the call was made from, so its variables outlive the call.
JSNode* evalScope(JSVirtualMachine* vm) {
  JSNode* scope = vm->currentScope;
  if (scope && scope->index == kIndexFrame && scope->parent) scope = scope->parent;
  return scope;
}

bool globalEval(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  bool ok = false;
  if (vm && argc == 1 && argIsString(argc, argv, 0)) {
    WStringPtr text(toText(argv[0]));
    if (!text) return false;
    ok = evalScript(vm, text.get(), evalScope(vm));
  }
  return giveResult(result, newBoolean(ok ? 1 : 0));
}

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
  if (argc > 1 && !argInteger(argc, argv, 1, &radix)) radix = 0;
  return giveResult(result, numberNode(parseIntPrefix(argv[0], radix)));
}

const WChar* typeName(const JSNode* n) {
  switch (n ? n->kind : uint16_t(JSK_FIRST_CLASS)) {
    case JSK_UNDEFINED: return u"undefined";
    case JSK_STRING: return u"string";
    case JSK_BOOLEAN: return u"boolean";
    case JSK_INTEGER:
    case JSK_NAN:
    case JSK_INFINITY:
    case JSK_NUMBER: return u"number";
    case JSK_FUNCTION: return u"function";
    default: return u"object";
  }
}

bool globalTypeof(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  return giveResult(result, newString(argc > 0 ? typeName(argv[0]) : u""));
}

JSMember kGlobalMembers[] = {
  jsMethod(u"escape", globalEscape),
  jsMethod(u"eval", globalEval),
  jsMethod(u"parseFloat", globalParseFloat),
  jsMethod(u"parseInt", globalParseInt),
  jsMethod(u"typeof", globalTypeof),
};

class JSGlobal : public JSObject {
 public:
  JSGlobal() : JSObject(kGlobalMembers, sizeof kGlobalMembers / sizeof kGlobalMembers[0], u"Global") {}
};

}  // namespace

void registerGlobalClass() { static JSGlobal descriptor; }
