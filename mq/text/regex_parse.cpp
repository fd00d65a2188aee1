// Pattern text -> parse tree. The lexer takes the first token the remaining text
// begins with, in a fixed order; malformed parts end the pattern instead of failing.
#include "mq/text/regex_internal.h"
#include "mq/text/text_limits.h"

namespace regex_detail {
namespace {

// A recursive descent over a NUL-terminated pattern: alternation calls sequence, sequence calls
// atom, and an opening parenthesis leads back to alternation one level deeper. After an atom,
// sequence hands its node to quantify, which wraps or copies it. The methods share the cursor p
// and append to one Tree, so a node is known by its index there and children are stored before
// their parent. Among the returned ids, -1 means a limit was exceeded and -2 that there is no node
// to add, while the ended flag makes the open levels finish with what they have.
enum class Tok {
  Open, Close, LazyStar, LazyPlus, LazyOpt, LazyBrace, Star, Plus, Opt, Brace, BraceEnd,
  Dot, ClassOpen, ClassEnd, Caret, Dollar, Bar, Backslash, Literal, End
};

struct Token {
  Tok kind;
  int length;
};

// Only looks; the caller moves p. Reading p[1] stays inside the text because p[0] is not the NUL
// in those cases.
Token peek(const WChar* p) {
  switch (p[0]) {
    case 0: return {Tok::End, 0};
    case u'(': return {Tok::Open, 1};
    case u')': return {Tok::Close, 1};
    case u'*': return p[1] == u'?' ? Token{Tok::LazyStar, 2} : Token{Tok::Star, 1};
    case u'+': return p[1] == u'?' ? Token{Tok::LazyPlus, 2} : Token{Tok::Plus, 1};
    case u'?': return p[1] == u'?' ? Token{Tok::LazyOpt, 2} : Token{Tok::Opt, 1};
    case u'}': return p[1] == u'?' ? Token{Tok::LazyBrace, 2} : Token{Tok::BraceEnd, 1};
    case u'{': return {Tok::Brace, 1};
    case u'.': return {Tok::Dot, 1};
    case u'[': return {Tok::ClassOpen, 1};
    case u']': return {Tok::ClassEnd, 1};
    case u'^': return {Tok::Caret, 1};
    case u'$': return {Tok::Dollar, 1};
    case u'|': return {Tok::Bar, 1};
    case u'\\': return {Tok::Backslash, 1};
    default: return {Tok::Literal, 1};
  }
}

// LazyBrace and BraceEnd are left out, so a "}" without its "{" is a literal: "a}?" is an "a" and
// then an optional "}".
bool isQuantifier(Tok t) {
  return t == Tok::Star || t == Tok::Plus || t == Tok::Opt || t == Tok::LazyStar ||
         t == Tok::LazyPlus || t == Tok::LazyOpt || t == Tok::Brace;
}

struct Parser {
  const WChar* p;
  Tree* tree;
  // Bounds the recursion, and tells sequence whether a ")" has a group to close.
  int groupDepth = 0;
  bool ended = false;   // a malformed part ended the pattern

  bool overLimit() {
    if (tree->nodes.size() >= kRegexMaxNodes) tree->failed = true;
    return tree->failed;
  }

  // Sets the height from the children before checking the limits. Once failed is set it stays set,
  // so later calls add nothing and return -1.
  int add(Node node) {
    for (int kid : node.kids)
      if (tree->nodes[kid].height + 1 > node.height) node.height = tree->nodes[kid].height + 1;
    if (node.height > 4 * kRegexMaxNesting) tree->failed = true;
    if (overLimit()) return -1;
    tree->nodes.push_back(std::move(node));
    return int(tree->nodes.size()) - 1;
  }
  int leaf(NodeKind kind) { return add(Node(kind)); }
  int literal(WChar c) {
    Node n(NodeKind::Char);
    n.ch = c;
    return add(std::move(n));
  }
  int klass(std::u16string text) {
    Node n(NodeKind::Class);
    n.cls = std::move(text);
    return add(std::move(n));
  }
  int group(NodeKind kind, int number) {
    Node n(kind);
    n.group = number;
    return add(std::move(n));
  }
  int inner(NodeKind kind, std::vector<int> kids, bool lazy = false) {
    Node n(kind);
    n.kids = std::move(kids);
    n.lazy = lazy;
    return add(std::move(n));
  }

