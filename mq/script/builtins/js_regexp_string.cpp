// The String methods that take regular expressions: match, search, replace (also
// with a text pattern) and split by a RegExp, and the literal /.../ of the compiler.
// The string is copied first: a replacement function may change the variable that
// held it.
#include <string>
#include <string_view>
#include <vector>

#include "mq/script/builtins/array_edit.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

using Spans = std::vector<RegexSpan>;

std::u16string selfText(const JSNode* self) { return std::u16string(stringUnits(self), stringLength(self)); }

std::u16string argumentTextOf(int argc, JSNode** argv, int i) {
  if (i >= argc || !argv) return u"undefined";
  if (isTextKind(argv[i])) return std::u16string(nodeText(argv[i]), nodeTextUnits(argv[i]));
  WStringPtr text(toText(argv[i]));
  return text ? std::u16string(text.get()) : std::u16string();
}

bool failSearch(JSVirtualMachine* vm) {
  return failWithError(vm, u"RangeError", u"regular expression too complex");
}

// Every match from the start, as a global match and replace find them: after an empty
// match the next search starts one unit further on.
RegexOutcome allMatches(const RegExpInfo& info, std::u16string_view text, std::vector<Spans>* out) {
  size_t start = 0;
  while (start <= text.size()) {
    Spans spans;
    RegexOutcome o = regexpSearch(info, text, start, &spans);
    if (o != RegexOutcome::Match) return o == RegexOutcome::Abort ? o : RegexOutcome::Match;
    size_t begin = size_t(spans[0].begin), end = size_t(spans[0].end);
    start = end == begin ? end + 1 : end;
    out->push_back(std::move(spans));
  }
  return RegexOutcome::Match;
}

// The matches replace works on: all of them for a global RegExp, else the first.
RegexOutcome replaceMatches(JSVirtualMachine* vm, int argc, JSNode** argv, std::u16string_view text,
                            std::vector<Spans>* out, int* spanCount) {
  RegExpInfo info;
  if (argc > 0 && isRegExp(argv[0])) {
    if (!regexpInfo(argv[0], &info)) return RegexOutcome::Abort;
    *spanCount = info.spanCount;
    if (info.global) {
      RegexOutcome o = allMatches(info, text, out);
      setRegexpLastIndex(vm, argv[0], 0);
      return o;
    }
    Spans spans;
    RegexOutcome o = regexpSearch(info, text, 0, &spans);
    if (o == RegexOutcome::Match) out->push_back(std::move(spans));
    if (o == RegexOutcome::NoMatch) setRegexpLastIndex(vm, argv[0], 0);   // as exec leaves it
    return o;
  }
  std::u16string needle = argumentTextOf(argc, argv, 0);   // a text pattern is no expression
  *spanCount = 1;
  size_t at = text.find(needle);
  if (at != std::u16string_view::npos) out->push_back(Spans{RegexSpan{int(at), int(at + needle.size())}});
  return out->empty() ? RegexOutcome::NoMatch : RegexOutcome::Match;
}

std::u16string_view spanText(std::u16string_view text, const RegexSpan& s) {
  if (s.begin < 0) return {};
  return text.substr(size_t(s.begin), size_t(s.end - s.begin));
}

// The replacement text with $$, $&, $`, $' and $1..$99 (two digits when they name a
// group, else one) filled in; anything else after "$" stays as written.
void expandReplacement(std::u16string* out, std::u16string_view pattern, std::u16string_view text,
                       const Spans& spans) {
  int groups = int(spans.size()) - 1;
  const RegexSpan& whole = spans[0];
  for (size_t i = 0; i < pattern.size(); ++i) {
    WChar c = pattern[i];
    WChar next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
    if (c != u'$' || next == 0) {
      out->push_back(c);
      continue;
    }
    if (next == u'$') { out->push_back(u'$'); ++i; continue; }
    if (next == u'&') { out->append(spanText(text, whole)); ++i; continue; }
    if (next == u'`') { out->append(text.substr(0, size_t(whole.begin))); ++i; continue; }
    if (next == u'\'') { out->append(text.substr(size_t(whole.end))); ++i; continue; }
    if (next >= u'0' && next <= u'9') {
      int one = next - u'0';
      WChar after = i + 2 < pattern.size() ? pattern[i + 2] : 0;
      int two = after >= u'0' && after <= u'9' ? one * 10 + (after - u'0') : 0;
      if (two >= 1 && two <= groups) {
        out->append(spanText(text, spans[size_t(two)]));
        i += 2;
        continue;
      }
      if (one >= 1 && one <= groups) {
        out->append(spanText(text, spans[size_t(one)]));
        ++i;
        continue;
      }
    }
    out->push_back(c);
  }
}

