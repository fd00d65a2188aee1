/*
 * Searches a parsed page's flat node array for texts, links, inputs, options and the likely
 * message body. A search walks node indexes in document order and gathers scored hits in a Hits,
 * which sorts them where the score ranks and hands out a heap HitList. A null list stands for
 * nothing found, unusable arguments and lack of memory alike; a returned list is released with
 * freeHitList. Two functions, filterLinksByText and matchInputValues, take over the list they are
 * given, so a caller must go on with their result. Hits hold raw pointers into doc->nodes and are
 * good only while that array stays in place.
 */
#include "mq/html/html_queries.h"

#include "mq/html/html_limits.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "mq/html/html_limits.h"

namespace {

constexpr size_t kLongestLabel = 30;     // texts longer than this are no labels
// Added to a link's node distance for a line break or table row crossed, so links on the label's
// own line tend to win.
constexpr int32_t kRowPenalty = kNearTextLinePenalty;
constexpr int32_t kManyBreaks = 2;       // above this, runs weigh C + 80 * B
constexpr int32_t kBreakWeight = 80;

// Builds a list; null when nothing was added or memory ran out.
struct Hits {
  // In the order found; the stable sorts keep that order among equal scores.
  std::vector<ScoredHit> v;
  bool failed = false;
  // The meaning of extra depends on the search: a pool offset of the matched text, a node count
  // for body regions, or -1 for none.
  void add(int32_t score, int32_t node, int32_t extra, const HtmlNode* ptr) {
    try {
      v.push_back(ScoredHit{score, node, extra, ptr});
    } catch (const std::bad_alloc&) {
      failed = true;   // the whole result is dropped
    }
  }
  HitList* finish(bool highestFirst) {
    if (v.empty() || failed) return nullptr;
    std::stable_sort(v.begin(), v.end(), [highestFirst](const ScoredHit& a, const ScoredHit& b) {
      return highestFirst ? a.score > b.score : a.score < b.score;
    });
    return unsorted();
  }
  // Sorted as finish does, each node once: its best hit.
  HitList* finishOncePerNode(bool highestFirst) {
    // Checked before sorting, because a list with a lost hit must not pass for a complete one.
    if (v.empty() || failed) return nullptr;
    std::stable_sort(v.begin(), v.end(), [highestFirst](const ScoredHit& a, const ScoredHit& b) {
      return highestFirst ? a.score > b.score : a.score < b.score;
    });
    // After the sort the first hit of a node is its best, so keeping first occurrences is enough.
    std::vector<ScoredHit> once;
    try {
      std::unordered_set<int32_t> seen;
      for (const ScoredHit& h : v)
        if (seen.insert(h.node).second) once.push_back(h);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    v.swap(once);
    return unsorted();
  }
  // Keeps the order of v. If an append fails halfway, the partial list is freed and null returned.
  HitList* unsorted() {
    if (v.empty() || failed) return nullptr;
    HitList* list = new (std::nothrow) HitList;
    if (!list) return nullptr;
    itemArrayInit(&list->items, sizeof(ScoredHit));
    for (const ScoredHit& h : v)
      if (!itemArrayAppend(&list->items, &h)) { freeHitList(list); return nullptr; }
    return list;
  }
};

// Both ends are inclusive. A first beyond last passes, and the callers' loops then simply find
// nothing.
bool rangeValid(const HtmlDocument* doc, int32_t first, int32_t last) {
  return first >= 0 && last >= 0 && last < doc->nodeCount;
}

int8_t tagAt(const HtmlDocument* doc, int32_t i) { return doc->nodes[i].tag; }

// Meant for string nodes: the parser stores a pool offset in their data, but a form's node index
// in the data of forms and controls.
const WChar* textOf(const HtmlDocument* doc, int32_t i) { return poolText(doc, doc->nodes[i].data); }

bool matches(const Regex* pattern, const WChar* text) {
  RegexSpan* spans = nullptr;
  int n = searchRegex(pattern, text, &spans, true);
  freeMatch(spans);
  return n > 0;
}

// Only s is lowered, so prefix must be lower-case ASCII. The test for NUL keeps the loop from
// reading past a shorter text.
bool startsWithIgnoringCase(const WChar* s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (!s[i] || wlowerUnit(s[i]) != WChar(prefix[i])) return false;
  return true;
}

}  // namespace

// Accepts null, so a failed search needs no check before cleanup.
void freeHitList(HitList* list) {
  if (!list) return;
  itemArrayFree(&list->items);
  delete list;
}

// The parser leaves the value at -1 when an attribute has no value, as in a bare "checked". For
// the three flag attributes that reads as "true"; for others it looks the same as an absent
// attribute. The result may point into the document's pool, so it must not be kept while the pool
// can grow.
const WChar* attributeValueAt(const HtmlDocument* doc, int32_t node, HtmlAttr kind) {
  const HtmlAttribute* a = findAttribute(doc, node, kind);
  if (!a) return nullptr;
  if (a->value < 0)
    return (kind == kAttrChecked || kind == kAttrSelected || kind == kAttrDisabled) ? u"true"
                                                                                     : nullptr;
  return poolText(doc, a->value);
}

// Gives -1 both for a missing attribute and for one without a value; presence has to be tested
// with findAttribute, as isDisabled does.
int32_t attributeOffset(const HtmlDocument* doc, int32_t node, HtmlAttr kind) {
  const HtmlAttribute* a = findAttribute(doc, node, kind);
  return a ? a->value : -1;
}

namespace {

// A button element is a submit button unless its type says reset or button; an unknown
// or missing type is submit, as browsers read it.
int32_t buttonType(const HtmlDocument* doc, int32_t node) {
  const WChar* type = attributeValueAt(doc, node, kAttrType);
  if (type && wcompareI(type, u"reset") == 0) return kInputReset;
  if (type && wcompareI(type, u"button") == 0) return kInputButton;
  return kInputSubmit;
}

}  // namespace

// Writes *bit only when it returns true. An input without a type attribute is a text field, while
// a button element takes its own default in buttonType.
bool inputType(const HtmlDocument* doc, int32_t node, int32_t* bit) {
  if (node < 0 || node >= doc->nodeCount) return false;
  if (tagAt(doc, node) == kTagButton) { *bit = buttonType(doc, node); return true; }
  if (tagAt(doc, node) != kTagInput) return false;
  const HtmlAttribute* a = findAttribute(doc, node, kAttrType);
  if (!a) { *bit = kInputText; return true; }
  const WChar* type = poolText(doc, a->value);
  if (!type) return false;
  static const struct { const WChar* name; int32_t bit; } kTypes[] = {
      {u"button", kInputButton}, {u"checkbox", kInputCheckbox}, {u"file", kInputFile},
      {u"hidden", kInputHidden}, {u"image", kInputImage},       {u"password", kInputPassword},
      {u"radio", kInputRadio},   {u"reset", kInputReset},       {u"submit", kInputSubmit},
      {u"text", kInputText}};
  for (const auto& t : kTypes)
    if (wcompareI(type, t.name) == 0) { *bit = t.bit; return true; }
  return false;
}

// The mask may join several kInput bits; one common bit is enough.
bool isInputOfType(const HtmlDocument* doc, int32_t node, int32_t mask) {
  int32_t bit = 0;
  return inputType(doc, node, &bit) && (bit & mask);
}

// The score is the share of the text that the match covers: "Reply" found in "Reply all" gives 5 *
// 100 / 9 = 55. An empty text is refused first, which also avoids dividing by zero. Without a
// match *percent and *begin stay as they were; an empty match counts as found, with 0 percent.
bool matchPercentage(const Regex* pattern, const WChar* text, int32_t* percent, int* begin) {
  size_t length = wlen(text);
  if (!length) return false;
  RegexSpan* spans = nullptr;
  bool found = searchRegex(pattern, text, &spans, true) > 0;
  if (found) {
    *percent = int32_t(int64_t(spans[0].end - spans[0].begin) * 100 / int64_t(length));
    if (begin) *begin = spans[0].begin;
  }
  freeMatch(spans);
  return found;
}

// Hits are ranked by how much of the text matched, so a label that is nothing but the pattern
// scores 100 and comes first. The extra value is the text's pool offset.
HitList* findTexts(const HtmlDocument* doc, const Regex* pattern, int32_t first, int32_t last,
                   bool anchored) {
  if (!pattern || !rangeValid(doc, first, last)) return nullptr;
  Hits hits;
  for (int32_t i = first; i <= last; ++i) {
    if (tagAt(doc, i) != kTagString) continue;
    const WChar* text = textOf(doc, i);
    if (!text) continue;
    size_t length = wlen(text);
    if (length == 0 || length > kLongestLabel) continue;
    int32_t percent = 0;
    int begin = 0;
    if (!matchPercentage(pattern, text, &percent, &begin)) continue;
    // An anchored search wants the reported match to begin at the text's first unit.
    if (anchored && begin != 0) continue;
    hits.add(percent, i, doc->nodes[i].data, &doc->nodes[i]);
  }
  return hits.finish(true);
}

namespace {

// Letters and digits of any script; blanks, punctuation, arrows and other symbols
// (a menu's "\u25BE") do not weigh in a link's score.
bool weighs(WChar c) {
  // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61).
  if (c < 0x80) return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
  // Whole blocks are left out: Latin-1 signs up to 0xBF, general punctuation through arrows and
  // shapes, and CJK punctuation. U+25BE falls into the second range.
  if (c <= 0xBF || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F)) return false;
  // Full-width punctuation and the byte order mark do not count either; what remains is taken for
  // a letter or digit.
  return !(c >= 0xFF00 && c <= 0xFF0F) && c != 0xFEFF;
}

// Counts UTF-16 units in [begin, end), with end cut to the text's size.
int32_t weight(const std::u16string& text, size_t begin, size_t end) {
  int32_t n = 0;
  for (size_t i = begin; i < end && i < text.size(); ++i) n += weighs(text[i]) ? 1 : 0;
  return n;
}

// The whole text of one link: its texts and image alt texts joined by blanks, with
// where each text node's part begins (its pool offset; -1 for an alt text).
struct LinkText {
  std::u16string text;
  // Ordered by start position, since add only appends; offsetAt depends on it.
  std::vector<std::pair<size_t, int32_t>> parts;
  void add(const WChar* t, int32_t offset) {
    // With the size below the limit here, the blank added next can at most reach it, so the
    // subtraction in the append cannot wrap around.
    if (!t || !*t || text.size() >= kMaxLinkTextUnits) return;
    if (!text.empty()) text += u' ';
    parts.push_back({text.size(), offset});
    text.append(t, std::min(wlen(t), kMaxLinkTextUnits - text.size()));
  }
  // The pool offset of the text the match begins in.
  int32_t offsetAt(size_t at) const {
    // Takes the last part that starts at or before the position. With "Reply" and "all" joined,
    // the parts start at 0 and 6, so position 5, the blank, still belongs to "Reply" and 6 to
    // "all".
    int32_t offset = -1;
    for (const auto& p : parts)
      if (p.first <= at) offset = p.second;
    return offset;
  }
};

}  // namespace

