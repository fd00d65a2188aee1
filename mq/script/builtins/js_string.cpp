// JSString: methods of every string value (the class has the string kind 2).
// Lengths and positions count 16-bit code units.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

int64_t clampTo(int64_t v, int64_t low, int64_t high) { return v < low ? low : v > high ? high : v; }

// Positions from ... to - 1 of self as a new string.
JSNode* part(const JSNode* self, int64_t from, int64_t to) {
  if (to <= from) return newString(u"", 0);
  return newString(stringUnits(self) + from, size_t(to - from));
}

JSNode* copyOfSelf(const JSNode* self) { return part(self, 0, stringLength(self)); }

bool stringConstruct(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  WStringPtr text(argc > 0 ? toText(argv[0]) : nullptr);
  return giveResult(result, newString(text ? text.get() : u""));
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

bool stringIndexOf(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc == 0) return giveResult(result, newInteger(-1));
  WStringPtr needle(toText(argv[0]));
  if (!needle) return false;
  int64_t length = stringLength(self), count = wlen(needle.get());
  int32_t start = 0;
  if (argc > 1 && !argInteger(argc, argv, 1, &start)) start = 0;
  int64_t from = clampTo(start, 0, length - 1);
  int32_t found = -1;
  if (length > 0 && count > 0) {
    for (int64_t at = from; at + count <= length && found < 0; at++)
      if (matchesAt(stringUnits(self), needle.get(), uint32_t(count), uint32_t(at))) found = int32_t(at);
  }
  return giveResult(result, newInteger(found));
}

// The last occurrence whose final unit lies at or before from. Scanning backward from
// there finds what a forward search of the reversed needle in the reversed text finds.
bool stringLastIndexOf(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc == 0) return giveResult(result, newInteger(-1));
  WStringPtr needle(toText(argv[0]));
  if (!needle) return false;
  int64_t length = stringLength(self), count = wlen(needle.get());
  int32_t given = 0;
  int64_t from = length - 1;
  if (argc > 1 && argInteger(argc, argv, 1, &given)) from = given;
  from = clampTo(from, 0, length - 1);
  int32_t found = -1;
  if (length > 0 && count > 0) {
    for (int64_t at = from - count + 1; at >= 0 && found < 0; at--)
      if (matchesAt(stringUnits(self), needle.get(), uint32_t(count), uint32_t(at))) found = int32_t(at);
  }
  return giveResult(result, newInteger(found));
}

bool stringCopy(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  return giveResult(result, copyOfSelf(self));
}

// slice: the end is inclusive; a negative end counts back from the last unit.
bool stringSlice(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc == 0) return giveResult(result, copyOfSelf(self));
  int64_t length = stringLength(self);
  int32_t v;
  int64_t start = argInteger(argc, argv, 0, &v) ? v : 0;
  if (start < 0) start = 0;
  int64_t end = length - 1;
  if (argInteger(argc, argv, 1, &v)) end = v < 0 ? v + length - 1 : v;
  if (end < start) return giveResult(result, newString(u"", 0));
  if (end > length - 1) end = length - 1;
  return giveResult(result, part(self, start, end + 1));
}

bool stringSubstr(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc == 0) return giveResult(result, copyOfSelf(self));
  int64_t length = stringLength(self);
  int32_t v;
  int64_t start = argInteger(argc, argv, 0, &v) ? v : 0;
  if (start < 0 || start >= length) start = 0;
  int64_t count = length - start;
  if (argc == 2 && argInteger(argc, argv, 1, &v) && v >= 0 && v <= count) count = v;
  return giveResult(result, part(self, start, start + count));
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

template <WChar (*change)(WChar)>
bool changeCase(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  JSNode* copy = copyOfSelf(self);
  if (!copy) return false;
  WChar* units = reinterpret_cast<WChar*>(copy->payload());
  for (uint32_t i = 0; i < stringLength(copy); i++) units[i] = change(units[i]);
  return giveResult(result, copy);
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
  jsMethod(u"match", stringCopy),
  jsMethod(u"replace", stringCopy),
  jsMethod(u"search", stringCopy),
  jsMethod(u"slice", stringSlice),
  jsMethod(u"substr", stringSubstr),
  jsMethod(u"substring", stringSubstring),
  jsMethod(u"toLowerCase", changeCase<wlowerUnit>),
  jsMethod(u"toUpperCase", changeCase<wupperUnit>),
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