// The replacement function's arguments: the match, its groups, the offset, the string.
std::vector<JSNode*> callbackArguments(std::u16string_view text, const Spans& spans) {
  std::vector<JSNode*> args;
  for (const RegexSpan& s : spans)
    args.push_back(s.begin < 0 ? newUndefined() : newString(text.data() + s.begin, size_t(s.end - s.begin)));
  args.push_back(newInteger(spans[0].begin));
  args.push_back(newString(text.data(), text.size()));
  return args;
}

bool appendText(JSNode* array, std::u16string_view piece) {
  JSNode* n = newString(piece.data(), piece.size());
  if (n && setIndexed(array, n, int32_t(arrayLengthOf(array)))) return true;
  freeNode(n);
  return false;
}

bool appendUndefined(JSNode* array) {
  JSNode* n = newUndefined();
  if (n && setIndexed(array, n, int32_t(arrayLengthOf(array)))) return true;
  freeNode(n);
  return false;
}

}  // namespace

// Without g: what exec gives. With g: the texts of all matches, or null for none.
bool stringMatch(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  RegExpInfo info;
  JSNode* object = nullptr;
  if (!regexpArgument(vm, argc, argv, &info, &object)) return false;
  std::u16string text = selfText(self);
  if (!info.global) {
    Spans spans;
    RegexOutcome o = regexpSearch(info, text, 0, &spans);
    if (o == RegexOutcome::Abort) return failSearch(vm);
    if (o == RegexOutcome::NoMatch) {
      setRegexpLastIndex(vm, object, 0);   // as exec leaves it
      return giveResult(result, newNull());
    }
    return giveResult(result, newMatchArray(text, spans.data(), info.spanCount));
  }
  std::vector<Spans> matches;
  RegexOutcome o = allMatches(info, text, &matches);
  setRegexpLastIndex(vm, object, 0);
  if (o == RegexOutcome::Abort) return failSearch(vm);
  if (matches.empty()) return giveResult(result, newNull());
  JSNode* array = newArray();
  for (const Spans& m : matches) {
    if (!array || !appendText(array, spanText(text, m[0]))) {
      freeNode(array);
      return false;
    }
  }
  return giveResult(result, array);
}

// The position of the first match from the start (lastIndex and g play no part).
bool stringSearch(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  RegExpInfo info;
  JSNode* object = nullptr;
  if (!regexpArgument(vm, argc, argv, &info, &object)) return false;
  std::u16string text = selfText(self);
  Spans spans;
  RegexOutcome o = regexpSearch(info, text, 0, &spans);
  if (o == RegexOutcome::Abort) return failSearch(vm);
  return giveResult(result, newInteger(o == RegexOutcome::Match ? spans[0].begin : -1));
}

namespace {

// The text a built-in function given as the replacement makes of one match.
bool nativeReplacement(JSVirtualMachine* vm, const JSNode* native, std::vector<JSNode*> args,
                       std::u16string* piece) {
  JSNode* value = nullptr;
  bool ok = callNativeValue(vm, native, int(args.size()), args.data(), &value);
  for (JSNode* a : args) freeNode(a);
  WStringPtr text(ok ? toText(value) : nullptr);
  freeNode(value);
  if (!text) return false;
  piece->assign(text.get());
  return true;
}

}  // namespace