// Matches against a link's joined text, so a pattern may span several text nodes and images. The
// text is gathered from "a" on and judged at "/a"; a second "a" before that discards what the
// first had gathered.
HitList* findLinksByText(const HtmlDocument* doc, const Regex* pattern, int32_t first,
                         int32_t last) {
  if (!pattern || !rangeValid(doc, first, last)) return nullptr;
  Hits hits;
  int32_t link = -1;
  LinkText whole;
  for (int32_t i = first; i <= last; ++i) {
    int8_t tag = tagAt(doc, i);
    if (tag == kTagA) {
      link = i;
      whole = LinkText();
    } else if (tag == kTagEndA) {
      RegexSpan* spans = nullptr;
      if (link >= 0 && !whole.text.empty() &&
          searchRegex(pattern, whole.text.c_str(), &spans, true) > 0) {
        size_t b = size_t(spans[0].begin), e = size_t(spans[0].end);
        int32_t total = weight(whole.text, 0, whole.text.size());
        int32_t matched = weight(whole.text, b, e);
        // A link of symbols only is scored by its characters as they are.
        if (total == 0) { total = int32_t(whole.text.size()); matched = int32_t(e - b); }
        // A match that covers only symbols in a link that also has letters says nothing about it
        // and is dropped.
        if (matched > 0)
          hits.add(matched * 100 / total, link, whole.offsetAt(b), &doc->nodes[link]);
      }
      freeMatch(spans);
      link = -1;
    } else if (link >= 0 && tag == kTagString) {
      whole.add(textOf(doc, i), doc->nodes[i].data);
    } else if (link >= 0 && tag == kTagImg) {
      whole.add(attributeValueAt(doc, i, kAttrAlt), -1);
    }
  }
  return hits.finish(true);
}

