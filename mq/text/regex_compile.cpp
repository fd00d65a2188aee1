// Parse tree -> state graph. Each transition created is put at the front of its state's
// list, so a state's transitions are tried in the reverse order of their creation.
#include <memory>
#include <new>

#include "mq/text/regex.h"
#include "mq/text/regex_case.h"
#include "mq/text/regex_internal.h"
#include "mq/text/text_limits.h"

namespace regex_detail {
namespace {

// Turns tree nodes into transitions between two given states, so that a path from a to b matches
// the node; states in between are made as needed. Transitions are gathered per state because later
// nodes can add to a state that already has some, and buildGraph flattens the lists afterwards.
struct Builder {
  const Tree& tree;
  Regex* re;
  std::vector<std::vector<Transition>> lists;  // creation order
  // With 2 groups the span slots are 0 to 5 and the first loop gets slot 6.
  uint32_t spanSlots;                          // loop slots follow the span slots

  uint32_t newState() {
    lists.emplace_back();
    return uint32_t(lists.size() - 1);
  }
  void add(uint32_t from, Move kind, uint32_t to, uint32_t arg = 0, WChar ch = 0) {
    lists[from].push_back(Transition{kind, ch, arg, to});
  }

  void build(int id, uint32_t a, uint32_t b) {
    const Node& n = tree.nodes[id];
    switch (n.kind) {
      case NodeKind::Char:   // a script's ignoring-case search compares canonical units
        add(a, Move::Char, b, 0, re->javascript && re->ignoreCase ? caseCanonical(n.ch) : n.ch);
        break;
      case NodeKind::Class: {
        RegexClass cls;
        cls.text = n.cls;
        cls.ranged = re->javascript;
        cls.negated = n.negated;
        cls.ranges = n.ranges;
        prepareClass(&cls);
        re->classes.push_back(std::move(cls));
        add(a, Move::Class, b, uint32_t(re->classes.size() - 1));
        break;
      }
      case NodeKind::Empty: add(a, Move::Empty, b); break;
      case NodeKind::GroupStart: add(a, Move::GroupStart, b, uint32_t(2 * n.group)); break;
      case NodeKind::GroupEnd: add(a, Move::GroupEnd, b, uint32_t(2 * n.group + 1)); break;
      case NodeKind::LineStart:  // anywhere but at the start state: a dead end
        // An alternation passes a on unchanged, so both "^" in "^a|^b" meet this test. When it
        // fails, no transition is added and b cannot be reached this way.
        if (a == kStartState) {
          add(a, Move::Empty, b);
          re->lineStart = true;
        } else {
          re->misplacedAnchor = true;
        }
        break;
      case NodeKind::LineEnd:
        if (b == kAcceptState) {
          add(a, Move::Empty, b);
          re->lineEnd = true;
        } else {
          re->misplacedAnchor = true;
        }
        break;
      // Needs at least one kid. The first kid keeps a and the last gets b, which lets the anchor
      // tests recognise the outer ends of the pattern.
      case NodeKind::Seq: {
        uint32_t from = a;
        for (size_t i = 0; i + 1 < n.kids.size(); ++i) {
          uint32_t s = newState();
          build(n.kids[i], from, s);
          from = s;
        }
        build(n.kids.back(), from, b);
        break;
      }
      case NodeKind::Alt:  // later alternatives first, so the first is tried first
        for (size_t i = n.kids.size(); i-- > 0;) build(n.kids[i], a, b);
        break;
      case NodeKind::Assert: add(a, Move::Assert, b, uint32_t(n.assertion)); break;
      case NodeKind::BackRef: add(a, Move::BackRef, b, uint32_t(n.group)); break;
      // Group 3 with count 2 packs to 0x30002, so both numbers must fit in 16 bits.
      case NodeKind::Clear: add(a, Move::Clear, b, uint32_t(n.group) << 16 | uint32_t(n.count)); break;
      // The body gets a start and an accept of its own, tied to the main graph only through the
      // index in looks. That index is taken after the body is built, because nested lookaheads are
      // appended first.
      case NodeKind::Look: {
        uint32_t start = newState(), accept = newState();
        build(n.kids[0], start, accept);
        re->looks.push_back(Lookahead{start, accept, n.negated});
        add(a, Move::Look, b, uint32_t(re->looks.size() - 1));
        break;
      }
      // f is where another round or the exit is chosen, g where one round of the body ends. Greedy
      // adds the exit to f before the body, so after the reversal the body is tried first; lazy
      // does the opposite. Nested loops get separate slots, since loopCount advances before the
      // body is built.
      case NodeKind::Loop: {
        uint32_t f = newState(), g = newState();
        uint32_t slot = spanSlots + uint32_t(re->loopCount++);
        if (!n.lazy) {
          add(a, Move::LoopEnter, f, slot);
          add(g, Move::LoopBack, f, slot);
          add(f, Move::Empty, b);
          build(n.kids[0], f, g);
        } else {
          add(a, Move::LoopEnter, f, slot);
          build(n.kids[0], f, g);
          add(g, Move::LoopBack, f, slot);
          add(f, Move::Empty, b);
        }
        break;
      }
    }
  }
};

}  // namespace

bool buildGraph(const Tree& tree, Regex* re) {
  Builder b{tree, re, {}, uint32_t(2 * (tree.groupCount + 1))};
  re->groupCount = tree.groupCount;
  // These two must be created first, since their numbers are fixed as kStartState and
  // kAcceptState.
  b.newState();  // start
  b.newState();  // accept
  b.build(tree.root, kStartState, kAcceptState);
  re->stateBegin.reserve(b.lists.size() + 1);
  // State s owns the transitions from stateBegin[s] up to stateBegin[s + 1]: lists of 2, 0 and 1
  // give 0, 2, 2, 3. The extra last entry closes the final state's range.
  for (auto& list : b.lists) {
    re->stateBegin.push_back(uint32_t(re->trans.size()));
    re->trans.insert(re->trans.end(), list.rbegin(), list.rend());
  }
  re->stateBegin.push_back(uint32_t(re->trans.size()));
  return true;
}

}  // namespace regex_detail