bool stringReplace(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  std::u16string text = selfText(self);
  std::vector<Spans> matches;
  int spanCount = 1;
  RegexOutcome found = replaceMatches(vm, argc, argv, text, &matches, &spanCount);
  if (found == RegexOutcome::Abort) return failSearch(vm);
  JSNode* fn = argc > 1 && argv[1]->kind == JSK_FUNCTION ? argv[1] : nullptr;
  const JSNode* native = argc > 1 && isNativeValue(argv[1]) ? argv[1] : nullptr;
  JSPin fnPin = pinNode(fn);
  std::u16string pattern = fn || native ? std::u16string() : argumentTextOf(argc, argv, 1);
  std::u16string out;
  size_t done = 0;
  for (const Spans& m : matches) {
    out.append(text, done, size_t(m[0].begin) - done);
    if (fn) {
      std::u16string piece;
      JSNode* live = pinnedNode(fnPin);   // the function may have been replaced meanwhile
      if (!live || !callForText(vm, live, callbackArguments(text, m), &piece)) return false;
      out += piece;
    } else if (native) {
      std::u16string piece;
      if (!nativeReplacement(vm, native, callbackArguments(text, m), &piece)) return false;
      out += piece;
    } else {
      expandReplacement(&out, pattern, text, m);
    }
    done = size_t(m[0].end);
  }
  out.append(text, done, std::u16string::npos);
  return giveResult(result, newString(out.data(), out.size()));
}

// split by a RegExp: a match that would cut nothing off (empty, where the last piece
// ended) is passed over; groups of each cut join the pieces.
bool stringSplitByRegExp(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  RegExpInfo info;
  if (!regexpInfo(argv[0], &info)) return false;
  std::u16string text = selfText(self);
  double limit = argc > 1 && argv[1]->kind != JSK_UNDEFINED ? double(toUint32(argv[1])) : 4294967295.0;
  JSNode* array = newArray();
  if (!array) return false;
  auto full = [&]() { return double(arrayLengthOf(array)) >= limit; };
  bool ok = true;
  Spans spans;
  if (limit == 0) return giveResult(result, array);
  if (text.empty()) {
    RegexOutcome o = regexpSearch(info, text, 0, &spans);
    if (o == RegexOutcome::Abort) return freeNode(array), failSearch(vm);
    if (o == RegexOutcome::NoMatch) ok = appendText(array, text);
    if (!ok) freeNode(array);
    return ok && giveResult(result, array);
  }
  size_t piece = 0, from = 0;
  while (ok && from < text.size()) {
    RegexOutcome o = regexpSearch(info, text, from, &spans);
    if (o == RegexOutcome::Abort) return freeNode(array), failSearch(vm);
    if (o == RegexOutcome::NoMatch || size_t(spans[0].begin) >= text.size()) break;
    size_t begin = size_t(spans[0].begin), end = size_t(spans[0].end);
    if (end == piece) {
      from = begin + 1;
      continue;
    }
    ok = appendText(array, std::u16string_view(text).substr(piece, begin - piece));
    if (ok && full()) return giveResult(result, array);
    for (size_t g = 1; ok && g < spans.size(); ++g) {
      ok = spans[g].begin < 0 ? appendUndefined(array) : appendText(array, spanText(text, spans[g]));
      if (ok && full()) return giveResult(result, array);
    }
    piece = from = end;
  }
  if (ok) ok = appendText(array, std::u16string_view(text).substr(piece));
  if (!ok) freeNode(array);
  return ok && giveResult(result, array);
}

bool stringToRegExp(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  RegexError error = RegexError::None;
  std::u16string flags = argc > 0 ? argumentTextOf(argc, argv, 0) : std::u16string();
  JSNode* re = newRegExp(selfText(self), flags, &error);
  if (!re) {
    return failWithError(vm, error == RegexError::Syntax ? u"SyntaxError" : u"RangeError",
                         u"invalid regular expression");
  }
  return giveResult(result, re);
}
