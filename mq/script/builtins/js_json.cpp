// JSJson: the global JSON object, parse and stringify (json_read.cpp, json_write.cpp).
#include <algorithm>
#include <string>
#include "mq/script/builtins/array_edit.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/json_text.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"
#include "mq/script/js_primitive.h"

namespace {

// Turns JSON text into script values and back, leaving the reading to jsonRead and the writing to
// jsonWrite. The methods here prepare the arguments: parse finds the source text, stringify sorts
// out the replacer, key list and indent. Both hand their result to giveResult or fail the call
// with false.
bool jsonParse(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  // Text is read in place with its own length; other values go through scriptText, and a missing
  // argument is parsed as the word undefined.
  if (argc > 0 && isTextKind(argv[0])) return giveResult(result, jsonRead(vm, nodeText(argv[0]), nodeTextUnits(argv[0])));
  WChar* converted = nullptr;
  if (argc > 0 && !scriptText(vm, argv[0], &converted)) return false;
  WStringPtr text(converted);
  std::u16string source = text ? std::u16string(text.get()) : std::u16string(u"undefined");
  return giveResult(result, jsonRead(vm, source.data(), source.size()));
}

// The indent stringify's third argument gives: a count of spaces or a text, at most ten.
std::u16string gapOf(int argc, JSNode** argv) {
  if (argc < 3) return u"";
  JSNode* space = argv[2];
  if (isNumberKind(space)) {
    // Capped while still a double, so a huge count is not cast; 3 gives three spaces, 0 and -2
    // give none.
    double count = std::min(double(kMaxJsonGap), argIntegerValue(argc, argv, 2, 0));
    return count >= 1 ? std::u16string(size_t(count), u' ') : u"";
  }
  if (isTextKind(space)) return std::u16string(nodeText(space), std::min<size_t>(nodeTextUnits(space), kMaxJsonGap));
  return u"";
}

bool jsonStringify(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  JsonWriteOptions options;
  if (argc > 1 && argv[1]->kind == JSK_FUNCTION) options.replacer = argv[1];
  else if (argc > 1 && argv[1]->kind == jsArrayKind()) options.keyList = argv[1];
  options.gap = gapOf(argc, argv);
  JSNode* undefinedValue = argc > 0 ? nullptr : newUndefined();
  std::u16string text;
  bool defined = false;
  bool ok = jsonWrite(vm, argc > 0 ? argv[0] : undefinedValue, options, &text, &defined);
  freeNode(undefinedValue);
  // A false from jsonWrite has two meanings: with defined unset the value has no JSON text and the
  // result is undefined; with it set the call fails.
  if (!ok) return !defined && giveResult(result, newUndefined());
  if (text.size() > kMaxStringUnits) return false;
  return giveResult(result, newString(text.data(), text.size()));
}

JSMember kJsonMembers[] = {
  jsMethod(u"parse", jsonParse),
  jsMethod(u"stringify", jsonStringify),
};

class JSJson : public JSObject {
 public:
  JSJson() : JSObject(kJsonMembers, sizeof kJsonMembers / sizeof kJsonMembers[0], u"JSON") {}
};

}  // namespace

void registerJsonClass() { static JSJson descriptor; }
