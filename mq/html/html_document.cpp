/*
 * Holds a parsed page as three growing arrays: a pool of zero-ended texts, a list of nodes and a
 * list of attributes. They refer to each other by index or offset, not by pointer, because growth
 * can move an array. A node is appended first and its attributes directly after it; decoded text
 * goes into the pool and its offset can serve as an attribute value. Once the nodes are in place,
 * the table pass links each to its enclosing table. Address resolution then reads the finished
 * tree to find the base URL.
 */
#include "mq/html/html_document.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "mq/core/url_resolve.h"
#include "mq/html/html_limits.h"

// The pointers must be null or owned by the document on entry, as they are freed first. Afterwards
// null arrays with zero capacity make the next append allocate afresh, so the document can be
// filled again.
void resetDocumentTree(HtmlDocument* doc) {
  std::free(doc->pool);
  std::free(doc->nodes);
  std::free(doc->attributes);
  if (doc->innerFile) deleteScratchFile(doc->innerFile);
  doc->pool = nullptr;
  doc->nodes = nullptr;
  doc->attributes = nullptr;
  doc->poolUsed = doc->poolCapacity = 0;
  doc->nodeCount = doc->nodeCapacity = 0;
  doc->attributeCount = doc->attributeCapacity = 0;
  doc->innerFile = kNoFile;
  doc->innerFirstNode = -1;
  doc->innerNodeCount = 0;
  doc->openForm = -1;
}

int32_t poolAppend(HtmlDocument* doc, const WChar* text, size_t length) {
  size_t need = doc->poolUsed + length + 1;
  // Offsets are handed out as int32_t, so the pool may not outgrow that range.
  if (need > size_t(INT32_MAX)) return -1;
  if (need > doc->poolCapacity) {
    // Rounds up to a whole number of growth steps: with a step of 1000, a need of 1001 gives 2000.
    size_t capacity = (need + kPoolGrowth - 1) / kPoolGrowth * kPoolGrowth;
    void* grown = std::realloc(doc->pool, capacity * sizeof(WChar));
    // The old pool is still valid and still owned by the document after a failed realloc.
    if (!grown) return -1;
    doc->pool = static_cast<WChar*>(grown);
    doc->poolCapacity = capacity;
  }
  int32_t offset = int32_t(doc->poolUsed);
  // The text must not lie in the pool itself, since the realloc above may have moved it.
  std::memcpy(doc->pool + offset, text, length * sizeof(WChar));
  doc->pool[offset + length] = 0;
  doc->poolUsed = need;
  return offset;
}

// The pointer is good only until the next poolAppend. Negative offsets, such as the -1 for absent
// text, give null.
const WChar* poolText(const HtmlDocument* doc, int32_t offset) {
  if (offset < 0 || size_t(offset) >= doc->poolUsed) return nullptr;
  return doc->pool + offset;
}

int32_t appendNode(HtmlDocument* doc, HtmlTag tag) {
  if (doc->nodeCount == doc->nodeCapacity) {
    int32_t capacity = doc->nodeCapacity + int32_t(kNodeGrowth);
    void* grown = std::realloc(doc->nodes, size_t(capacity) * sizeof(HtmlNode));
    if (!grown) return -1;
    doc->nodes = static_cast<HtmlNode*>(grown);
    doc->nodeCapacity = capacity;
  }
  HtmlNode& n = doc->nodes[doc->nodeCount];
  n = HtmlNode{-1, tag, 0, 0, 0};
  return doc->nodeCount++;
}

// Attributes go to the last node only, so all of them must be added before the next appendNode.
// That keeps each node's attributes in one unbroken run, which findAttribute relies on.
bool appendAttribute(HtmlDocument* doc, HtmlAttr name, int32_t value) {
  if (doc->nodeCount == 0) return false;
  HtmlNode& node = doc->nodes[doc->nodeCount - 1];
  if (node.attributeCount == INT16_MAX) return false;
  if (doc->attributeCount == doc->attributeCapacity) {
    int32_t capacity = doc->attributeCapacity + int32_t(kAttributeGrowth);
    void* grown = std::realloc(doc->attributes, size_t(capacity) * sizeof(HtmlAttribute));
    if (!grown) return false;
    doc->attributes = static_cast<HtmlAttribute*>(grown);
    doc->attributeCapacity = capacity;
  }
  doc->attributes[doc->attributeCount] = HtmlAttribute{name, value};
  if (node.firstAttribute < 0) node.firstAttribute = doc->attributeCount;
  ++node.attributeCount;
  ++doc->attributeCount;
  return true;
}