// Reorders the list in place: links whose href matches move behind the others, and both groups
// keep their order. Scores stay as they are, so afterwards the list need not be sorted by score.
void sinkLinksByTarget(const HtmlDocument* doc, HitList* hits, const Regex* pattern) {
  if (!doc || !hits || !pattern) return;
  std::vector<ScoredHit> all;
  for (int32_t i = 0; i < hits->count(); ++i) all.push_back((*hits)[i]);
  std::stable_partition(all.begin(), all.end(), [&](const ScoredHit& h) {
    // A hit with a node out of range or without an href counts as not matching and stays in front.
    const WChar* href = h.node >= 0 && h.node < doc->nodeCount
                            ? attributeValueAt(doc, h.node, kAttrHref) : nullptr;
    return !(href && matches(pattern, href));
  });
  for (int32_t i = 0; i < hits->count(); ++i) (*hits)[i] = all[size_t(i)];
}

HitList* findScriptLinks(const HtmlDocument* doc) {
  Hits hits;
  for (int32_t i = 0; i < doc->nodeCount; ++i) {
    if (tagAt(doc, i) != kTagA) continue;
    const WChar* href = attributeValueAt(doc, i, kAttrHref);
    if (href && startsWithIgnoringCase(href, "javascript:")) hits.add(0, i, -1, &doc->nodes[i]);
  }
  return hits.unsorted();
}

