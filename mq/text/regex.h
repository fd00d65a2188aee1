// A small backtracking regular-expression engine over UTF-16 text, with two syntaxes:
// the documented one of service definitions (compileRegex) and JavaScript's
// (compileJsRegex, further below).
//
// Documented syntax: literals, ".", "[...]" / "[^...]", "(...)", "|", "*", "+", "?", the lazy
// forms "*?", "+?", "??", counted "{n}", "{n,}", "{n,m}", "{,m}" (lazy with "}?"),
// "^" at the very start and "$" at the very end, and the escapes \d \D \s \S \w \W
// \n \r \t \xHH. There are no syntax errors: an unclosed class or brace, or a ")"
// that closes no group, ends the pattern there; a quantifier with nothing before it
// is skipped.
//
// A compiled expression is never changed by searching, so several threads may
// search with one at the same time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include "common/wstring.h"

struct Regex;

// One (begin, end) pair of text positions; -1 for a group that took no part.
struct RegexSpan {
  int begin;
  int end;
};

// Null when memory runs out or the pattern exceeds the limits in text_limits.h.
Regex* compileRegex(const WChar* pattern);
void freeRegex(Regex* regex);

// An owned compiled expression.
struct RegexFree {
  void operator()(Regex* r) const { freeRegex(r); }
};
using RegexPtr = std::unique_ptr<Regex, RegexFree>;

// Whether a "^" or "$" stands anywhere but at the pattern's start or end (or the start
// or end of a top-level alternative), where it makes its branch never match.
bool regexHasMisplacedAnchor(const Regex* regex);

// Number of span slots a search reports: group count + 1.
int regexSpanCount(const Regex* regex);

// Finds the first match in the NUL-terminated text. Returns group count + 1 and sets
// *spans to a new array (span 0 the whole match, span n the n-th group by its "("),
// or returns 0 and sets *spans to null. With ignoreCase literal characters match
// regardless of the case of ASCII letters; classes always compare exactly.
// A search that reaches the depth or step bound fails (returns 0).
int searchRegex(const Regex* regex, const WChar* text, RegexSpan** spans, bool ignoreCase);
void freeMatch(RegexSpan* spans);

// ---- The JavaScript flavour, for page scripts ----
//
// Syntax and meaning as scripts have them: assertions "^" "$" (per line with
// multiline) "\b" "\B" anywhere, lookahead "(?=...)" "(?!...)", "(?:...)", back
// references "\1".., the escapes \d \D \s \S \w \W \b (in a class) \f \n \r \t \v \0
// \cX \xHH \uHHHH and any other character for itself, "." short of line terminators,
// and groups inside a repetition starting each iteration without a value. Texts and
// patterns may hold U+0000. With ignoreCase both sides compare in their canonical case
// (regex_case.h), classes too.
struct RegexFlags {
  bool ignoreCase = false;
  bool multiline = false;
};
enum class RegexError : uint8_t { None, Syntax, Limit };

// Null with *error Syntax for a malformed pattern, Limit when memory runs out or the
// pattern exceeds the limits in text_limits.h.
Regex* compileJsRegex(const WChar* pattern, size_t length, RegexFlags flags, RegexError* error);

enum class RegexOutcome : uint8_t { Match, NoMatch, Abort };
// The first match that starts at or after start (at most length: an empty match may
// stand at the very end). On a match spans[0 .. regexSpanCount) are filled in, -1 for
// groups that took no part. Abort: the depth or step bound was reached.
RegexOutcome searchJsRegex(const Regex* regex, const WChar* text, size_t length, size_t start,
                           RegexSpan* spans);
