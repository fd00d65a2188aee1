// JSString: methods of every string value (the class has the string kind 2).
// Lengths and positions count 16-bit code units.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include "mq/script/builtins/array_edit.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"
#include "mq/text/regex_case.h"
#include "mq/script/js_primitive.h"

namespace {

int64_t clampTo(int64_t v, int64_t low, int64_t high) { return v < low ? low : v > high ? high : v; }

// Positions from ... to - 1 of self as a new string.
JSNode* part(const JSNode* self, int64_t from, int64_t to) {
  if (to <= from) return newString(u"", 0);
  return newString(stringUnits(self) + from, size_t(to - from));
}

JSNode* copyOfSelf(const JSNode* self) { return part(self, 0, stringLength(self)); }

bool stringConstruct(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  if (argc > 0 && isTextKind(argv[0]))   // all its units, NULs included
    return giveResult(result, newString(nodeText(argv[0]), nodeTextUnits(argv[0])));
  WChar* converted = nullptr;
  if (argc > 0 && !scriptText(vm, argv[0], &converted)) return false;   // a toString that threw
  WStringPtr text(converted);
  return giveResult(result, newString(text ? text.get() : u""));
}

// toString and valueOf of a string value give the string itself.
bool stringItself(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  return giveResult(result, copyOfSelf(self));
}

bool stringCharAt(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int32_t i;
  if (argInteger(argc, argv, 0, &i) && i >= 0 && uint32_t(i) < stringLength(self))
    return giveResult(result, part(self, i, int64_t(i) + 1));
  return giveResult(result, newString(u"", 0));
}

bool stringCharCodeAt(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int32_t i;
  if (argInteger(argc, argv, 0, &i) && i >= 0 && uint32_t(i) < stringLength(self))
    return giveResult(result, newInteger(stringUnits(self)[i]));
  return giveResult(result, newNaN());
}

bool stringConcat(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::u16string text(stringUnits(self), stringLength(self));
  for (int i = 0; i < argc; i++)
    if (argIsString(argc, argv, i)) text.append(nodeText(argv[i]), stringLength(argv[i]));
  return giveResult(result, newString(text.data(), text.size()));
}


bool matchesAt(const WChar* s, const WChar* needle, uint32_t count, uint32_t at) {
  return std::memcmp(s + at, needle, count * sizeof(WChar)) == 0;
}

// The text of argument 0 ("undefined" when absent).
bool needleOf(int argc, JSNode** argv, std::u16string* out) {
  if (argIsString(argc, argv, 0)) {
    out->assign(stringUnits(argv[0]), stringLength(argv[0]));
    return true;
  }
  WStringPtr text(argc > 0 ? toText(argv[0]) : nullptr);
  if (argc > 0 && !text) return false;
  *out = text ? text.get() : u"undefined";
  return true;
}

// The first occurrence at or after the start position.
bool stringIndexOf(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::u16string needle;
  if (!needleOf(argc, argv, &needle)) return false;
  int64_t length = stringLength(self), count = int64_t(needle.size());
  int64_t found = -1;
  for (int64_t at = clampTo(int64_t(argIntegerValue(argc, argv, 1, 0)), 0, length); at + count <= length && found < 0; at++)
    if (matchesAt(stringUnits(self), needle.data(), uint32_t(count), uint32_t(at))) found = at;
  return giveResult(result, newNumberResult(double(found)));
}

// The last occurrence that starts at or before the position (NaN or absent: the end).
bool stringLastIndexOf(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::u16string needle;
  if (!needleOf(argc, argv, &needle)) return false;
  int64_t length = stringLength(self), count = int64_t(needle.size());
  double given = argc > 1 && argv ? toNumberValue(argv[1]) : NAN;
  int64_t from = std::isnan(given) ? length : int64_t(std::max(0.0, std::min(double(length), std::trunc(given))));
  int64_t found = -1;
  for (int64_t at = std::min(from, length - count); at >= 0 && found < 0; at--)
    if (matchesAt(stringUnits(self), needle.data(), uint32_t(count), uint32_t(at))) found = at;
  return giveResult(result, newNumberResult(double(found)));
}

bool appendPart(JSNode* array, const JSNode* self, int64_t from, int64_t to) {
  JSNode* piece = part(self, from, to);
  if (piece && setIndexed(array, piece, int32_t(arrayLengthOf(array)))) return true;
  freeNode(piece);
  return false;
}

// split with a text separator or a RegExp; an empty text separator splits into code
// units, none gives the whole string.
bool stringSplit(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc > 0 && isRegExp(argv[0])) return stringSplitByRegExp(vm, self, argc, argv, result);
  JSNode* array = newArray();
  if (!array) return false;
  int64_t length = stringLength(self);
  double limit = argc > 1 && argv[1]->kind != JSK_UNDEFINED ? double(toUint32(argv[1])) : 4294967295.0;
  bool hasSeparator = argc > 0 && argv[0]->kind != JSK_UNDEFINED;
  std::u16string separator;
  bool ok = hasSeparator ? needleOf(argc, argv, &separator) : limit == 0 || appendPart(array, self, 0, length);
  if (ok && hasSeparator) {
    int64_t count = int64_t(separator.size()), from = 0;
    for (int64_t at = count == 0 ? 1 : 0; ok && arrayLengthOf(array) < limit && at + count <= length && at < length;) {
      if (!matchesAt(stringUnits(self), separator.data(), uint32_t(count), uint32_t(at))) {
        at++;
        continue;
      }
      ok = appendPart(array, self, from, at);
      from = at + count;
      at = count == 0 ? at + 1 : from;
    }
    if (ok && arrayLengthOf(array) < limit && (length > 0 || count > 0)) ok = appendPart(array, self, from, length);
  }
  if (!ok) freeNode(array);
  return ok && giveResult(result, array);
}