namespace {

// Links around a label outside every table: across at most one "br" each way, over
// string, "a" and "/a" nodes only.
void linksAroundLine(const HtmlDocument* doc, int32_t label, Hits* hits) {
  auto inLine = [&](int32_t i) {
    int8_t t = tagAt(doc, i);
    return t == kTagString || t == kTagA || t == kTagEndA || t == kTagBr;
  };
  // First finds how far the line reaches each way; the second "br", or a node of another kind,
  // ends it.
  int32_t start = label, breaks = 0;
  for (int32_t i = label - 1; i >= 0 && inLine(i); --i) {
    if (tagAt(doc, i) == kTagBr && ++breaks > 1) break;
    start = i;
  }
  int32_t end = label;
  breaks = 0;
  for (int32_t i = label + 1; i < doc->nodeCount && inLine(i); ++i) {
    if (tagAt(doc, i) == kTagBr && ++breaks > 1) break;
    end = i;
  }
  int32_t extra = doc->nodes[label].data;
  int32_t penalty = 0;
  // The score is the distance in nodes plus the penalty for a "br" passed on the way, so lower
  // means nearer.
  for (int32_t i = label - 1; i >= start; --i) {
    if (tagAt(doc, i) == kTagBr) penalty += kRowPenalty;
    else if (tagAt(doc, i) == kTagA) hits->add(label - i + penalty, i, extra, &doc->nodes[i]);
  }
  penalty = 0;
  // Begins one node before the label, so an "a" directly in front is met in both walks, with
  // distance 1 each time. That first step is why abs is needed and why the index can be -1 for a
  // label at node 0.
  for (int32_t i = label - 1; i <= end; ++i) {
    if (i < 0) continue;
    if (tagAt(doc, i) == kTagBr) penalty += kRowPenalty;
    else if (tagAt(doc, i) == kTagA) hits->add(std::abs(i - label) + penalty, i, extra, &doc->nodes[i]);
  }
}

// Links around a label in a table: its own row and the rows on either side, skipping
// nested tables.
void linksAroundRow(const HtmlDocument* doc, int32_t label, Hits* hits) {
  int32_t table = doc->nodes[label].table;
  int32_t extra = doc->nodes[label].data;
  int32_t penalty = 0, rows = 0;
  // Walking back, the first "tr" opens the label's own row and the second opens the row above,
  // where the walk ends. The "/tr" between them adds the penalty: with the label at 40, a link at
  // 36 in the same row scores 4, one at 30 in the row above scores 10 plus kRowPenalty.
  for (int32_t i = label - 1; i > table; --i) {
    const HtmlNode& n = doc->nodes[i];
    if (n.table != table) continue;  // inside a nested table
    if (n.tag == kTagTr && ++rows == 2) break;
    if (n.tag == kTagEndTr) penalty += kRowPenalty;
    else if (n.tag == kTagA) hits->add(label - i + penalty, i, extra, &n);
  }
  penalty = rows = 0;
  for (int32_t i = label - 1; i < doc->nodeCount; ++i) {
    if (i < 0) continue;
    const HtmlNode& n = doc->nodes[i];
    if (n.tag == kTagEndTable && n.table == table) break;
    if (n.table != table) continue;
    // Going forward, the first "tr" begins the next row and costs the penalty; the second ends the
    // walk.
    if (n.tag == kTagTr) {
      if (++rows == 2) break;
      penalty += kRowPenalty;
    } else if (n.tag == kTagA) {
      hits->add(std::abs(i - label) + penalty, i, extra, &n);
    }
  }
}

}  // namespace