  // A complete copy: characters, classes, nested repetitions and group numbers.
  int copy(int id) {
    if (tree->failed) return -1;
    // Taken by value, because adding the copied children can reallocate nodes and would leave a
    // reference dangling.
    Node n = tree->nodes[id];
    for (int& kid : n.kids) {
      kid = copy(kid);
      if (kid < 0) return -1;
    }
    return add(std::move(n));
  }

  int optional(int x, bool lazy) {
    int empty = leaf(NodeKind::Empty);
    if (x < 0 || empty < 0) return -1;
    return lazy ? inner(NodeKind::Alt, {empty, x}) : inner(NodeKind::Alt, {x, empty});
  }

  // Unrolls a repetition of n to m times, where m == 0 means no upper bound. "a{2,4}" becomes a
  // Seq of a, a, a?, a?, and "a{2,}" becomes a, a and a Loop. x itself is used once and every
  // other place gets a copy.
  int counted(int x, int n, int m, bool lazy) {
    // A maximum below the minimum is raised to it: "{3,2}" repeats exactly three times.
    if (m > 0 && m < n) m = n;
    std::vector<int> parts;
    for (int i = 0; i < n; ++i) parts.push_back(i == 0 ? x : copy(x));
    if (m == 0) {
      parts.push_back(inner(NodeKind::Loop, {n == 0 ? x : copy(x)}, lazy));
    } else {
      for (int i = n; i < m; ++i) parts.push_back(optional(n == 0 && i == 0 ? x : copy(x), lazy));
    }
    for (int part : parts)
      if (part < 0) return -1;
    int seq = parts.size() == 1 ? parts[0] : inner(NodeKind::Seq, std::move(parts));
    return n == 0 ? optional(seq, lazy) : seq;
  }

  // "{" ... "}" or "}?": digits before a "," the minimum, after it the maximum.
  int braces(int x) {
    const WChar* q = p + 1;
    while (*q && *q != u'}') ++q;
    if (!*q) {
      ended = true;
      return x;
    }
    int values[2] = {0, 0};
    int which = 0;
    for (const WChar* r = p + 1; r < q; ++r) {
      if (*r == u',') which = 1;
      else if (*r >= u'0' && *r <= u'9') {
        values[which] = values[which] * 10 + (*r - u'0');
        // Clamped after each digit, so a long run of digits cannot keep growing the value.
        if (values[which] > kRegexMaxRepeat) values[which] = kRegexMaxRepeat;
      }
    }
    // "{3}" gives 3 and 3, while "{3,}" leaves the maximum at 0, which counted takes as unbounded.
    if (which == 0) values[1] = values[0];
    bool lazy = q[1] == u'?';
    p = q + (lazy ? 2 : 1);
    return counted(x, values[0], values[1], lazy);
  }

  // Counted repetition with nothing to repeat: skipped whole, or the end of the pattern.
  int skipBraces() {
    const WChar* q = p + 1;
    while (*q && *q != u'}') ++q;
    if (!*q) ended = true;
    else p = q + (q[1] == u'?' ? 2 : 1);
    return -2;
  }

  int quantify(int x, Token t) {
    if (t.kind == Tok::Brace) return braces(x);
    p += t.length;
    switch (t.kind) {
      case Tok::Star: return inner(NodeKind::Loop, {x}, false);
      case Tok::LazyStar: return inner(NodeKind::Loop, {x}, true);
      case Tok::Plus:
      case Tok::LazyPlus: {
        // "a+" is one required "a" followed by a Loop over a copy, so the two places share no
        // nodes.
        int again = copy(x);
        if (again < 0) return -1;
        int loop = inner(NodeKind::Loop, {again}, t.kind == Tok::LazyPlus);
        if (loop < 0) return -1;
        return inner(NodeKind::Seq, {x, loop});
      }
      case Tok::Opt: return optional(x, false);
      case Tok::LazyOpt: return optional(x, true);
      default: return x;
    }
  }