// slice: the end is exclusive; negative positions count from the end.
bool stringSlice(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int64_t length = stringLength(self);
  int64_t start = argPosition(argc, argv, 0, length, 0), end = argPosition(argc, argv, 1, length, length);
  return giveResult(result, part(self, start, end));
}

// substr: a start (negative from the end) and a count.
bool stringSubstr(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int64_t length = stringLength(self);
  int64_t start = argPosition(argc, argv, 0, length, 0);
  double count = std::min(std::max(argIntegerValue(argc, argv, 1, double(length)), 0.0), double(length - start));
  return giveResult(result, part(self, start, start + int64_t(count)));
}

// substring: the end is exclusive and the bounds may come in either order. A bound
// that is missing or unreadable is 0 for the start and the length for the end.
bool stringSubstring(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc == 0) return giveResult(result, copyOfSelf(self));
  int64_t length = stringLength(self);
  int32_t v;
  int64_t start = argInteger(argc, argv, 0, &v) ? clampTo(v, 0, length) : 0;
  int64_t end = argInteger(argc, argv, 1, &v) ? clampTo(v, 0, length) : length;
  if (start > end) std::swap(start, end);
  return giveResult(result, part(self, start, end));
}

template <std::u16string (*change)(const WChar*, size_t)>
bool changeCase(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  std::u16string text = change(stringUnits(self), stringLength(self));
  return giveResult(result, newString(text.data(), text.size()));
}

bool stringLengthProperty(JSVirtualMachine*, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;   // a string's length cannot be set
  *value = newInteger(int32_t(stringLength(self)));
  return *value != nullptr;
}

JSMember kStringMembers[] = {
  jsMethod(u"String", stringConstruct),
  jsMethod(u"charAt", stringCharAt),
  jsMethod(u"charCodeAt", stringCharCodeAt),
  jsMethod(u"concat", stringConcat),
  jsMethod(u"fromCharCode", jsFromCharCode),
  jsMethod(u"indexOf", stringIndexOf),
  jsMethod(u"lastIndexOf", stringLastIndexOf),
  jsMethod(u"match", stringMatch),
  jsMethod(u"replace", stringReplace),
  jsMethod(u"search", stringSearch),
  jsMethod(u"slice", stringSlice),
  jsMethod(u"split", stringSplit),
  jsMethod(u"substr", stringSubstr),
  jsMethod(u"substring", stringSubstring),
  jsMethod(u"toLowerCase", changeCase<caseLowerText>),
  jsMethod(u"toUpperCase", changeCase<caseUpperText>),
  jsMethod(u"toString", stringItself),
  jsMethod(u"valueOf", stringItself),
  jsMethod(kRegExpLiteralMethod, stringToRegExp),
  jsProperty(u"length", stringLengthProperty),
};

class JSString : public JSObject {
 public:
  JSString() : JSObject(kStringMembers, sizeof kStringMembers / sizeof kStringMembers[0], u"String") {}
};

JSMember kStringConstructorMembers[] = {
  jsMethod(u"fromCharCode", jsFromCharCode),
};

// The global String object: String.fromCharCode(...) is called on it.
class JSStringConstructor : public JSObject {
 public:
  JSStringConstructor()
      : JSObject(kStringConstructorMembers, sizeof kStringConstructorMembers / sizeof kStringConstructorMembers[0],
                 kStringConstructorClass) {}
};

}  // namespace

// Each argument is a code unit: ToUint16 of its number (NaN is 0).
bool jsFromCharCode(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  std::u16string text;
  for (int i = 0; i < argc && argv; i++) text.push_back(WChar(toUint32(argv[i]) & 0xFFFF));
  return giveResult(result, newString(text.data(), text.size()));
}

void registerStringClass() { static JSString descriptor; }
void registerStringConstructor() { static JSStringConstructor descriptor; }
