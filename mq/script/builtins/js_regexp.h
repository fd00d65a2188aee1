// RegExp objects and what the String methods need of them. An instance is a node of
// the RegExp kind whose payload holds its flags and source; lastIndex is a plain
// member, so scripts read and set it as any other. Compiled expressions come from a
// per-thread cache keyed by source and flags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mq/script/js_node.h"
#include "mq/text/regex.h"

class JSVirtualMachine;

uint16_t jsRegExpKind();
void registerRegExpClass();
bool isRegExp(const JSNode* n);

// A new RegExp of source and flags texts; null on a malformed pattern or flags
// (*error Syntax) or when the pattern exceeds the engine's limits.
JSNode* newRegExp(std::u16string_view source, std::u16string_view flags, RegexError* error);
// "/source/flags" (malloc'd, as toText gives texts).
WChar* regexpTextCopy(const JSNode* re);

struct RegExpInfo {
  std::shared_ptr<const Regex> regex;
  bool global = false;
  int spanCount = 0;
};
// The compiled expression of a RegExp; false when it is none or cannot be compiled.
bool regexpInfo(const JSNode* re, RegExpInfo* out);

// lastIndex read as an integer (NaN and non-numbers as 0), and set to a number.
double regexpLastIndex(JSVirtualMachine* vm, JSNode* re);
bool setRegexpLastIndex(JSVirtualMachine* vm, JSNode* re, double value);

// The result array of exec: the match and its groups (undefined for those without a
// value), with index and input.
JSNode* newMatchArray(std::u16string_view text, const RegexSpan* spans, int count);

// Argument 0 as String's match and search take it: a RegExp (*object is it), else
// the pattern of its text (empty when absent or undefined; *object is null). False
// on failure, with a SyntaxError thrown when a handler waits for it.
bool regexpArgument(JSVirtualMachine* vm, int argc, JSNode** argv, RegExpInfo* info, JSNode** object);

// Fails a method with an error object of that name, when a handler will catch it.
bool failWithError(JSVirtualMachine* vm, const char16_t* name, const char16_t* message);

// One search of a compiled expression from start; spans gets regexSpanCount entries.
// Abort (a runaway pattern) fails the calling method.
RegexOutcome regexpSearch(const RegExpInfo& info, std::u16string_view text, size_t start,
                          std::vector<RegexSpan>* spans);

// The String methods that take regular expressions (js_regexp_string.cpp).
bool stringMatch(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool stringSearch(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool stringReplace(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
bool stringSplitByRegExp(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);
// A RegExp literal: self is the source text, the argument the flags. The compiler
// calls it on the source under a name no script can spell.
inline constexpr WChar kRegExpLiteralMethod[] = u"@regexp";
bool stringToRegExp(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result);

// Calls the script function fn with args (owned by the call) and gives the text of
// what it returned. False when the call failed in a way its caller must see (a
// handler waits for what it threw, or the run ends).
bool callForText(JSVirtualMachine* vm, JSNode* fn, std::vector<JSNode*> args, std::u16string* text);