  // "[" ... "]": a "]" right after "[" or "[^" is literal; a backslash takes the next
  // character with it. Without the closing "]" the pattern ends.
  int bracket() {
    const WChar* start = p + 1;
    const WChar* q = start;
    if (*q == u'^') ++q;
    if (*q == u']') ++q;
    while (*q && *q != u']') q += (q[0] == u'\\' && q[1]) ? 2 : 1;
    if (!*q) {
      ended = true;
      return -2;
    }
    p = q + 1;
    // The text loses its brackets but keeps a leading "^", which the class test reads as negation.
    return klass(std::u16string(start, q));
  }

  int escape() {
    if (!p[1]) {  // a lone backslash at the end stands for itself
      ++p;
      return literal(u'\\');
    }
    // An escape spans at most three characters; the NUL stops it sooner.
    Escape e = readEscape(p + 1, 3);
    p += 1 + e.length;
    return e.isClass ? klass(e.cls) : literal(e.ch);
  }

  int groupAtom() {
    ++p;
    // Numbered before the body is parsed, so groups count by their opening parenthesis: in
    // "(a(b))" the outer one is 1 and the inner one 2.
    int number = ++tree->groupCount;
    if (++groupDepth > kRegexMaxNesting) {
      tree->failed = true;
      return -1;
    }
    int body = alternation();
    --groupDepth;
    if (body < 0) return -1;
    // A missing ")" is accepted, so "(ab" parses like "(ab)".
    if (!ended && peek(p).kind == Tok::Close) ++p;
    int open = group(NodeKind::GroupStart, number);
    int close = group(NodeKind::GroupEnd, number);
    if (open < 0 || close < 0) return -1;
    return inner(NodeKind::Seq, {open, body, close});
  }

  // One atom: a node id, -2 for nothing (skipped or ended), -1 on failure.
  int atom(Token t) {
    switch (t.kind) {
      case Tok::Open: return groupAtom();
      case Tok::Dot: ++p; return klass(u"\x01-\xFF");
      case Tok::ClassOpen: return bracket();
      case Tok::Caret: ++p; return leaf(NodeKind::LineStart);
      case Tok::Dollar: ++p; return leaf(NodeKind::LineEnd);
      case Tok::Backslash: return escape();
      case Tok::LazyBrace: ++p; return literal(u'}');  // the "?" then quantifies it
      default:
        if (t.kind == Tok::Brace) return skipBraces();
        if (isQuantifier(t.kind)) {  // nothing to repeat
          // The stray quantifier is dropped and parsing goes on: "*a" gives the same tree as "a".
          p += t.length;
          return -2;
        }
        return literal(*p++);
    }
  }

  int sequence() {
    std::vector<int> items;
    while (!ended) {
      Token t = peek(p);
      if (t.kind == Tok::End || t.kind == Tok::Bar) break;
      if (t.kind == Tok::Close) {
        // "ab)c" therefore parses as "ab". Inside a group the ")" is left for groupAtom to
        // consume.
        if (groupDepth == 0) ended = true;  // closes no group
        break;
      }
      int x = atom(t);
      if (x == -1) return -1;
      if (x == -2) continue;
      // Quantifiers stack, each applied to the result of the one before: "a{2}{3}" repeats "aa"
      // three times, six in all.
      while (!ended && isQuantifier(peek(p).kind)) {
        x = quantify(x, peek(p));
        if (x < 0) return -1;
      }
      items.push_back(x);
    }
    // An empty branch still needs a node, as in "a|" or "()".
    if (items.empty()) return leaf(NodeKind::Empty);
    if (items.size() == 1) return items[0];
    return inner(NodeKind::Seq, std::move(items));
  }

  int alternation() {
    std::vector<int> alternatives;
    for (;;) {
      int s = sequence();
      if (s < 0) return -1;
      alternatives.push_back(s);
      // ended is tested first because p may still stand at the malformed part, such as an unclosed
      // "[".
      if (ended || peek(p).kind != Tok::Bar) break;
      ++p;
    }
    if (alternatives.size() == 1) return alternatives[0];
    return inner(NodeKind::Alt, std::move(alternatives));
  }
};

}  // namespace

// A malformed pattern still returns true, with the tree of what was read. The group count goes up
// from the value already in tree, so pass a fresh one.
bool parsePattern(const WChar* pattern, Tree* tree) {
  Parser parser{pattern, tree};
  tree->root = parser.alternation();
  return tree->root >= 0 && !tree->failed;
}

}  // namespace regex_detail