namespace {

int digitValue(WChar c, bool hex) {
  if (hex) return hexDigitValue(c);
  return isAsciiDigit(c) ? c - u'0' : -1;
}

// "&#..." at run[i] (i at the '&'); appends the unit, returns the index after it.
size_t decodeNumeric(const WChar* run, size_t length, size_t i, std::u16string* out) {
  i += 2;
  bool hex = i < length && run[i] == u'x';
  if (hex) ++i;
  int limit = hex ? kMaxHexReference : kMaxDecimalReference;
  uint32_t value = 0;
  bool leading = true;
  int read = 0;
  while (i < length && read < limit && run[i] != u';') {
    int d = digitValue(run[i], hex);
    // The first character that is not a digit fixes the value; later ones are consumed without
    // effect. "&#65;" gives 6, then 65, which is "A".
    if (d < 0) leading = false;
    // The 24-bit mask keeps the next multiplication from overflowing.
    if (leading) value = (value * (hex ? 16 : 10) + uint32_t(d)) & 0xFFFFFFu;
    ++i;
    ++read;
  }
  if (i < length && run[i] == u';') ++i;
  if (value) *out += WChar(value & 0xFFFF);
  return i;
}

}  // namespace

int32_t decodeText(HtmlDocument* doc, const WChar* run, size_t length, bool trim) {
  size_t begin = 0, end = length;
  if (trim) {
    while (begin < end && run[begin] <= 32) ++begin;
    while (end > begin && run[end - 1] <= 32) --end;
    // Blank text is reported as -1 when trimming; without trimming, even an empty run is stored
    // and gets an offset.
    if (begin == end) return -1;
  }
  std::u16string out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end;) {
    if (run[i] != u'&') { out += run[i++]; continue; }
    if (i + 1 < end && run[i + 1] == u'#') { i = decodeNumeric(run, end, i, &out); continue; }
    size_t semi = i + 1;
    while (semi < end && run[semi] != u';') ++semi;
    // For "&amp;" the name passed is the 3 units between "&" and ";". An unknown name or a missing
    // semicolon keeps the "&" as plain text, and scanning goes on right after it.
    WChar code = semi < end ? lookupEntity(run + i + 1, semi - i - 1) : 0;
    if (!code) { out += run[i++]; continue; }
    out += code;
    i = semi + 1;
  }
  return poolAppend(doc, out.data(), out.size());
}

void runTablePass(HtmlDocument* doc) {
  // An explicit stack of open tables stands in for the nested walk.
  std::vector<int32_t> open;
  // For the tags TABLE, TD, TABLE, end, end at 0 to 4 the links are -1, 0, 0, 2, 0: an opening tag
  // points to the table around it, an end tag to the one it closes. A stray end tag keeps -1.
  for (int32_t i = 0; i < doc->nodeCount; ++i) {
    HtmlNode& n = doc->nodes[i];
    n.table = open.empty() ? -1 : open.back();
    if (n.tag == kTagTable) {
      open.push_back(i);
    } else if (n.tag == kTagEndTable && !open.empty()) {
      n.table = open.back();
      open.pop_back();
    }
  }
}

const HtmlAttribute* findAttribute(const HtmlDocument* doc, int32_t node, HtmlAttr name) {
  if (node < 0 || node >= doc->nodeCount) return nullptr;
  const HtmlNode& n = doc->nodes[node];
  for (int32_t k = 0; k < n.attributeCount; ++k) {
    const HtmlAttribute& a = doc->attributes[n.firstAttribute + k];
    // With a repeated name the first attribute wins.
    if (a.name == name) return &a;
  }
  return nullptr;
}

namespace {

constexpr WChar kScriptScheme[] = u"javascript:";
// Leaves out the terminating zero, so that the comparison covers just the 11 units of the prefix.
constexpr size_t kScriptSchemeUnits = sizeof kScriptScheme / sizeof kScriptScheme[0] - 1;

const WChar* firstBaseHref(const HtmlDocument* doc) {
  for (int32_t i = 0; doc && i < doc->nodeCount; ++i) {
    if (doc->nodes[i].tag != kTagBase) continue;
    const HtmlAttribute* href = findAttribute(doc, i, kAttrHref);
    // A BASE element without a stored href is passed over, and the search goes on to the next.
    if (href && href->value >= 0) return poolText(doc, href->value);
  }
  return nullptr;
}

}  // namespace

// The caller owns the returned text on both paths, as the fallback is a copy of the page URL.
WChar* documentBaseUrl(const HtmlDocument* doc, const WChar* pageUrl) {
  WStringPtr base(resolveUrl(pageUrl, firstBaseHref(doc)));
  // A script address gives relative references nothing to stand on.
  if (base && wcompareNI(base.get(), kScriptScheme, kScriptSchemeUnits) != 0) return base.release();
  return pageUrl ? wideDup(pageUrl) : nullptr;
}

WChar* resolveInDocument(const HtmlDocument* doc, const WChar* pageUrl, const WChar* reference) {
  WStringPtr base(documentBaseUrl(doc, pageUrl));
  return resolveUrl(base.get(), reference);
}
