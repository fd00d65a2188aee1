// JavaScript pattern text -> parse tree. Faults of structure (an unclosed group or
// class, a quantifier with nothing to repeat, a range out of order) are syntax errors,
// as scripts expect; an escape that names nothing stands for its letter, and a "\1"
// beyond the groups is an octal escape, as browsers read them.
#include <algorithm>

#include "common/ascii.h"
#include "mq/text/regex_internal.h"
#include "mq/text/text_limits.h"

namespace regex_detail {
namespace {

constexpr long kUnbounded = -1;
constexpr long kCountCeiling = 1L << 30;   // digits of a count saturate here
constexpr int kOctalMax = 0377;

const ClassRanges kDigitRanges = {{u'0', u'9'}};
const ClassRanges kWordRanges = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
const ClassRanges kSpaceRanges = {{0x09, 0x0D}, {0x20, 0x20}, {0xA0, 0xA0}, {0x1680, 0x1680},
                                  {0x180E, 0x180E}, {0x2000, 0x200A}, {0x2028, 0x2029},
                                  {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
                                  {0xFEFF, 0xFEFF}};
const ClassRanges kLineTerminators = {{0x0A, 0x0A}, {0x0D, 0x0D}, {0x2028, 0x2029}};

// The units not in sorted, disjoint ranges.
ClassRanges complement(const ClassRanges& ranges) {
  ClassRanges out;
  uint32_t next = 0;
  for (const ClassRange& r : ranges) {
    if (r.low > next) out.push_back({WChar(next), WChar(r.low - 1)});
    next = uint32_t(r.high) + 1;
  }
  if (next <= 0xFFFF) out.push_back({WChar(next), WChar(0xFFFF)});
  return out;
}

// The set of a class escape letter (d D s S w W), or null for any other letter.
const ClassRanges* namedSet(WChar c, bool* negated) {
  *negated = c == u'D' || c == u'S' || c == u'W';
  switch (c) {
    case u'd': case u'D': return &kDigitRanges;
    case u's': case u'S': return &kSpaceRanges;
    case u'w': case u'W': return &kWordRanges;
    default: return nullptr;
  }
}

bool isOctalDigit(WChar c) { return c >= u'0' && c <= u'7'; }

// Capturing groups of the whole pattern: "(" not followed by "?", outside classes.
int countGroups(const WChar* p, const WChar* end) {
  int count = 0;
  bool inClass = false;
  for (; p < end; ++p) {
    if (*p == u'\\') {
      ++p;
    } else if (inClass) {
      inClass = *p != u']';
    } else if (*p == u'[') {
      inClass = true;
    } else if (*p == u'(' && !(p + 1 < end && p[1] == u'?')) {
      ++count;
    }
  }
  return count;
}

// One element of a class: a single unit, or the set of a class escape.
struct ClassAtom {
  bool isSet = false;
  WChar ch = 0;
  ClassRanges set;
};

struct Quantifier {
  long min = 0;
  long max = kUnbounded;
  bool lazy = false;
};

struct JsParser {
  const WChar* p;
  const WChar* end;
  Tree* tree;
  int totalGroups = 0;
  int depth = 0;
  bool syntax = false;

  size_t left() const { return size_t(end - p); }
  bool at(WChar c) const { return p < end && *p == c; }
  WChar ahead(size_t k) const { return size_t(end - p) > k ? p[k] : 0; }
  int fail() {
    syntax = true;
    return -1;
  }

  // ---- tree building ----

  int add(Node node) {
    for (int kid : node.kids)
      if (tree->nodes[kid].height + 1 > node.height) node.height = tree->nodes[kid].height + 1;
    if (node.height > 4 * kRegexMaxNesting || tree->nodes.size() >= kRegexMaxNodes) tree->failed = true;
    if (tree->failed) return -1;
    tree->nodes.push_back(std::move(node));
    return int(tree->nodes.size()) - 1;
  }
  int leaf(NodeKind kind) { return add(Node(kind)); }
  int literal(WChar c) {
    Node n(NodeKind::Char);
    n.ch = c;
    return add(std::move(n));
  }
  int klass(ClassRanges ranges, bool negated) {
    Node n(NodeKind::Class);
    n.ranges = std::move(ranges);
    n.negated = negated;
    return add(std::move(n));
  }
  int assertion(AssertKind kind) {
    Node n(NodeKind::Assert);
    n.assertion = kind;
    return add(std::move(n));
  }
  int numbered(NodeKind kind, int group) {
    Node n(kind);
    n.group = group;
    return add(std::move(n));
  }
  int inner(NodeKind kind, std::vector<int> kids, bool lazy = false) {
    for (int kid : kids)
      if (kid < 0) return -1;
    Node n(kind);
    n.kids = std::move(kids);
    n.lazy = lazy;
    return add(std::move(n));
  }
  int copy(int id) {
    if (tree->failed || id < 0) return -1;
    Node n = tree->nodes[id];
    for (int& kid : n.kids) {
      kid = copy(kid);
      if (kid < 0) return -1;
    }
    return add(std::move(n));
  }

  // ---- repetition ----

  // One more iteration of x: groups inside start each iteration without a value.
  int iteration(int x, int firstGroup, int groupCount) {
    if (x < 0 || groupCount == 0) return x;
    Node clear(NodeKind::Clear);
    clear.group = firstGroup;
    clear.count = groupCount;
    return inner(NodeKind::Seq, {add(std::move(clear)), x});
  }

  int optional(int x, bool lazy) {
    int empty = leaf(NodeKind::Empty);
    return lazy ? inner(NodeKind::Alt, {empty, x}) : inner(NodeKind::Alt, {x, empty});
  }

  int repeat(int x, int firstGroup, int groupCount, Quantifier q) {
    if (q.min > kRegexMaxRepeat) {
      tree->failed = true;
      return -1;
    }
    if (q.max > kRegexMaxRepeat) q.max = kUnbounded;
    bool used = false;
    auto piece = [&]() {   // x itself the first time, then copies of it
      int r = used ? copy(x) : x;
      used = true;
      return r;
    };
    // An iteration after the first starts with its groups cleared.
    auto next = [&]() { return iteration(piece(), firstGroup, groupCount); };
    std::vector<int> parts;
    for (long i = 0; i < q.min; ++i) parts.push_back(i == 0 ? piece() : next());
    if (q.max == kUnbounded) {
      parts.push_back(inner(NodeKind::Loop, {next()}, q.lazy));
    } else if (q.max > q.min) {
      // Nested, so that more iterations are always tried before fewer.
      std::vector<int> pieces;
      for (long i = q.min; i < q.max; ++i) pieces.push_back(next());
      int tail = optional(pieces.back(), q.lazy);
      for (size_t i = pieces.size() - 1; i-- > 0;)
        tail = optional(inner(NodeKind::Seq, {pieces[i], tail}), q.lazy);
      parts.push_back(tail);
    }
    for (int part : parts)
      if (part < 0) return -1;
    if (parts.empty()) return leaf(NodeKind::Empty);
    return parts.size() == 1 ? parts[0] : inner(NodeKind::Seq, std::move(parts));
  }

  long digitsValue() {
    long value = 0;
    while (p < end && isAsciiDigit(*p)) value = std::min(kCountCeiling, value * 10 + (*p++ - u'0'));
    return value;
  }

  // "{n}", "{n,}" or "{n,m}" at p; anything else is no quantifier and p stays.
  bool braces(Quantifier* q) {
    const WChar* start = p;
    ++p;
    if (!(p < end && isAsciiDigit(*p))) return p = start, false;
    q->min = digitsValue();
    q->max = q->min;
    if (at(u',')) {
      ++p;
      q->max = (p < end && isAsciiDigit(*p)) ? digitsValue() : kUnbounded;
    }
    if (!at(u'}')) return p = start, false;
    ++p;
    return true;
  }

  bool quantifier(Quantifier* q) {
    if (p >= end) return false;
    switch (*p) {
      case u'*': ++p; *q = Quantifier{0, kUnbounded, false}; break;
      case u'+': ++p; *q = Quantifier{1, kUnbounded, false}; break;
      case u'?': ++p; *q = Quantifier{0, 1, false}; break;
      case u'{': if (!braces(q)) return false; break;
      default: return false;
    }
    if (at(u'?')) {
      ++p;
      q->lazy = true;
    }
    return true;
  }

  bool quantifierFollows() {
    const WChar* start = p;
    Quantifier q;
    bool found = quantifier(&q);
    p = start;
    return found;
  }

  // ---- escapes ----

  // Up to three octal digits worth at most 0377; p is at the first.
  WChar octal() {
    int value = 0;
    for (int n = 0; n < 3 && p < end && isOctalDigit(*p) && value * 8 + (*p - u'0') <= kOctalMax; ++n)
      value = value * 8 + (*p++ - u'0');
    return WChar(value);
  }

  // hex digits at p + 1 ...; the unit, or -1 when there are not enough.
  int hexValue(size_t digits) {
    int value = 0;
    for (size_t i = 1; i <= digits; ++i) {
      int d = hexDigitValue(ahead(i));
      if (d < 0) return -1;
      value = value * 16 + d;
    }
    p += 1 + digits;
    return value;
  }

  // The unit of a character escape at p (after the backslash) for the letters that
  // mean the same inside and outside a class.
  WChar characterEscape() {
    WChar c = *p;
    switch (c) {
      case u'f': ++p; return 0x0C;
      case u'n': ++p; return 0x0A;
      case u'r': ++p; return 0x0D;
      case u't': ++p; return 0x09;
      case u'v': ++p; return 0x0B;
      case u'x': {
        int v = hexValue(2);
        if (v >= 0) return WChar(v);
        ++p;
        return c;
      }
      case u'u': {
        int v = hexValue(4);
        if (v >= 0) return WChar(v);
        ++p;
        return c;
      }
      case u'c':
        if (isAsciiLetter(ahead(1))) {
          p += 2;
          return WChar(p[-1] % 32);
        }
        return u'\\';   // the backslash alone; the "c" follows as itself
      default:
        if (isOctalDigit(c)) return octal();
        ++p;
        return c;
    }
  }

  // After a backslash outside a class.
  int atomEscape() {
    if (p >= end) return fail();
    WChar c = *p;
    bool negated = false;
    if (const ClassRanges* set = namedSet(c, &negated)) {
      ++p;
      return klass(*set, negated);
    }
    if (c >= u'1' && c <= u'9') {
      const WChar* start = p;
      long n = digitsValue();
      if (n <= totalGroups) return numbered(NodeKind::BackRef, int(n));
      p = start;
      if (c >= u'8') return literal(*p++);
    }
    if (c == u'0' && !isAsciiDigit(ahead(1))) {
      ++p;
      return literal(0);
    }
    return literal(characterEscape());
  }

  // ---- classes ----

  ClassAtom classAtom() {
    ClassAtom a;
    if (*p != u'\\') {
      a.ch = *p++;
      return a;
    }
    ++p;
    if (p >= end) {
      syntax = true;
      return a;
    }
    bool negated = false;
    if (const ClassRanges* set = namedSet(*p, &negated)) {
      ++p;
      a.isSet = true;
      a.set = negated ? complement(*set) : *set;
      return a;
    }
    if (*p == u'b') {
      ++p;
      a.ch = 0x08;
    } else if (*p == u'8' || *p == u'9') {
      a.ch = *p++;
    } else {
      a.ch = characterEscape();
    }
    return a;
  }

  static void addAtom(ClassRanges* ranges, const ClassAtom& a) {
    if (a.isSet) ranges->insert(ranges->end(), a.set.begin(), a.set.end());
    else ranges->push_back({a.ch, a.ch});
  }

  int bracket() {
    ++p;
    bool negated = at(u'^');
    if (negated) ++p;
    ClassRanges ranges;
    for (;;) {
      if (p >= end) return fail();
      if (*p == u']') break;
      ClassAtom a = classAtom();
      if (syntax) return -1;
      if (!(at(u'-') && left() > 1 && p[1] != u']')) {
        addAtom(&ranges, a);
        continue;
      }
      ++p;
      ClassAtom b = classAtom();
      if (syntax) return -1;
      if (a.isSet || b.isSet) {   // not a range: both sides and the "-" itself
        addAtom(&ranges, a);
        ranges.push_back({u'-', u'-'});
        addAtom(&ranges, b);
      } else if (a.ch > b.ch) {
        return fail();
      } else {
        ranges.push_back({a.ch, b.ch});
      }
    }
    ++p;
    return klass(std::move(ranges), negated);
  }

  // ---- structure ----

  int group() {
    ++p;
    bool capturing = true, look = false, negated = false;
    if (at(u'?')) {
      WChar kind = ahead(1);
      if (kind != u':' && kind != u'=' && kind != u'!') return fail();
      capturing = false;
      look = kind != u':';
      negated = kind == u'!';
      p += 2;
    }
    int number = capturing ? ++tree->groupCount : 0;
    if (++depth > kRegexMaxNesting) {
      tree->failed = true;
      return -1;
    }
    int body = disjunction();
    --depth;
    if (body < 0) return -1;
    if (!at(u')')) return fail();
    ++p;
    if (look) {
      Node n(NodeKind::Look);
      n.negated = negated;
      n.kids = {body};
      return add(std::move(n));
    }
    if (!capturing) return body;
    return inner(NodeKind::Seq, {numbered(NodeKind::GroupStart, number), body,
                                 numbered(NodeKind::GroupEnd, number)});
  }

  // An assertion that no quantifier may follow, or -2 when p is at none.
  int plainAssertion() {
    AssertKind kind;
    size_t length = 1;
    if (*p == u'^') kind = AssertKind::LineStart;
    else if (*p == u'$') kind = AssertKind::LineEnd;
    else if (*p == u'\\' && ahead(1) == u'b') kind = AssertKind::WordBoundary, length = 2;
    else if (*p == u'\\' && ahead(1) == u'B') kind = AssertKind::NotWordBoundary, length = 2;
    else return -2;
    p += length;
    if (quantifierFollows()) return fail();
    return assertion(kind);
  }

  int atom() {
    switch (*p) {
      case u'(': return group();
      case u'.': ++p; return klass(kLineTerminators, true);
      case u'[': return bracket();
      case u'\\': ++p; return atomEscape();
      case u'*': case u'+': case u'?': return fail();
      case u'{': if (quantifierFollows()) return fail(); return literal(*p++);
      default: return literal(*p++);
    }
  }

  int term() {
    int a = plainAssertion();
    if (a != -2) return a;
    int groupsBefore = tree->groupCount;
    int x = atom();
    if (x < 0) return -1;
    Quantifier q;
    if (!quantifier(&q)) return x;
    if (q.max != kUnbounded && q.min > q.max) return fail();
    if (quantifierFollows()) return fail();
    return repeat(x, groupsBefore + 1, tree->groupCount - groupsBefore, q);
  }

  int alternative() {
    std::vector<int> items;
    while (p < end && *p != u'|' && *p != u')') {
      int x = term();
      if (x < 0) return -1;
      items.push_back(x);
    }
    if (items.empty()) return leaf(NodeKind::Empty);
    if (items.size() == 1) return items[0];
    return inner(NodeKind::Seq, std::move(items));
  }

  int disjunction() {
    std::vector<int> alternatives;
    for (;;) {
      int s = alternative();
      if (s < 0) return -1;
      alternatives.push_back(s);
      if (!at(u'|')) break;
      ++p;
    }
    if (alternatives.size() == 1) return alternatives[0];
    return inner(NodeKind::Alt, std::move(alternatives));
  }
};

}  // namespace

JsParseResult parseJsPattern(const WChar* pattern, size_t length, Tree* tree) {
  JsParser parser{pattern, pattern + length, tree};
  parser.totalGroups = countGroups(pattern, pattern + length);
  tree->root = parser.disjunction();
  if (parser.syntax) return JsParseResult::Syntax;
  if (tree->root < 0 || tree->failed) return JsParseResult::Limit;
  if (parser.p < parser.end) return JsParseResult::Syntax;   // a ")" that closes no group
  return JsParseResult::Ok;
}

}  // namespace regex_detail
