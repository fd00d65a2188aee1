// The search: depth-first over the state graph from each candidate position, with an
// explicit stack of choice points so that long texts never exhaust the thread's stack.
//
// Two departures from a plain recursive walk keep results sound: span positions are
// restored on backtracking, so a group that took no part in the match has none; and a
// loop iteration that consumed nothing is not repeated (it would only recurse for ever).
#include <cstdlib>
#include <new>
#include <vector>

#include "mq/text/regex.h"
#include "mq/text/regex_case.h"
#include "mq/text/regex_internal.h"
#include "mq/text/text_limits.h"

using namespace regex_detail;

namespace {

struct Choice {
  uint32_t pos;
  uint32_t next;        // transition to try on backtracking
  uint32_t stop;        // end of that state's transitions
  uint32_t undoHeight;  // undo entries to keep when coming back here
};

struct Undo {
  uint32_t slot;
  int value;
};

bool isLineBreak(WChar c) { return c == u'\r' || c == u'\n'; }
bool isLineTerminator(WChar c) { return isLineBreak(c) || c == 0x2028 || c == 0x2029; }
bool isWordUnit(WChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Units beyond the simple lower case whose canonical case is u: micro sign and the
// final sigma.
WChar otherCaseOf(WChar u) {
  if (u == 0x039C) return 0x00B5;
  if (u == 0x03A3) return 0x03C2;
  return u;
}

// A JavaScript class under ignoreCase: some unit of c's canonical case is in its set,
// and a negated class is that answer turned round.
bool classMatchesAnyCase(const RegexClass& cls, WChar c) {
  auto inSet = [&cls](WChar x) { return classMatches(cls, x) != cls.negated; };
  WChar u = caseCanonical(c), l = caseLowerUnit(u), o = otherCaseOf(u);
  bool found = inSet(c) || inSet(u) || (caseCanonical(l) == u && inSet(l)) || inSet(o);
  return found != cls.negated;
}

enum class Outcome { Match, NoMatch, Abort };

struct Search {
  const Regex& re;
  const WChar* text;
  uint32_t length;
  bool ignoreCase;
  std::vector<int> slots;  // span slots, then one iteration start per loop
  std::vector<Choice> choices;
  std::vector<Undo> undo;
  uint64_t steps = 0;
  uint64_t maxSteps = kRegexMaxSearchSteps;
  bool aborted = false;    // a lookahead reached a bound

  void rollback(size_t height) {
    while (undo.size() > height) {
      slots[undo.back().slot] = undo.back().value;
      undo.pop_back();
    }
  }
  void record(uint32_t slot, int value) {
    undo.push_back(Undo{slot, slots[slot]});
    slots[slot] = value;
  }

  bool sameUnit(WChar c, WChar patternUnit) const {
    if (c == patternUnit) return true;
    if (re.javascript) return re.ignoreCase && caseCanonical(c) == patternUnit;
    return ignoreCase && wlowerUnit(c) == wlowerUnit(patternUnit);
  }

  bool assertionHolds(AssertKind kind, uint32_t pos) const {
    switch (kind) {
      case AssertKind::LineStart: return pos == 0 || (re.multiline && isLineTerminator(text[pos - 1]));
      case AssertKind::LineEnd: return pos == length || (re.multiline && isLineTerminator(text[pos]));
      case AssertKind::WordBoundary:
      case AssertKind::NotWordBoundary: {
        bool before = pos > 0 && isWordUnit(text[pos - 1]);
        bool after = pos < length && isWordUnit(text[pos]);
        return (before != after) == (kind == AssertKind::WordBoundary);
      }
    }
    return false;
  }

  // The text of group g again at pos; a group without a value matches empty.
  bool backReference(uint32_t g, uint32_t* pos) const {
    if (g > uint32_t(re.groupCount)) return true;
    int b = slots[2 * g], e = slots[2 * g + 1];
    if (b < 0 || e < 0) return true;
    uint32_t n = uint32_t(e - b);
    if (n > length - *pos) return false;
    for (uint32_t i = 0; i < n; ++i) {
      WChar x = text[uint32_t(b) + i], y = text[*pos + i];
      if (x != y && !(re.ignoreCase && caseCanonical(x) == caseCanonical(y))) return false;
    }
    *pos += n;
    return true;
  }

  void clearGroups(uint32_t packed) {
    uint32_t first = packed >> 16, count = packed & 0xFFFF;
    for (uint32_t slot = 2 * first; slot < 2 * (first + count); ++slot)
      if (slots[slot] != -1) record(slot, -1);
  }

  // Once it has matched, a lookahead is never entered again by backtracking; what
  // a positive one captured stays, a negative one keeps nothing.
  bool lookahead(const Lookahead& look, uint32_t pos) {
    size_t choiceBase = choices.size(), undoBase = undo.size();
    uint32_t end = 0;
    Outcome o = walk(look.start, look.accept, pos, &end);
    if (o == Outcome::Abort) {
      aborted = true;
      return false;
    }
    choices.resize(choiceBase);
    if (o == Outcome::NoMatch) return look.negated;
    if (look.negated) rollback(undoBase);
    return !look.negated;
  }

  // Takes transition t at pos; false when it cannot be taken.
  bool take(const Transition& t, uint32_t* pos) {
    switch (t.kind) {
      case Move::Char: {
        if (*pos >= length) return false;
        WChar c = text[*pos];
        if (re.lineEnd && isLineBreak(c)) return false;
        if (!sameUnit(c, t.ch)) return false;
        ++*pos;
        return true;
      }
      case Move::Class: {
        if (*pos >= length) return false;
        WChar c = text[*pos];
        if (re.lineEnd && isLineBreak(c)) return false;
        const RegexClass& cls = re.classes[t.arg];
        bool in = re.javascript && re.ignoreCase ? classMatchesAnyCase(cls, c) : classMatches(cls, c);
        if (!in) return false;
        ++*pos;
        return true;
      }
      case Move::Assert: return assertionHolds(AssertKind(t.arg), *pos);
      case Move::BackRef: return backReference(t.arg, pos);
      case Move::Clear: clearGroups(t.arg); return true;
      case Move::Look: return lookahead(re.looks[t.arg], *pos);
      case Move::Empty: return true;
      case Move::GroupStart:
      case Move::GroupEnd:
      case Move::LoopEnter: record(t.arg, int(*pos)); return true;
      case Move::LoopBack:
        if (slots[t.arg] == int(*pos)) return false;
        record(t.arg, int(*pos));
        return true;
    }
    return false;
  }

  bool accepts(uint32_t pos) const {
    return !re.lineEnd || pos == length || isLineBreak(text[pos]);
  }

  // Walks from state from at start to state to; on a match *end is where it ended.
  // Backtracking stays above the choices and undo entries there were on entry.
  Outcome walk(uint32_t from, uint32_t to, uint32_t start, uint32_t* end) {
    size_t choiceBase = choices.size(), undoBase = undo.size();
    uint32_t state = from, pos = start;
    uint32_t t = 0, stop = 0;
    bool fresh = true;  // entering a state rather than resuming a choice
    for (;;) {
      if (fresh) {
        if (state == to && (to != kAcceptState || accepts(pos))) {
          *end = pos;
          return Outcome::Match;
        }
        t = re.stateBegin[state];
        stop = re.stateBegin[state + 1];
      }
      if (t < stop) {
        if (++steps > maxSteps) return Outcome::Abort;
        if (t + 1 < stop) {
          if (choices.size() >= kRegexMaxSearchDepth) return Outcome::Abort;
          choices.push_back(Choice{pos, t + 1, stop, uint32_t(undo.size())});
        }
        if (undo.size() >= kRegexMaxSearchDepth) return Outcome::Abort;
        const Transition& tr = re.trans[t];
        if (take(tr, &pos)) {
          state = tr.target;
          fresh = true;
          continue;
        }
        if (aborted) return Outcome::Abort;
      }
      // Backtrack to the latest choice point.
      if (choices.size() == choiceBase) {
        rollback(undoBase);
        return Outcome::NoMatch;
      }
      Choice c = choices.back();
      choices.pop_back();
      rollback(c.undoHeight);
      pos = c.pos;
      t = c.next;
      stop = c.stop;
      fresh = false;
    }
  }
};

}  // namespace

int searchRegex(const Regex* regex, const WChar* text, RegexSpan** spans, bool ignoreCase) {
  if (spans) *spans = nullptr;
  if (!regex || !text || !spans) return 0;
  size_t length = wlen(text);
  if (length == 0 || length > kRegexMaxTextUnits) return 0;
  try {
    Search s{*regex, text, uint32_t(length), ignoreCase, {}, {}, {}};
    size_t spanSlots = 2 * size_t(regex->groupCount + 1);
    s.slots.assign(spanSlots + size_t(regex->loopCount), -1);
    for (uint32_t start = 0; start < length; ++start) {
      // Anchored: only the start of the text and the end of each run of line breaks.
      if (regex->lineStart && start > 0 &&
          (!isLineBreak(text[start - 1]) || isLineBreak(text[start])))
        continue;
      uint32_t end = 0;
      Outcome o = s.walk(kStartState, kAcceptState, start, &end);
      if (o == Outcome::Abort) return 0;
      if (o == Outcome::NoMatch) continue;
      int count = regex->groupCount + 1;
      RegexSpan* out = static_cast<RegexSpan*>(std::malloc(sizeof(RegexSpan) * size_t(count)));
      if (!out) return 0;
      out[0] = RegexSpan{int(start), int(end)};
      for (int g = 1; g < count; ++g) {
        int b = s.slots[2 * g], e = s.slots[2 * g + 1];
        out[g] = (b < 0 || e < 0) ? RegexSpan{-1, -1} : RegexSpan{b, e};
      }
      *spans = out;
      return count;
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

void freeMatch(RegexSpan* spans) { std::free(spans); }

RegexOutcome searchJsRegex(const Regex* regex, const WChar* text, size_t length, size_t start,
                           RegexSpan* spans) {
  if (!regex || !regex->javascript || !spans || (!text && length > 0)) return RegexOutcome::NoMatch;
  if (length > kRegexMaxTextUnits || start > length) return RegexOutcome::NoMatch;
  if (regex->anchored && start > 0) return RegexOutcome::NoMatch;
  try {
    Search s{*regex, text ? text : u"", uint32_t(length), regex->ignoreCase, {}, {}, {}};
    s.maxSteps = kRegexMaxScriptSteps;
    size_t spanSlots = 2 * size_t(regex->groupCount + 1);
    s.slots.assign(spanSlots + size_t(regex->loopCount), -1);
    size_t last = regex->anchored ? 0 : length;
    for (size_t at = start; at <= last; ++at) {
      uint32_t end = 0;
      Outcome o = s.walk(kStartState, kAcceptState, uint32_t(at), &end);
      if (o == Outcome::Abort) return RegexOutcome::Abort;
      if (o == Outcome::NoMatch) continue;
      spans[0] = RegexSpan{int(at), int(end)};
      for (int g = 1; g <= regex->groupCount; ++g) {
        int b = s.slots[2 * g], e = s.slots[2 * g + 1];
        spans[g] = (b < 0 || e < 0) ? RegexSpan{-1, -1} : RegexSpan{b, e};
      }
      return RegexOutcome::Match;
    }
  } catch (const std::bad_alloc&) {
    return RegexOutcome::Abort;
  }
  return RegexOutcome::NoMatch;
}
