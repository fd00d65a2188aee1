// JSRegExp: the RegExp constructor, exec, test, toString and the flag properties.
#include "mq/script/builtins/js_regexp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/crc32.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

// The flags are single bits combined in one word: "gm" is 1 | 4 = 5. That word opens the payload
// of each RegExp node and is part of the cache key.
constexpr uint32_t kGlobalFlag = 1;
constexpr uint32_t kIgnoreCaseFlag = 2;
constexpr uint32_t kMultilineFlag = 4;
constexpr size_t kFlagsBytes = sizeof(uint32_t);
const WChar kEmptySource[] = u"(?:)";

uint32_t lastIndexHash() {
  static const uint32_t hash = nameHash(u"lastIndex");
  return hash;
}

// A decoded view of a RegExp node's payload. source points into the node itself, so it must not be
// used after the node is freed.
struct RegExpParts {
  uint32_t flags = 0;
  std::u16string_view source;
};

bool readParts(const JSNode* n, RegExpParts* out) {
  // The length test also keeps the unsigned subtraction below from wrapping. Source "ab" makes a
  // payload of 4 + 2 * 2 = 8 bytes, which reads back as (8 - 4) / 2 = 2 units.
  if (!isRegExp(n) || n->length < kFlagsBytes) return false;
  std::memcpy(&out->flags, n->payload(), kFlagsBytes);
  out->source = std::u16string_view(reinterpret_cast<const WChar*>(n->payload() + kFlagsBytes),
                                    (n->length - kFlagsBytes) / 2);
  return true;
}

// "g", "i" and "m", each at most once.
bool parseFlags(std::u16string_view text, uint32_t* flags) {
  *flags = 0;
  for (WChar c : text) {
    uint32_t bit = c == u'g' ? kGlobalFlag : c == u'i' ? kIgnoreCaseFlag : c == u'm' ? kMultilineFlag : 0;
    // An unknown letter or a repeated one fails the whole text: "gg" stops at the second g. The
    // bits gathered so far stay in *flags, so callers must not use it after false.
    if (bit == 0 || (*flags & bit)) return false;
    *flags |= bit;
  }
  return true;
}

// The source as scripts read it back: a "/" of its own gets a backslash, so that
// "/" + source + "/" is the same expression; an empty one is "(?:)".
std::u16string sourceText(std::u16string_view pattern) {
  if (pattern.empty()) return kEmptySource;
  std::u16string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A backslash and the unit after it are copied as a pair, so an already escaped slash is not
    // escaped again. "a/b" becomes "a\/b", and "a\/b" stays as it is; running a stored source
    // through here once more changes nothing.
    if (pattern[i] == u'\\' && i + 1 < pattern.size()) {
      out.append(pattern.substr(i, 2));
      ++i;
    } else {
      if (pattern[i] == u'/') out += u'\\';
      out += pattern[i];
    }
  }
  return out;
}

// ---- compiled expressions, most recently used first ----

struct CacheEntry {
  uint32_t flags;
  std::u16string source;
  std::shared_ptr<const Regex> regex;
};

// Gives the compiled form of a source that sourceText has already normalized, from this thread's
// cache or freshly compiled. Null means failure, with the reason in *error; failures are not
// cached. The shared pointer keeps an expression alive for its user even if a later compile pushes
// it out of the cache.
std::shared_ptr<const Regex> compiled(std::u16string_view source, uint32_t flags, RegexError* error) {
  thread_local std::vector<CacheEntry> cache;
  *error = RegexError::None;
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].flags != flags || cache[i].source != source) continue;
    // A hit trades places with the front entry: with A, B, C cached, asking for C leaves C, B, A.
    // The last entry is the one dropped when the cache is full.
    if (i > 0) std::swap(cache[i], cache[0]);
    return cache[0].regex;
  }
  RegexFlags f;
  f.ignoreCase = flags & kIgnoreCaseFlag;
  f.multiline = flags & kMultilineFlag;
  Regex* re = compileJsRegex(source.data(), source.size(), f, error);
  if (!re) return nullptr;
  std::shared_ptr<const Regex> shared(re, RegexFree{});
  if (cache.size() >= kRegExpCacheSlots) cache.pop_back();
  cache.insert(cache.begin(), CacheEntry{flags, std::u16string(source), shared});
  return shared;
}

// ---- methods ----