// The scores are distances, so the smallest comes first, unlike the percentages elsewhere. Labels
// are handled best match first; when two reach a link at the same distance, the stable sort keeps
// the hit of the better matching label.
HitList* findLinksNearText(const HtmlDocument* doc, const Regex* pattern, int32_t first,
                           int32_t last) {
  HitList* labels = findTexts(doc, pattern, first, last, false);
  if (!labels) return nullptr;
  Hits hits;
  for (int32_t k = 0; k < labels->count(); ++k) {
    int32_t label = (*labels)[k].node;
    // A negative table index marks a label outside every table.
    if (doc->nodes[label].table < 0) linksAroundLine(doc, label, &hits);
    else linksAroundRow(doc, label, &hits);
  }
  freeHitList(labels);
  // Neighbouring labels (one per attachment row, say) reach each other's links, and a
  // label's own line is walked from both sides: a link counts once, by its nearest label.
  return hits.finishOncePerNode(false);
}

// Frees the given list on every path and returns a new one with the surviving hits, their scores
// and order unchanged. Text nodes are tested one by one, so unlike in findLinksByText a pattern
// cannot match across two of them.
HitList* filterLinksByText(const HtmlDocument* doc, HitList* list, const Regex* pattern) {
  if (!list) return nullptr;
  Hits kept;
  // The pattern is tested in the loop condition so that a null pattern still reaches the freeing
  // of the list.
  for (int32_t k = 0; pattern && k < list->count(); ++k) {
    const ScoredHit& h = (*list)[k];
    if (h.node < 0 || h.node >= doc->nodeCount || tagAt(doc, h.node) != kTagA) continue;
    for (int32_t i = h.node + 1; i < doc->nodeCount && tagAt(doc, i) != kTagEndA; ++i) {
      if (tagAt(doc, i) != kTagString) continue;
      const WChar* text = textOf(doc, i);
      if (text && matches(pattern, text)) { kept.add(h.score, h.node, h.extra, h.nodePtr); break; }
    }
  }
  freeHitList(list);
  return kept.unsorted();
}

HitList* findInputs(const HtmlDocument* doc, int32_t first, int32_t last, int32_t mask) {
  if (first < 0 || last < 0) return nullptr;
  // A last beyond the document is cut back instead of refused, as rangeValid would do.
  last = std::min(last, doc->nodeCount - 1);
  Hits hits;
  for (int32_t i = first; i <= last; ++i)
    if (isInputOfType(doc, i, mask) && !isDisabled(doc, i)) hits.add(0, i, -1, &doc->nodes[i]);
  return hits.unsorted();
}

// Counts the nodes strictly between a form and the next "form", "/form" or the document's end. A
// form at 10 with "/form" at 15 gives 4, for nodes 11 to 14. *count is set only on success.
bool formNodeCount(const HtmlDocument* doc, int32_t form, int32_t* count) {
  if (form < 0 || form >= doc->nodeCount || tagAt(doc, form) != kTagForm) return false;
  int32_t i = form + 1;
  while (i < doc->nodeCount && tagAt(doc, i) != kTagForm && tagAt(doc, i) != kTagEndForm) ++i;
  *count = i - form - 1;
  return true;
}