Regex* compileRegex(const WChar* pattern) {
  if (!pattern) return nullptr;
  try {
    regex_detail::Tree tree;
    if (!regex_detail::parsePattern(pattern, &tree)) return nullptr;
    auto re = std::make_unique<Regex>();
    regex_detail::buildGraph(tree, re.get());
    return re.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void freeRegex(Regex* regex) { delete regex; }

namespace {

// Whether every match must start where "^" holds: the pattern begins with it.
bool startsWithLineStart(const regex_detail::Tree& tree) {
  using regex_detail::NodeKind;
  // Only first kids of sequences are followed, so an alternation gives false even if its branches
  // all begin with "^".
  const regex_detail::Node* n = &tree.nodes[tree.root];
  while (n->kind == NodeKind::Seq) n = &tree.nodes[n->kids[0]];
  return n->kind == NodeKind::Assert && n->assertion == regex_detail::AssertKind::LineStart;
}

}  // namespace

Regex* compileJsRegex(const WChar* pattern, size_t length, RegexFlags flags, RegexError* error) {
  *error = RegexError::Limit;
  // *error is already Limit, so this return, the group limit and bad_alloc need not set it; a
  // syntax error replaces it.
  if (!pattern || length > kRegexMaxPatternUnits) return nullptr;
  try {
    regex_detail::Tree tree;
    regex_detail::JsParseResult parsed = regex_detail::parseJsPattern(pattern, length, &tree);
    if (parsed != regex_detail::JsParseResult::Ok) {
      if (parsed == regex_detail::JsParseResult::Syntax) *error = RegexError::Syntax;
      return nullptr;
    }
    if (tree.groupCount > kRegexMaxGroups) return nullptr;
    auto re = std::make_unique<Regex>();
    re->javascript = true;
    re->ignoreCase = flags.ignoreCase;
    re->multiline = flags.multiline;
    // With multiline, "^" also holds after a line break, so a match may start further on.
    re->anchored = !flags.multiline && startsWithLineStart(tree);
    regex_detail::buildGraph(tree, re.get());
    *error = RegexError::None;
    return re.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int regexSpanCount(const Regex* regex) { return regex ? regex->groupCount + 1 : 0; }
bool regexHasMisplacedAnchor(const Regex* regex) { return regex && regex->misplacedAnchor; }