std::u16string argumentText(int argc, JSNode** argv, int i) {
  // A missing argument is searched as the word itself, so /undefined/.test() is true. A conversion
  // that yields no text counts as an empty string.
  if (i >= argc || !argv) return u"undefined";
  if (isTextKind(argv[i])) return std::u16string(nodeText(argv[i]), nodeTextUnits(argv[i]));
  WStringPtr text(toText(argv[i]));
  return text ? std::u16string(text.get()) : std::u16string();
}

// Used for pattern and flags, where an explicit undefined means "not given" rather than the text
// "undefined".
bool absent(int argc, JSNode** argv, int i) { return i >= argc || !argv || argv[i]->kind == JSK_UNDEFINED; }

bool failCompile(JSVirtualMachine* vm, RegexError error) {
  return error == RegexError::Syntax ? failWithError(vm, u"SyntaxError", u"invalid regular expression")
                                     : failWithError(vm, u"RangeError", u"regular expression too large");
}

// RegExp(pattern, flags) and new RegExp(...): a RegExp pattern gives its source, and
// its flags unless others are given.
bool regexpConstruct(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  std::u16string source, flags;
  RegExpParts parts;
  if (argc > 0 && readParts(argv[0], &parts)) {
    // The source is copied out of the argument's payload. It is in escaped form already, which
    // newRegExp leaves unchanged.
    source = parts.source;
    if (parts.flags & kGlobalFlag) flags += u'g';
    if (parts.flags & kIgnoreCaseFlag) flags += u'i';
    if (parts.flags & kMultilineFlag) flags += u'm';
  } else if (!absent(argc, argv, 0)) {
    source = argumentText(argc, argv, 0);
  }
  // Given flags replace those of the RegExp argument, they do not add to them: RegExp(/a/g, "i")
  // has only i.
  if (!absent(argc, argv, 1)) flags = argumentText(argc, argv, 1);
  RegexError error = RegexError::None;
  JSNode* re = newRegExp(source, flags, &error);
  if (!re) return failCompile(vm, error);
  return giveResult(result, re);
}

// exec's search: from lastIndex with the g flag (which it then moves), else from 0.
RegexOutcome execOnce(JSVirtualMachine* vm, JSNode* re, const RegExpInfo& info, std::u16string_view text,
                      std::vector<RegexSpan>* spans) {
  double start = info.global ? regexpLastIndex(vm, re) : 0;
  RegexOutcome o = RegexOutcome::NoMatch;
  // A lastIndex that is negative or past the end counts as no match without a search, and so is
  // reset to 0 below. Equal to the length is still allowed, since an empty match can sit there.
  if (start >= 0 && start <= double(text.size())) o = regexpSearch(info, text, size_t(start), spans);
  if (o == RegexOutcome::NoMatch) setRegexpLastIndex(vm, re, 0);
  // With /a/g on "aba" the first call matches 0..1 and stores 1, the second matches 2..3 and
  // stores 3, the third finds nothing and stores 0. After Abort lastIndex keeps its value.
  if (o == RegexOutcome::Match && info.global) setRegexpLastIndex(vm, re, (*spans)[0].end);
  return o;
}

bool regexpExec(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  RegExpInfo info;
  // A self that is no RegExp fails the call without an error object being made.
  if (!regexpInfo(self, &info)) return false;
  std::u16string text = argumentText(argc, argv, 0);
  std::vector<RegexSpan> spans;
  RegexOutcome o = execOnce(vm, self, info, text, &spans);
  if (o == RegexOutcome::Abort) return failWithError(vm, u"RangeError", u"regular expression too complex");
  if (o == RegexOutcome::NoMatch) return giveResult(result, newNull());
  return giveResult(result, newMatchArray(text, spans.data(), info.spanCount));
}

bool regexpTest(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  RegExpInfo info;
  if (!regexpInfo(self, &info)) return false;
  std::u16string text = argumentText(argc, argv, 0);
  std::vector<RegexSpan> spans;
  RegexOutcome o = execOnce(vm, self, info, text, &spans);
  if (o == RegexOutcome::Abort) return failWithError(vm, u"RangeError", u"regular expression too complex");
  return giveResult(result, newBoolean(o == RegexOutcome::Match ? 1 : 0));
}

bool regexpToString(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  WStringPtr text(regexpTextCopy(self));
  if (!text) return false;
  return giveResult(result, newString(text.get()));
}

// The flag properties and source are read-only: a store leaves them as they are.
template <uint32_t flag>
bool flagProperty(JSVirtualMachine*, JSNode* self, int mode, JSNode** value) {
  // A store reports success although nothing changes, so assigning to a flag does not fail the
  // script. Reading it on something that is no RegExp gives false.
  if (mode != JSP_READ) return true;
  RegExpParts parts;
  *value = newBoolean(readParts(self, &parts) && (parts.flags & flag) ? 1 : 0);
  return *value != nullptr;
}