HitList* findFormInputs(const HtmlDocument* doc, int32_t form, int32_t mask) {
  int32_t count = 0;
  if (!formNodeCount(doc, form, &count) || count == 0) return nullptr;
  return findInputs(doc, form + 1, form + count, mask);
}

// Presence alone decides; the attribute's value is not looked at.
bool isDisabled(const HtmlDocument* doc, int32_t node) {
  return findAttribute(doc, node, kAttrDisabled) != nullptr;
}

// The text a user sees on a control: the value attribute or, for a button element, its texts and
// image alt texts joined by blanks. For a button *offset is that of its first text node, and stays
// -1 if only images supply the label.
std::u16string controlLabel(const HtmlDocument* doc, int32_t node, int32_t* offset) {
  *offset = -1;
  if (node < 0 || node >= doc->nodeCount) return std::u16string();
  if (tagAt(doc, node) != kTagButton) {
    *offset = attributeOffset(doc, node, kAttrValue);
    const WChar* value = poolText(doc, *offset);
    return value ? std::u16string(value) : std::u16string();
  }
  std::u16string label;
  for (int32_t i = node + 1; i < doc->nodeCount && label.size() < kLongestControlLabel; ++i) {
    int8_t t = tagAt(doc, i);
    // Another control or a form boundary also ends the label, so a button lacking its end tag does
    // not take in the rest of the page.
    if (t == kTagEndButton || isFormControlTag(t) || t == kTagForm || t == kTagEndForm) break;
    const WChar* text = t == kTagString ? textOf(doc, i)
                        : t == kTagImg  ? attributeValueAt(doc, i, kAttrAlt) : nullptr;
    if (!text || !*text) continue;
    if (*offset < 0 && t == kTagString) *offset = doc->nodes[i].data;
    if (!label.empty()) label += u' ';
    label += text;
  }
  // The loop checks the size before appending, so the last piece may have run past the limit.
  if (label.size() > kLongestControlLabel) label.resize(kLongestControlLabel);
  return label;
}

// Uses up the given list; the old scores are replaced by how much of each label the pattern
// covers.
HitList* matchInputValues(const HtmlDocument* doc, const Regex* pattern, HitList* list) {
  if (!list) return nullptr;
  Hits hits;
  for (int32_t k = 0; pattern && k < list->count(); ++k) {
    int32_t node = (*list)[k].node;
    int32_t offset = -1;
    std::u16string value = controlLabel(doc, node, &offset);
    int32_t percent = 0;
    // For a node out of range controlLabel returns an empty text, so the address taken below is
    // formed only for valid nodes.
    if (!value.empty() && matchPercentage(pattern, value.c_str(), &percent, nullptr))
      hits.add(percent, node, offset, &doc->nodes[node]);
  }
  freeHitList(list);
  return hits.finish(true);
}

// The range limits where a select may start; its options are read up to "/select" or the next
// select, even beyond last.
HitList* findOptions(const HtmlDocument* doc, const Regex* pattern, int32_t first,
                     int32_t last) {
  if (!pattern || first < 0 || last < 0) return nullptr;
  last = std::min(last, doc->nodeCount - 1);
  Hits hits;
  for (int32_t s = first; s <= last; ++s) {
    if (tagAt(doc, s) != kTagSelect) continue;
    bool inOption = false;
    for (int32_t i = s + 1; i < doc->nodeCount; ++i) {
      int8_t t = tagAt(doc, i);
      if (t == kTagSelect || t == kTagEndSelect) break;
      if (t == kTagOption) inOption = true;
      else if (t == kTagEndOption) inOption = false;
      else if (t == kTagString && inOption) {
        // The hit names the select as its node, while its pointer and extra value refer to the
        // option's text node.
        const WChar* text = textOf(doc, i);
        int32_t percent = 0;
        if (text && matchPercentage(pattern, text, &percent, nullptr))
          hits.add(percent, s, doc->nodes[i].data, &doc->nodes[i]);
      }
    }
  }
  return hits.finish(true);
}

HitList* findFormOptions(const HtmlDocument* doc, const Regex* pattern, int32_t form) {
  int32_t count = 0;
  if (!formNodeCount(doc, form, &count)) return nullptr;
  // For an empty form the range ends before it begins, so no separate check is needed.
  return findOptions(doc, pattern, form, form + count - 1);
}

