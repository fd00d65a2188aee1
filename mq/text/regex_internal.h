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

// A class as the search uses it: a bitmap for the first 256 codes, the text for the rest.
struct RegexClass {
  std::u16string text;
  uint32_t low[8];
};
void prepareClass(RegexClass* cls);
inline bool classMatches(const RegexClass& cls, WChar c) {
  if (c < 256) return (cls.low[c >> 5] >> (c & 31)) & 1u;
  return classAccepts(cls.text.data(), cls.text.size(), c);
}

// ---- parse tree ----

enum class NodeKind : uint8_t {
  Char, Class, Empty, GroupStart, GroupEnd, LineStart, LineEnd, Seq, Alt, Loop
};

struct Node {
  explicit Node(NodeKind k) : kind(k) {}
  NodeKind kind;
  bool lazy = false;       // Loop
  WChar ch = 0;            // Char
  int group = 0;           // GroupStart, GroupEnd
  int height = 1;          // 1 + the tallest child, bounds every recursion over the tree
  std::u16string cls;      // Class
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

// ---- state graph ----

enum class Move : uint8_t { Char, Class, Empty, GroupStart, GroupEnd, LoopEnter, LoopBack };

struct Transition {
  Move kind;
  WChar ch;                // Char
  uint32_t arg;            // Class: class index; Group*: span slot; Loop*: loop slot
  uint32_t target;
};

constexpr uint32_t kStartState = 0;
constexpr uint32_t kAcceptState = 1;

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
};

namespace regex_detail {
// Fills an empty Regex from a parsed tree. False when a limit is exceeded.
bool buildGraph(const Tree& tree, Regex* regex);
}  // namespace regex_detail