bool sourceProperty(JSVirtualMachine*, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  RegExpParts parts;
  if (!readParts(self, &parts)) parts.source = kEmptySource;
  *value = newString(parts.source.data(), parts.source.size());
  return *value != nullptr;
}

JSMember kRegExpMembers[] = {
  jsMethod(u"RegExp", regexpConstruct),
  jsMethod(u"exec", regexpExec),
  jsMethod(u"test", regexpTest),
  jsMethod(u"toString", regexpToString),
  jsProperty(u"source", sourceProperty),
  jsProperty(u"global", flagProperty<kGlobalFlag>),
  jsProperty(u"ignoreCase", flagProperty<kIgnoreCaseFlag>),
  jsProperty(u"multiline", flagProperty<kMultilineFlag>),
};

class JSRegExp : public JSObject {
 public:
  JSRegExp() : JSObject(kRegExpMembers, sizeof kRegExpMembers / sizeof kRegExpMembers[0], u"RegExp") {}
};

JSObject* regexpClass() {
  static JSRegExp descriptor;
  return &descriptor;
}

}  // namespace

void registerRegExpClass() { regexpClass(); }

uint16_t jsRegExpKind() {
  jsLinkStandardClasses();
  return regexpClass()->kind;
}

// The range test comes first, so nodes of the basic kinds are turned away without jsRegExpKind and
// its linking step.
bool isRegExp(const JSNode* n) { return n && n->kind >= JSK_FIRST_CLASS && n->kind == jsRegExpKind(); }

// Normalizes, compiles, then builds the node. The compiled result is not kept in the node:
// compiling here checks the pattern and fills the cache under the same source and flags that
// regexpInfo later reads from the payload.
JSNode* newRegExp(std::u16string_view pattern, std::u16string_view flagText, RegexError* error) {
  uint32_t flags = 0;
  if (!parseFlags(flagText, &flags)) {
    *error = RegexError::Syntax;
    return nullptr;
  }
  std::u16string source = sourceText(pattern);
  if (!compiled(source, flags, error)) return nullptr;
  std::vector<unsigned char> bytes(kFlagsBytes + source.size() * 2);
  std::memcpy(bytes.data(), &flags, kFlagsBytes);
  std::memcpy(bytes.data() + kFlagsBytes, source.data(), source.size() * 2);
  JSNode* re = newNode(jsRegExpKind(), bytes.data(), uint32_t(bytes.size()));
  JSNode* zero = re ? newInteger(0) : nullptr;
  // setMember takes over zero only when it succeeds, so on failure both nodes are still ours to
  // free. Running out of nodes is reported as Limit, like a pattern that is too large.
  if (!zero || !setMember(re, kIndexNone, lastIndexHash(), zero)) {
    freeNode(zero);
    freeNode(re);
    *error = RegexError::Limit;
    return nullptr;
  }
  return re;
}

// The stored source needs no further escaping. Flags come out in the order g, i, m however they
// were written, so RegExp("a", "mg") gives "/a/gm".
WChar* regexpTextCopy(const JSNode* re) {
  RegExpParts parts;
  if (!readParts(re, &parts)) return nullptr;
  std::u16string text = u"/";
  text.append(parts.source);
  text += u'/';
  if (parts.flags & kGlobalFlag) text += u'g';
  if (parts.flags & kIgnoreCaseFlag) text += u'i';
  if (parts.flags & kMultilineFlag) text += u'm';
  return wideDupN(text.data(), text.size());
}

bool regexpInfo(const JSNode* re, RegExpInfo* out) {
  RegExpParts parts;
  if (!readParts(re, &parts)) return false;
  RegexError error = RegexError::None;
  out->regex = compiled(parts.source, parts.flags, &error);
  out->global = parts.flags & kGlobalFlag;
  out->spanCount = regexSpanCount(out->regex.get());
  return out->regex != nullptr;
}

bool regexpArgument(JSVirtualMachine* vm, int argc, JSNode** argv, RegExpInfo* info, JSNode** object) {
  *object = nullptr;
  if (argc > 0 && isRegExp(argv[0])) {
    *object = argv[0];
    return regexpInfo(argv[0], info);
  }
  std::u16string source = absent(argc, argv, 0) ? std::u16string() : argumentText(argc, argv, 0);
  RegexError error = RegexError::None;
  // A text pattern is compiled without creating a RegExp node. Passing it through sourceText gives
  // it the same cache key as RegExp(text) without flags, and turns an empty pattern into one that
  // matches at once.
  info->regex = compiled(sourceText(source), 0, &error);
  if (!info->regex) return failCompile(vm, error);
  info->global = false;
  info->spanCount = regexSpanCount(info->regex.get());
  return true;
}

