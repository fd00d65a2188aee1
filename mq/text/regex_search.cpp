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

  // Takes transition t at pos; false when it cannot be taken.
  bool take(const Transition& t, uint32_t* pos) {
    switch (t.kind) {
      case Move::Char: {
        if (*pos >= length) return false;
        WChar c = text[*pos];
        if (re.lineEnd && isLineBreak(c)) return false;
        if (c != t.ch && !(ignoreCase && wlowerUnit(c) == wlowerUnit(t.ch))) return false;
        ++*pos;
        return true;
      }
      case Move::Class: {
        if (*pos >= length) return false;
        WChar c = text[*pos];
        if (re.lineEnd && isLineBreak(c)) return false;
        if (!classMatches(re.classes[t.arg], c)) return false;
        ++*pos;
        return true;
      }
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

  // Walks from the start state at start; on a match *end is where it ended.
  Outcome walk(uint32_t start, uint32_t* end) {
    uint32_t state = kStartState, pos = start;
    uint32_t t = 0, stop = 0;
    bool fresh = true;  // entering a state rather than resuming a choice
    for (;;) {
      if (fresh) {
        if (state == kAcceptState && accepts(pos)) {
          *end = pos;
          return Outcome::Match;
        }
        t = re.stateBegin[state];
        stop = re.stateBegin[state + 1];
      }
      if (t < stop) {
        if (++steps > kRegexMaxSearchSteps) return Outcome::Abort;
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
      }
      // Backtrack to the latest choice point.
      if (choices.empty()) {
        rollback(0);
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
      Outcome o = s.walk(start, &end);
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
