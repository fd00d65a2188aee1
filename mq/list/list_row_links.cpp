/*
 * Finds a link in one table row by what the user sees on it. The row's bounds are worked out from
 * a node inside it, by walking back to its "tr" and forward to the node that ends it; then the
 * links between are tried in document order and the first match wins.
 */
#include "mq/list/list_row_links.h"

#include "mq/html/html_queries.h"
#include "mq/text/regex.h"

namespace {

bool matches(const Regex* pattern, const WChar* text) {
  if (!text || !*text) return false;
  RegexSpan* spans = nullptr;
  bool found = searchRegex(pattern, text, &spans, true) > 0;
  freeMatch(spans);
  return found;
}

// Whether the link's texts, image alt and title texts or its own title match.
bool linkMatches(const HtmlDocument* doc, int32_t link, int32_t end, const Regex* pattern) {
  if (matches(pattern, attributeValueAt(doc, link, kAttrTitle))) return true;
  for (int32_t i = link + 1; i < end; ++i) {
    int8_t tag = doc->nodes[i].tag;
    // The link's content also ends at the next "a", so a link without its "/a" does not take in
    // its neighbour's text.
    if (tag == kTagEndA || tag == kTagA) break;
    if (tag == kTagString && matches(pattern, poolText(doc, doc->nodes[i].data))) return true;
    if (tag == kTagImg && (matches(pattern, attributeValueAt(doc, i, kAttrAlt)) ||
                           matches(pattern, attributeValueAt(doc, i, kAttrTitle))))
      return true;
  }
  return false;
}

}  // namespace

int32_t rowLinkMatching(const HtmlDocument* doc, int32_t inRow, int32_t except,
                        const Regex* pattern) {
  if (!pattern || inRow < 0 || inRow >= doc->nodeCount) return -1;
  int32_t table = doc->nodes[inRow].table;
  if (table < 0) return -1;
  int32_t start = inRow;
  while (start > table && !(doc->nodes[start].tag == kTagTr && doc->nodes[start].table == table))
    --start;
  if (start <= table) return -1;
  int32_t end = start + 1;
  while (end < doc->nodeCount) {
    const HtmlNode& n = doc->nodes[end];
    // Only nodes of the same table end the row; the rows of a table nested in a cell are passed
    // over.
    if (n.table == table && (n.tag == kTagTr || n.tag == kTagEndTr || n.tag == kTagEndTable))
      break;
    ++end;
  }
  for (int32_t i = start + 1; i < end; ++i)
    if (i != except && doc->nodes[i].tag == kTagA && linkMatches(doc, i, end, pattern)) return i;
  return -1;
}