// Scripts can store any value in lastIndex, so it is followed through references and converted on
// each read. 2.7 gives 2 and -1.5 gives -1, which execOnce then rejects; infinity stays infinite
// and is rejected too.
double regexpLastIndex(JSVirtualMachine* vm, JSNode* re) {
  JSNode* member = findByName(re, lastIndexHash());
  double v = member ? toNumberValue(deref(vm, member)) : 0;
  return std::isnan(v) ? 0 : std::trunc(v);
}

bool setRegexpLastIndex(JSVirtualMachine* vm, JSNode* re, double value) {
  // The String methods pass null here when their pattern was plain text; there is nothing to
  // update, and that is no failure.
  if (!re) return true;
  JSNode* fresh = newNumberResult(value);
  if (!fresh) return false;
  JSNode* member = findByName(re, lastIndexHash());
  if (!member) {
    if (setMember(re, kIndexNone, lastIndexHash(), fresh)) return true;
    freeNode(fresh);
    return false;
  }
  // The new value takes the old one's place and the old node comes back to be released: through
  // deferFree when there is a machine, at once otherwise.
  JSNode* old = replaceNodeKeep(fresh, member);
  if (!old) {
    freeNode(fresh);
    return false;
  }
  if (vm) deferFree(vm, old);
  else freeNode(old);
  return true;
}

// Needs the spans of a successful match, with count at least 1. For /a(b)?/ on "xa" they are {1,2}
// and {-1,-1}, giving "a" and undefined, index 1 and input "xa".
JSNode* newMatchArray(std::u16string_view text, const RegexSpan* spans, int count) {
  static const uint32_t indexHash = nameHash(u"index"), inputHash = nameHash(u"input");
  JSNode* array = newArray();
  if (!array) return nullptr;
  bool ok = true;
  for (int g = 0; g < count && ok; ++g) {
    const RegexSpan& s = spans[g];
    JSNode* part = s.begin < 0 ? newUndefined() : newString(text.data() + s.begin, size_t(s.end - s.begin));
    // Once stored, a node belongs to the array and goes with it; one that could not be stored is
    // freed here. From the first failure on ok stays false, so the later steps create nothing and
    // the array is freed at the end.
    ok = part && setIndexed(array, part, g);
    if (!ok) freeNode(part);
  }
  JSNode* index = ok ? newInteger(spans[0].begin) : nullptr;
  ok = index && setMember(array, kIndexNone, indexHash, index);
  if (!ok) freeNode(index);
  JSNode* input = ok ? newString(text.data(), text.size()) : nullptr;
  ok = input && setMember(array, kIndexNone, inputHash, input);
  if (!ok) {
    freeNode(input);
    freeNode(array);
    return nullptr;
  }
  return array;
}

RegexOutcome regexpSearch(const RegExpInfo& info, std::u16string_view text, size_t start,
                          std::vector<RegexSpan>* spans) {
  // The vector must have its full size before the search writes through the raw pointer. The -1
  // pairs are what newMatchArray reads as a group without a value.
  spans->assign(size_t(info.spanCount), RegexSpan{-1, -1});
  return searchJsRegex(info.regex.get(), text.data(), text.size(), start, spans->data());
}

// The result is false on every path, so a method can return this call directly; whether an error
// was thrown shows only in vm->thrown. A name other than the two compared below makes a plain
// JSE_ERROR.
bool failWithError(JSVirtualMachine* vm, const char16_t* name, const char16_t* message) {
  if (!vm || vm->handlerCount == 0) return false;   // nobody would catch it
  JSErrorKind kind = wcompare(name, u"SyntaxError") == 0  ? JSE_SYNTAX
                     : wcompare(name, u"RangeError") == 0 ? JSE_RANGE
                                                          : JSE_ERROR;
  JSNode* error = newErrorObject(vm, kind, message);
  if (!error) return false;
  JSNode* ref = adoptObject(vm, error);
  if (!ref) return false;
  // The earlier thrown value is released only once the new reference exists, so a failure above
  // leaves vm->thrown as it was.
  freeNode(vm->thrown);
  vm->thrown = ref;
  return false;
}
