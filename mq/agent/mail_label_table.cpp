/*
 * Finds the header table of a message page by trying combinations of label hits.
 * findHeaderLabelTable climbs from the date label to the first table that also encloses the other
 * two labels, placeLabels walks that table with TableWalk to get their positions, and labels in
 * different columns rule the combination out. headerTableEnd and headerRowEnd scan forward from a
 * table or cell node to where the table or row closes. Nodes are indexes into the document, and
 * the walks rely on their order.
 */
#include "mq/agent/mail_label_table.h"

#include <cstdlib>

#include "mq/agent/mail_limits.h"
#include "mq/html/html_queries.h"

namespace {

HtmlTag tagAt(const HtmlDocument* doc, int32_t i) { return HtmlTag(doc->nodes[i].tag); }

bool encloses(const HtmlDocument* doc, int32_t table, int32_t node) {
  for (int32_t t = doc->nodes[node].table; t >= 0; t = doc->nodes[t].table)
    if (t == table) return true;
  return false;
}

bool validNode(const HtmlDocument* doc, int32_t i) { return i >= 0 && i < doc->nodeCount; }

// Walks table t, noting the column, row and cell of the three labels.
void placeLabels(const HtmlDocument* doc, int32_t t, HeaderLabelTable* lt) {
  TableWalk walk{doc, kMaxListColspanChars};
  int found = 0;
  bool seen[kHeaderLabels] = {};
  for (int32_t i = t + 1; i < doc->nodeCount && found < kHeaderLabels; ++i) {
    if (!walk.step(i)) break;
    // There is no early exit: when the sender hit stands in for a missing label, one node is
    // several labels at once.
    for (int k = 0; k < kHeaderLabels; ++k) {
      if (seen[k] || lt->label[k] != i) continue;
      seen[k] = true;
      lt->column[k] = walk.column;
      lt->row[k] = walk.row;
      lt->cell[k] = walk.cell;
    }
    found = seen[0] + seen[1] + seen[2];
  }
}

int32_t hitNode(const HitList* list, int32_t i) { return (*list)[i].node; }

}  // namespace

int32_t cellSpan(const HtmlDocument* doc, int32_t cell, size_t maxSpanChars) {
  const WChar* text = attributeValueAt(doc, cell, kAttrColspan);
  // The length cap also bounds how many digits are read into value. Text after the digits is
  // ignored: "3x" gives 3, while "0" and "wide" give 1.
  if (!text || wlen(text) > maxSpanChars) return 1;
  long value = 0;
  size_t i = 0;
  while (text[i] == ' ') ++i;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (value < 1) return 1;
  return value > long(kMaxSpan) ? int32_t(kMaxSpan) : int32_t(value);
}

bool TableWalk::step(int32_t i) {
  switch (tagAt(doc, i)) {
    case kTagTable: ++depth; break;
    case kTagEndTable:
      if (depth == 0) return false;
      --depth;
      break;
    case kTagTr:
      if (depth == 0) { ++row; column = 0; span = 1; cell = -1; }
      break;
    case kTagTd:
    case kTagTh:  // header rows of real sites label their fields with th cells
      // The span added is that of the cell before. A row starts with column 0 and span 1, so its
      // first cell lands in column 1; if that cell has colspan 3, the next stands in column 4.
      if (depth == 0) { column += span; span = cellSpan(doc, i, maxSpanChars); cell = i; }
      break;
    default: break;
  }
  return true;
}

bool findHeaderLabelTable(const HtmlDocument* doc, const HitList* date, const HitList* sender,
                          const HitList* subject, HeaderLabelTable* out) {
  if (!doc || !sender || sender->count() == 0) return false;
  if (!date || date->count() == 0) date = sender;
  if (!subject || subject->count() == 0) subject = sender;
  bool have = false;
  HeaderLabelTable best;
  for (int32_t s = 0; s < sender->count(); ++s) {
    int32_t from = hitNode(sender, s);
    if (!validNode(doc, from) || doc->nodes[from].table < 0) continue;
    for (int32_t d = 0; d < date->count(); ++d) {
      int32_t when = hitNode(date, d);
      if (!validNode(doc, when) || doc->nodes[when].table < 0) continue;
      for (int32_t j = 0; j < subject->count(); ++j) {
        int32_t what = hitNode(subject, j);
        if (!validNode(doc, what) || doc->nodes[what].table < 0) continue;
        // Starting at the date label's own table and moving outwards makes the first match the
        // innermost common table.
        int32_t t = doc->nodes[when].table;
        while (t >= 0 && !(encloses(doc, t, from) && encloses(doc, t, what)))
          t = doc->nodes[t].table;
        if (t < 0) continue;
        HeaderLabelTable lt;
        lt.table = t;
        lt.label[kLabelDate] = when;
        lt.label[kLabelSender] = from;
        lt.label[kLabelSubject] = what;
        placeLabels(doc, t, &lt);
        if (lt.column[0] != lt.column[1] || lt.column[1] != lt.column[2]) continue;
        // The strict comparison keeps the first combination found when date rows tie.
        if (!have || lt.row[kLabelDate] < best.row[kLabelDate]) best = lt;
        have = true;
      }
    }
  }
  if (have) *out = best;
  return have;
}

int32_t headerTableEnd(const HtmlDocument* doc, int32_t table) {
  if (!validNode(doc, table)) return -1;
  int32_t depth = 0;
  for (int32_t i = table + 1; i < doc->nodeCount; ++i) {
    // The && lets depth drop just at a "/table". With one nested table, the first "/table" takes
    // depth from 1 to 0 and the second one is returned.
    HtmlTag t = tagAt(doc, i);
    if (t == kTagTable) ++depth;
    else if (t == kTagEndTable && depth-- == 0) return i;
  }
  return -1;
}

int32_t headerRowEnd(const HtmlDocument* doc, int32_t cell) {
  if (!validNode(doc, cell)) return -1;
  int32_t depth = 0;
  for (int32_t i = cell + 1; i < doc->nodeCount; ++i) {
    HtmlTag t = tagAt(doc, i);
    if (t == kTagTable) ++depth;
    else if (t == kTagEndTable && depth-- == 0) return i;
    else if (t == kTagEndTr && depth == 0) return i;
  }
  return -1;
}