namespace {

bool inRunOutsideLink(int8_t t) {
  return t == kTagBr || t == kTagDiv || t == kTagEndDiv || t == kTagA || t == kTagEndA ||
         t == kTagString;
}

// Tells a link written out as an address, which is part of a message's text, from a menu entry.
bool addressLike(const WChar* text) {
  return wcompareN(text, u"http:", 5) == 0 || wcompareN(text, u"https:", 6) == 0 ||
         wcompareN(text, u"ftp:", 4) == 0 || wfindUnit(text, u'@');
}

// Drops trailing blanks and control characters only; leading ones still count.
int32_t trimmedLength(const WChar* text) {
  int32_t n = int32_t(wlen(text));
  while (n > 0 && text[n - 1] <= 32) --n;
  return n;
}

}  // namespace

// Ranks candidates for the message text. A hit's node is the first node of the region, its extra
// value the number of nodes in it, and its pointer is null. With a "pre" anywhere from start on,
// only "pre" blocks compete, by text length; otherwise runs of text and line breaks do.
HitList* findBodyRegion(const HtmlDocument* doc, int32_t start) {
  if (start < 0 || start >= doc->nodeCount) return nullptr;
  Hits pre;
  for (int32_t i = start; i < doc->nodeCount; ++i) {
    if (tagAt(doc, i) != kTagPre) continue;
    int32_t length = 0, k = i;
    for (; k < doc->nodeCount && tagAt(doc, k) != kTagEndPre; ++k)
      if (tagAt(doc, k) == kTagString)
        if (const WChar* t = textOf(doc, k)) length += int32_t(wlen(t));
    // The count includes the "pre" but not its end tag: "pre" at 20 and "/pre" at 22 give 2.
    pre.add(length, i, k - i, nullptr);
  }
  if (!pre.v.empty()) return pre.finish(true);

  Hits runs;
  int32_t runStart = -1, nodes = 0, breaks = 0, chars = 0;
  int32_t divDepth = 0, runDepth = 0;   // "div" nesting now and where the run's text began
  bool inLink = false, runText = false;
  // A run of one line (no "br") counts too, weighed as one with a single break.
  auto endRun = [&]() {
    if (runStart >= 0 && chars > 0) {
      // With 200 characters, 3 breaks score 200 + 80 * 3 = 440, but 2 breaks only 200 * 2 / 3 =
      // 133 and none 66. Text with many line breaks thus outranks a single long line of similar
      // length.
      int32_t score = breaks > kManyBreaks ? chars + kBreakWeight * breaks
                                           : chars * (breaks > 0 ? breaks : 1) / 3;
      runs.add(score, runStart, nodes, nullptr);
    }
    runStart = -1;
  };
  for (int32_t i = start; i < doc->nodeCount; ++i) {
    int8_t t = tagAt(doc, i);
    const WChar* text = t == kTagString ? textOf(doc, i) : nullptr;
    // A string without text, or link text that is no address, does not belong and so cuts the run.
    bool belongs = inRunOutsideLink(t) && !(t == kTagString && (!text || (inLink && !addressLike(text))));
    if (t == kTagA) inLink = true;
    else if (t == kTagEndA) inLink = false;
    if (t == kTagDiv) ++divDepth;
    else if (t == kTagEndDiv && divDepth > 0) --divDepth;
    // Text outside the block the run's text began in (a menu after a message text that
    // closes its boxes) starts a run of its own.
    if (runStart >= 0 && runText && t == kTagString && belongs && divDepth < runDepth) endRun();
    if (runStart < 0) {
      // A run starts at a "br" or at a string node that belongs to it.
      if (!(t == kTagBr || (t == kTagString && belongs))) continue;
      runStart = i;
      nodes = breaks = chars = 0;
      runText = false;
    }
    if (!belongs) {
      endRun();
      continue;
    }
    // Tags count as well as texts, so the run's last node is runStart + nodes - 1.
    ++nodes;
    if (t == kTagBr) ++breaks;
    if (text) {
      // Taken at the first text and not at the run's start, because a "br" may open the run
      // outside the "div" that holds the text.
      if (!runText) runDepth = divDepth;
      runText = true;
      chars += trimmedLength(text);
    }
  }
  return runs.finish(true);
}
