// JSON.stringify's walk: toJSON and the replacer first, then the value's own kind;
// undefined and functions are left out of objects and are null in arrays.
#include <cmath>
#include <string>
#include <vector>
#include "common/crc32.h"
#include "mq/script/builtins/array_edit.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/json_text.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_invoke.h"
#include "mq/script/js_machine.h"

namespace {

// Turns a tree of nodes into JSON text by recursion: writeValue lets prepared substitute the
// value, writes scalars itself and hands objects and arrays to writeComposite, which calls
// writeValue for each child and joins the pieces. One Writer carries the current indent and the
// stack of open containers through the whole walk. Two flags steer it: false with defined true
// stops everything, while false with defined false only means this value has no text, which is why
// writeComposite tests the result together with !defined.
struct Writer {
  JSVirtualMachine* vm;
  const JsonWriteOptions& options;
  std::vector<const JSNode*> open;   // the objects being written, to find cycles
  std::u16string indent;
};

// Frees the nodes made for one member when its writing is over.
struct Owned {
  // The value being written may be one of these nodes or lie inside one, so they must live until
  // writeValue returns, after any nested writing.
  std::vector<JSNode*> nodes;
  ~Owned() {
    for (JSNode* n : nodes) freeNode(n);
  }
  JSNode* keep(JSNode* n) {
    if (n) nodes.push_back(n);
    return n;
  }
};

void quote(const WChar* s, size_t n, std::u16string* out) {
  static const char kHex[] = "0123456789abcdef";
  out->push_back(u'"');
  for (size_t i = 0; i < n; i++) {
    WChar c = s[i];
    switch (c) {
      case u'"': *out += u"\\\""; break;
      case u'\\': *out += u"\\\\"; break;
      case u'\b': *out += u"\\b"; break;
      case u'\f': *out += u"\\f"; break;
      case u'\n': *out += u"\\n"; break;
      case u'\r': *out += u"\\r"; break;
      case u'\t': *out += u"\\t"; break;
      default:
        if (c < 0x20) {
          *out += u"\\u00";
          out->push_back(WChar(kHex[c >> 4]));
          out->push_back(WChar(kHex[c & 15]));
        } else {
          out->push_back(c);
        }
    }
  }
  out->push_back(u'"');
}

// A script function found on value or what it inherits, or null.
JSNode* methodOf(JSVirtualMachine* vm, JSNode* value, const WChar* name) {
  uint32_t hash = nameHash(name);
  // The value's own and inherited members are searched first, so a script's toJSON there wins over
  // one on a native prototype.
  JSNode* m = findInherited(value, hash);
  if (!m) m = nativePrototypeMember(vm, value, hash);
  JSNode* fn = m ? deref(vm, m) : nullptr;
  return fn && fn->kind == JSK_FUNCTION ? fn : nullptr;
}

// value after toJSON and the replacer: a node the writer owns, or value itself.
bool prepared(Writer* w, JSNode* holder, const std::u16string& key, JSNode* value, Owned* owned,
              JSNode** out) {
  *out = value;
  // Made at most once, on first need, and shared by toJSON and the replacer.
  JSNode* keyNode = nullptr;
  // Only objects are asked for toJSON, not numbers or strings.
  if (JSNode* toJson = value->kind >= JSK_FIRST_CLASS ? methodOf(w->vm, value, u"toJSON") : nullptr) {
    keyNode = owned->keep(newString(key.data(), key.size()));
    JSNode* result = nullptr;
    if (!keyNode || !invokeFunction(w->vm, toJson, value, 1, &keyNode, &result)) return false;
    *out = deref(w->vm, owned->keep(result));
  }
  if (w->options.replacer) {
    if (!keyNode) keyNode = owned->keep(newString(key.data(), key.size()));
    JSNode* args[2] = {keyNode, *out};
    JSNode* result = nullptr;
    // The replacer runs second and sees what toJSON returned; its "this" is the holder, whereas
    // toJSON gets the value itself.
    if (!keyNode || !invokeFunction(w->vm, w->options.replacer, holder, 2, args, &result)) return false;
    *out = deref(w->vm, owned->keep(result));
  }
  // A null here makes writeValue return false with defined still true, so the whole walk stops.
  return *out != nullptr;
}

bool writeValue(Writer* w, JSNode* holder, const std::u16string& key, JSNode* value, std::u16string* out,
                bool* defined);

// The member of object under key, or null.
JSNode* memberAt(JSVirtualMachine* vm, JSNode* object, const std::u16string& key) {
  JSNode* keyNode = newString(key.data(), key.size());
  JSElementKey k;
  bool keyed = keyNode && elementKey(keyNode, &k);
  freeNode(keyNode);
  JSNode* m = keyed ? findElement(object, k) : nullptr;
  return m ? deref(vm, m) : nullptr;
}

// Members (or elements) joined as the gap asks: on one line, or one a line.
void joinParts(const Writer& w, const std::vector<std::u16string>& parts, const std::u16string& outer,
               WChar opening, WChar closing, std::u16string* out) {
  out->push_back(opening);
  // With a gap of two spaces and an empty outer, one part gives the opening, a newline, two
  // spaces, the part, a newline and the closing. Without parts the brackets stay together even
  // when a gap is set.
  for (size_t i = 0; i < parts.size(); i++) {
    if (i > 0) out->push_back(u',');
    if (!w.options.gap.empty()) *out += u"\n" + outer + w.options.gap;
    *out += parts[i];
  }
  if (!w.options.gap.empty() && !parts.empty()) *out += u"\n" + outer;
  out->push_back(closing);
}

bool writeComposite(Writer* w, JSNode* object, std::u16string* out) {
  // Only containers on the current path are compared, so [a, a] is written twice without
  // complaint, while an object that contains itself is a TypeError.
  for (const JSNode* o : w->open)
    if (o == object) {
      noteErrorKind(w->vm, JSE_TYPE);
      return false;
    }
  // Bounds the recursion, also where a toJSON returns a fresh object each time and the identity
  // test above never matches.
  if (int(w->open.size()) >= kMaxJsonDepth) {
    noteErrorKind(w->vm, JSE_RANGE);
    return false;
  }
  w->open.push_back(object);
  std::u16string outer = w->indent;
  w->indent += w->options.gap;
  std::vector<std::u16string> parts;
  bool ok = true;
  bool array = object->kind == jsArrayKind();
  if (array) {
    // The length is read once: elements that a toJSON or replacer appends during the walk are not
    // written, and ones it removes are treated as holes.
    for (int64_t i = 0, n = arrayLengthOf(object); ok && i < n; i++) {
      std::string digits = std::to_string(i);
      std::u16string key(digits.begin(), digits.end());
      JSNode* e = findByIndex(object, int32_t(i));
      JSNode* value = e ? deref(w->vm, e) : nullptr;
      std::u16string text;
      bool defined = false;
      // A hole goes through writeValue as a temporary undefined, so a replacer still gets to see
      // and replace it.
      JSNode* undefinedValue = value ? nullptr : newUndefined();
      ok = writeValue(w, object, key, value ? value : undefinedValue, &text, &defined) || !defined;
      freeNode(undefinedValue);
      // An element without text still has to hold its place, or the later ones would shift down.
      parts.push_back(defined ? text : u"null");
    }
  } else {
    std::vector<std::u16string> keys;
    if (w->options.keyList) {
      for (int64_t i = 0, n = arrayLengthOf(w->options.keyList); i < n; i++) {
        JSNode* e = findByIndex(w->options.keyList, int32_t(i));
        WStringPtr text(e ? toText(deref(w->vm, e)) : nullptr);
        if (text) keys.push_back(text.get());
      }
    } else {
      ownKeys(w->vm, object, &keys);
    }
    for (size_t i = 0; ok && i < keys.size(); i++) {
      JSNode* value = memberAt(w->vm, object, keys[i]);
      // The names were collected beforehand, so a member may be absent from this object or removed
      // by an earlier callback; it is skipped.
      if (!value) continue;
      std::u16string text;
      bool defined = false;
      ok = writeValue(w, object, keys[i], value, &text, &defined) || !defined;
      // Nothing has been added to parts yet, so the key disappears along with its value and no
      // stray comma results.
      if (!defined) continue;
      std::u16string part;
      quote(keys[i].data(), keys[i].size(), &part);
      part += w->options.gap.empty() ? u":" : u": ";
      parts.push_back(part + text);
    }
  }
  // Undone on failure as well, so indent and open match the caller's level on every way out of the
  // loops.
  w->indent = outer;
  w->open.pop_back();
  if (ok) joinParts(*w, parts, outer, array ? u'[' : u'{', array ? u']' : u'}', out);
  return ok;
}

bool writeValue(Writer* w, JSNode* holder, const std::u16string& key, JSNode* value, std::u16string* out,
                bool* defined) {
  Owned owned;
  *defined = true;
  if (!prepared(w, holder, key, value, &owned, &value)) return false;
  // Tested after prepared, so a toJSON or replacer that returns undefined drops the member. Native
  // values have a class kind and would otherwise reach the composite branch.
  if (value->kind == JSK_UNDEFINED || value->kind == JSK_FUNCTION || isNativeValue(value)) {
    *defined = false;
    return false;
  }
  if (value->kind == JSK_NULL) {
    *out += u"null";
  } else if (isTextKind(value)) {
    quote(nodeText(value), nodeTextUnits(value), out);
  } else if (isNumberKind(value)) {
    // NaN and the infinities arrive here too and come out as null.
    double v = toNumberValue(value);
    char text[kNumberTextSize];
    formatNumber(v, text);
    *out += std::isfinite(v) ? std::u16string(text, text + std::char_traits<char>::length(text)) : u"null";
  } else if (value->kind == JSK_BOOLEAN) {
    *out += truthValue(value) ? u"true" : u"false";
  } else if (value->kind >= JSK_FIRST_CLASS) {
    return writeComposite(w, value, out);
  } else {
    *defined = false;
    return false;
  }
  return true;
}

}  // namespace

bool jsonWrite(JSVirtualMachine* vm, JSNode* value, const JsonWriteOptions& options, std::u16string* out,
               bool* defined) {
  Writer w{vm, options, {}, u""};
  // The outermost value has no real holder, so a replacer's first call gets the global object as
  // "this" and an empty key.
  return writeValue(&w, vm->globalObject, u"", value, out, defined);
}
