#include "mq/mail/mail_show_all.h"

#include <algorithm>
#include <vector>

#include "mq/html/html_document.h"
#include "mq/html/html_queries.h"
#include "mq/html/html_tags.h"
#include "mq/mail/mail_limits.h"

namespace {

void addLabels(const HitList* hits, std::vector<int32_t>* nodes) {
  for (int32_t i = 0; hits && i < hits->count(); ++i) nodes->push_back((*hits)[i].node);
}

// Where a label's line ends: a line break, a division or a table row; the label's own
// cell ending is no line end.
bool endsLine(int8_t tag) {
  return tag == kTagBr || tag == kTagDiv || tag == kTagEndDiv || tag == kTagTr ||
         tag == kTagEndTr || tag == kTagTable || tag == kTagEndTable;
}

// The last node of the line that begins after the label at node.
int32_t lineLast(const HtmlDocument* doc, int32_t label, int32_t last) {
  for (int32_t i = label + 1; i <= last; ++i)
    if (endsLine(doc->nodes[i].tag)) return i - 1;
  return last;
}

}  // namespace

int32_t recipientListLink(const HtmlDocument* doc, const Regex* showAll, const HitList* to,
                          const HitList* cc) {
  if (!doc || !showAll || doc->nodeCount <= 0) return -1;
  std::vector<int32_t> labels;
  addLabels(to, &labels);
  addLabels(cc, &labels);
  std::sort(labels.begin(), labels.end());
  for (size_t i = 0; i < labels.size(); ++i) {
    // The line of one label ends at the next label, or after a few nodes: a link
    // further on is the page's, not the list's.
    int32_t first = labels[i] + 1;
    int32_t last = std::min(labels[i] + kShowAllReachNodes, doc->nodeCount - 1);
    if (i + 1 < labels.size()) last = std::min(last, labels[i + 1] - 1);
    last = lineLast(doc, labels[i], last);
    if (first > last) continue;
    OwnedHits links(findLinksByText(doc, showAll, first, last));
    if (!links) continue;
    int32_t node = links[0].node;
    for (int32_t k = 1; k < links.count(); ++k) node = std::min(node, links[k].node);
    return node;
  }
  return -1;
}
