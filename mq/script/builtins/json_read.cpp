// JSON.parse: the grammar of JSON texts, strictly (no comments, trailing commas or
// single quotes); objects and arrays are built as the script's own would be.
#include <cstdlib>
#include <string>
#include "common/crc32.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/json_text.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_share.h"

namespace {

// Recursive descent over 16-bit text: jsonRead sets up one Reader, and readValue looks at the next
// unit to choose an object, an array, a string, a literal word or a number, while the two
// container readers call readValue back for their contents. They share the cursor, which only
// moves forward. Failure travels up as null or false; a container frees what it had built, and the
// error kind is noted once, in jsonRead.
struct Reader {
  JSVirtualMachine* vm;
  const WChar* s;
  size_t n;
  size_t at = 0;
  int depth = 0;
};

void skipSpace(Reader* r) {
  while (r->at < r->n && (r->s[r->at] == u' ' || r->s[r->at] == u'\t' || r->s[r->at] == u'\n' ||
                          r->s[r->at] == u'\r'))
    r->at++;
}

bool take(Reader* r, WChar c) {
  skipSpace(r);
  if (r->at < r->n && r->s[r->at] == c) {
    r->at++;
    return true;
  }
  return false;
}

// The cursor moves only on a full match, so readValue can try one word after another from the same
// place. What follows is not looked at: "truex" yields true, and the x then fails the caller's
// next take or the end test.
bool takeWord(Reader* r, const char16_t* word) {
  size_t i = 0;
  for (; word[i]; i++)
    if (r->at + i >= r->n || r->s[r->at + i] != word[i]) return false;
  r->at += i;
  return true;
}

int hexValue(WChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool readEscape(Reader* r, std::u16string* out) {
  if (r->at >= r->n) return false;
  WChar c = r->s[r->at++];
  switch (c) {
    case u'"': case u'\\': case u'/': out->push_back(c); return true;
    case u'b': out->push_back(u'\b'); return true;
    case u'f': out->push_back(u'\f'); return true;
    case u'n': out->push_back(u'\n'); return true;
    case u'r': out->push_back(u'\r'); return true;
    case u't': out->push_back(u'\t'); return true;
    case u'u': break;
    default: return false;
  }
  // The loop below reads four units without a bounds test, so this must come first.
  if (r->at + 4 > r->n) return false;
  int unit = 0;
  for (int i = 0; i < 4; i++) {
    int h = hexValue(r->s[r->at++]);
    if (h < 0) return false;
    unit = unit * 16 + h;
  }
  out->push_back(WChar(unit));
  return true;
}

bool readString(Reader* r, std::u16string* out) {
  if (!take(r, u'"')) return false;
  while (r->at < r->n) {
    WChar c = r->s[r->at++];
    if (c == u'"') return true;
    // A raw control character, such as a line break inside the quotes, fails the string; it has to
    // be escaped.
    if (c < 0x20) return false;
    if (c != u'\\') out->push_back(c);
    else if (!readEscape(r, out)) return false;
  }
  return false;
}

bool digitAt(const Reader* r, size_t i) { return i < r->n && r->s[i] >= u'0' && r->s[i] <= u'9'; }

JSNode* readNumber(Reader* r) {
  size_t start = r->at, i = r->at;
  if (i < r->n && r->s[i] == u'-') i++;
  if (!digitAt(r, i)) return nullptr;
  // A leading zero ends the integer part: "012" reads as 0 and leaves "12", which no caller
  // accepts there.
  if (r->s[i] == u'0') i++;
  else while (digitAt(r, i)) i++;
  if (i < r->n && r->s[i] == u'.') {
    if (!digitAt(r, ++i)) return nullptr;
    while (digitAt(r, i)) i++;
  }
  if (i < r->n && (r->s[i] == u'e' || r->s[i] == u'E')) {
    i++;
    if (i < r->n && (r->s[i] == u'+' || r->s[i] == u'-')) i++;
    if (!digitAt(r, i)) return nullptr;
    while (digitAt(r, i)) i++;
  }
  // The scan let through only ASCII units, so narrowing loses nothing; strtod needs the terminator
  // that a text given by length may lack.
  std::string ascii(r->s + start, r->s + i);
  r->at = i;
  return newNumberResult(std::strtod(ascii.c_str(), nullptr));
}

JSNode* readValue(Reader* r);

// child goes into parent under key (an element when index >= 0); objects by reference.
bool putChild(Reader* r, JSNode* parent, int32_t index, const std::u16string& key, JSNode* child) {
  JSNode* stored = child->kind >= JSK_FIRST_CLASS ? adoptObject(r->vm, child) : child;
  if (!stored) return false;
  if (index >= 0) {
    if (setIndexed(parent, stored, index)) return true;
  } else {
    uint32_t hash = keyHash(key.data(), key.size());
    rememberKeyText(hash, key.data(), key.size());
    JSNode* old = findByName(parent, hash);   // a repeated key: the last one wins
    if (old ? replaceNode(stored, old) : setMember(parent, kIndexNone, hash, stored)) return true;
  }
  // A node that could not be attached is freed here, so readArray and readObject free only their
  // container.
  freeNode(stored);
  return false;
}

JSNode* readArray(Reader* r) {
  JSNode* array = newArray();
  if (!array) return nullptr;
  // The closing bracket is accepted here or after an element, not after a comma: in "[1,]"
  // readValue meets the bracket and fails.
  if (take(r, u']')) return array;
  for (int32_t i = 0;; i++) {
    JSNode* e = readValue(r);
    if (!e || !putChild(r, array, i, u"", e)) break;
    if (take(r, u']')) return array;
    if (!take(r, u',')) break;
  }
  freeNode(array);
  return nullptr;
}

JSNode* readObject(Reader* r) {
  JSNode* object = newPlainObject();
  if (!object) return nullptr;
  if (take(r, u'}')) return object;
  for (;;) {
    std::u16string key;
    skipSpace(r);
    if (!readString(r, &key) || !take(r, u':')) break;
    JSNode* v = readValue(r);
    if (!v || !putChild(r, object, -1, key, v)) break;
    if (take(r, u'}')) return object;
    if (!take(r, u',')) break;
  }
  freeNode(object);
  return nullptr;
}

JSNode* readValue(Reader* r) {
  skipSpace(r);
  // The depth test applies to scalars too. With a limit of 2, "[[]]" would pass, since readArray
  // sees the bracket before asking for a value, but "[[1]]" would fail.
  if (r->at >= r->n || r->depth >= kMaxJsonDepth) return nullptr;
  WChar c = r->s[r->at];
  if (c == u'{' || c == u'[') {
    r->at++;
    r->depth++;
    JSNode* v = c == u'{' ? readObject(r) : readArray(r);
    r->depth--;
    return v;
  }
  if (c == u'"') {
    std::u16string text;
    return readString(r, &text) ? newString(text.data(), text.size()) : nullptr;
  }
  if (takeWord(r, u"true")) return newBoolean(1);
  if (takeWord(r, u"false")) return newBoolean(0);
  if (takeWord(r, u"null")) return newNull();
  // Anything unrecognised lands here and gives null unless it starts with a digit or a minus.
  return readNumber(r);
}

}  // namespace

JSNode* jsonRead(JSVirtualMachine* vm, const WChar* text, size_t length) {
  Reader r{vm, text, length};
  JSNode* value = readValue(&r);
  skipSpace(&r);
  // A good value followed by more text, as in "1 2", is freed and refused.
  if (value && r.at == r.n) return value;
  freeNode(value);
  noteErrorKind(vm, JSE_SYNTAX);
  return nullptr;
}
