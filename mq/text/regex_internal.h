// Shared between the regex parser, compiler and search: the parse tree, the state
// graph and the class test. Not for other modules.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/wstring.h"

namespace regex_detail {

// ---- escapes and classes ----

// What a backslash and the characters after it stand for.
struct Escape {
  bool isClass;            // \d \D \s \S \w \W
  WChar ch;                // the character otherwise
  const char16_t* cls;     // the class text when isClass
  int length;              // characters consumed after the backslash (at least 1)
};
// at points after the backslash; at most n characters are looked at, and a NUL ends
// the escape early.
Escape readEscape(const WChar* at, size_t n);

// The class test on a class text (without its brackets; a leading "^" negates).
bool classAccepts(const WChar* text, size_t n, WChar c);

// An inclusive range of units; the JavaScript syntax keeps its classes as these.
struct ClassRange {
  WChar low;
  WChar high;
};
using ClassRanges = std::vector<ClassRange>;
bool rangesAccept(const ClassRanges& ranges, WChar c);

// A class as the search uses it: a bitmap for the first 256 codes, the text (or, for
// the JavaScript syntax, the ranges) for the rest.
struct RegexClass {
  std::u16string text;
  uint32_t low[8] = {};
  bool ranged = false;
  bool negated = false;
  ClassRanges ranges;
};
void prepareClass(RegexClass* cls);
inline bool classMatches(const RegexClass& cls, WChar c) {
  if (c < 256) return (cls.low[c >> 5] >> (c & 31)) & 1u;
  if (cls.ranged) return rangesAccept(cls.ranges, c) != cls.negated;
  return classAccepts(cls.text.data(), cls.text.size(), c);
}

// ---- parse tree ----

// Assert, BackRef, Look and Clear come only from the JavaScript syntax.
enum class NodeKind : uint8_t {
  Char, Class, Empty, GroupStart, GroupEnd, LineStart, LineEnd, Seq, Alt, Loop,
  Assert, BackRef, Look, Clear
};

// The zero-width tests of the JavaScript syntax.
enum class AssertKind : uint8_t { LineStart, LineEnd, WordBoundary, NotWordBoundary };

struct Node {
  explicit Node(NodeKind k) : kind(k) {}
  NodeKind kind;
  bool lazy = false;       // Loop
  bool negated = false;    // Class with ranges, Look (?!...)
  AssertKind assertion = AssertKind::LineStart;   // Assert
  WChar ch = 0;            // Char
  int group = 0;           // GroupStart, GroupEnd, BackRef; Clear: the first group
  int count = 0;           // Clear: how many groups from the first
  int height = 1;          // 1 + the tallest child, bounds every recursion over the tree
  std::u16string cls;      // Class
  ClassRanges ranges;      // Class of the JavaScript syntax
  std::vector<int> kids;   // Seq, Alt (in order), Loop (one)
};

struct Tree {
  std::vector<Node> nodes;
  int root = -1;
  int groupCount = 0;
  bool failed = false;     // a limit was exceeded
};

// Builds the tree of a pattern. False when a limit is exceeded.
bool parsePattern(const WChar* pattern, Tree* tree);

// Builds the tree of a JavaScript pattern of length units.
enum class JsParseResult : uint8_t { Ok, Syntax, Limit };
JsParseResult parseJsPattern(const WChar* pattern, size_t length, Tree* tree);

// ---- state graph ----

enum class Move : uint8_t {
  Char, Class, Empty, GroupStart, GroupEnd, LoopEnter, LoopBack, Assert, BackRef, Look, Clear
};

struct Transition {
  Move kind;
  WChar ch;                // Char
  // Class: class index; Group*: span slot; Loop*: loop slot; Assert: AssertKind;
  // BackRef: group; Look: lookahead index; Clear: first group << 16 | group count.
  uint32_t arg;
  uint32_t target;
};

constexpr uint32_t kStartState = 0;
constexpr uint32_t kAcceptState = 1;

// A lookahead's own part of the graph: from start, a way to accept is a match.
struct Lookahead {
  uint32_t start;
  uint32_t accept;
  bool negated;
};

}  // namespace regex_detail

struct Regex {
  // Transitions of state s are trans[stateBegin[s] .. stateBegin[s + 1]), in try order.
  std::vector<regex_detail::Transition> trans;
  std::vector<uint32_t> stateBegin;
  std::vector<regex_detail::RegexClass> classes;
  int groupCount = 0;
  int loopCount = 0;
  bool lineStart = false;
  bool lineEnd = false;
  bool misplacedAnchor = false;  // a "^" or "$" that leaves no way through
  // The JavaScript flavour: its own assertions, and the flags fixed when compiled.
  bool javascript = false;
  bool ignoreCase = false;
  bool multiline = false;
  bool anchored = false;         // every match starts where "^" holds at the text start
  std::vector<regex_detail::Lookahead> looks;
};

namespace regex_detail {
// Fills an empty Regex from a parsed tree. False when a limit is exceeded.
bool buildGraph(const Tree& tree, Regex* regex);
}  // namespace regex_detail
