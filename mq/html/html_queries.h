// Read-only queries over a loaded document: texts, links, inputs, options and the
// likely message body. The agent supplies the patterns and decides what a hit means.
// Ranges are node indexes, first and last inclusive; a range with a negative bound or
// a last index at or beyond the node count finds nothing (unless a query says it
// clamps). A query that finds nothing returns null, never an empty list.
#pragma once
#include <cstdint>
#include <string>
#include "common/item_array.h"
#include "mq/html/html_document.h"
#include "mq/text/regex.h"

struct ScoredHit {
  int32_t score;
  int32_t node;
  int32_t extra;              // a text offset, a node count or -1, by query
  const HtmlNode* nodePtr;    // not set by findBodyRegion
};

// A growable array of hits (16 at a time) owned by the caller.
struct HitList {
  ItemArray items;
  int32_t count() const { return int32_t(items.count); }
  ScoredHit& operator[](int32_t i) const { return *static_cast<ScoredHit*>(itemArrayGet(&items, size_t(i))); }
};
void freeHitList(HitList* list);

// The one owner of a hit list: freed with its scope.
struct OwnedHits {
  HitList* list;
  explicit OwnedHits(HitList* l = nullptr) : list(l) {}
  ~OwnedHits() { freeHitList(list); }
  OwnedHits(const OwnedHits&) = delete;
  OwnedHits& operator=(const OwnedHits&) = delete;
  HitList* release() {
    HitList* l = list;
    list = nullptr;
    return l;
  }
  int32_t count() const { return list ? list->count() : 0; }
  const ScoredHit& operator[](int32_t i) const { return (*list)[i]; }
  explicit operator bool() const { return count() > 0; }
};

// Input type bits.
enum InputType : int32_t {
  kInputButton = 1, kInputCheckbox = 2, kInputFile = 4, kInputHidden = 8, kInputImage = 16,
  kInputPassword = 32, kInputRadio = 64, kInputReset = 128, kInputSubmit = 256, kInputText = 512
};

// Attribute access. The value text (in the pool) of the node's first attribute of that
// kind; "true" for a "checked" or "selected" attribute without value; null otherwise.
const WChar* attributeValueAt(const HtmlDocument* doc, int32_t node, HtmlAttr kind);
int32_t attributeOffset(const HtmlDocument* doc, int32_t node, HtmlAttr kind);  // -1

// The type bit of an input node, or of a button node (submit unless its type is reset
// or button); false for other nodes and unknown input types.
bool inputType(const HtmlDocument* doc, int32_t node, int32_t* bit);
bool isInputOfType(const HtmlDocument* doc, int32_t node, int32_t mask);

// Match percentage of a leftmost case-insensitive search: match length * 100 / length.
bool matchPercentage(const Regex* pattern, const WChar* text, int32_t* percent, int* begin);

HitList* findTexts(const HtmlDocument* doc, const Regex* pattern, int32_t first, int32_t last,
                   bool anchored);
HitList* findLinksByText(const HtmlDocument* doc, const Regex* pattern, int32_t first,
                         int32_t last);
HitList* findScriptLinks(const HtmlDocument* doc);
// The links around each text the pattern finds (its line, or its table row and the
// rows beside it), nearest first; each link once, scored by its nearest text. A score
// below kNearTextLinePenalty (html_limits.h) is a link on the text's own line or row.
HitList* findLinksNearText(const HtmlDocument* doc, const Regex* pattern, int32_t first,
                           int32_t last);
// Reorders link hits in place: those whose href the pattern finds come after all the
// others, each group keeping its order (null pattern or list: nothing changes).
void sinkLinksByTarget(const HtmlDocument* doc, HitList* hits, const Regex* pattern);
// Consumes hits; keeps those whose link holds a text the pattern matches.
HitList* filterLinksByText(const HtmlDocument* doc, HitList* hits, const Regex* pattern);
// Inputs and buttons of the types in mask; disabled controls are left out, since no
// user can fill or press them.
HitList* findInputs(const HtmlDocument* doc, int32_t first, int32_t last, int32_t mask);
bool isDisabled(const HtmlDocument* doc, int32_t node);
// What a control shows as its label: an input's value attribute (*offset its pool
// offset), a button's text content and image alt texts up to "/button", joined by spaces
// and bounded (*offset the first text's offset); -1 without one.
std::u16string controlLabel(const HtmlDocument* doc, int32_t node, int32_t* offset);
HitList* findFormInputs(const HtmlDocument* doc, int32_t form, int32_t mask);
// Consumes hits; scores the controls whose label (controlLabel) the pattern matches.
HitList* matchInputValues(const HtmlDocument* doc, const Regex* pattern, HitList* hits);
HitList* findOptions(const HtmlDocument* doc, const Regex* pattern, int32_t first,
                     int32_t last);
HitList* findFormOptions(const HtmlDocument* doc, const Regex* pattern, int32_t form);
HitList* findBodyRegion(const HtmlDocument* doc, int32_t start);
// Nodes after a form node before the next "form" or "/form"; false for other nodes.
bool formNodeCount(const HtmlDocument* doc, int32_t form, int32_t* count);
