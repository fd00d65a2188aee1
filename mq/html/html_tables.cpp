/*
 * Finds the table that holds the date, sender and subject labels by trying combinations of search
 * hits and comparing where they stand. TableWalk turns the node sequence into row, column and cell
 * positions, and Walks stores those positions per table so that each combination can look them up.
 * Nesting is handled in two ways: by climbing the nodes' table links, and by a depth counter that
 * rises at "table" and falls at "/table". The counter must meet the nodes in order, without gaps,
 * or the positions and end nodes come out wrong.
 */
#include "mq/html/html_tables.h"

#include <unordered_map>
#include <vector>

#include "mq/html/html_limits.h"

namespace {

// Positions of every node of one table walk, by node index minus the table index.
using WalkPositions = std::vector<CellPosition>;

// Entry k belongs to node table + 1 + k. The closing "/table" gets no entry, since step() returns
// false there before the push.
void walkTable(const HtmlDocument* doc, int32_t table, WalkPositions* out) {
  TableWalk walk{doc, kMaxListColspanChars};
  for (int32_t i = table + 1; i < doc->nodeCount && walk.step(i); ++i) out->push_back(walk.at);
}

// Climbs from the node's innermost table outwards, so a table does not enclose itself.
bool encloses(const HtmlDocument* doc, int32_t table, int32_t node) {
  for (int32_t t = doc->nodes[node].table; t >= 0; t = doc->nodes[t].table)
    if (t == table) return true;
  return false;
}

// Keeps one walk per table, made on first request, because findLabelTable asks for the same table
// again for many hit combinations.
class Walks {
 public:
  explicit Walks(const HtmlDocument* doc) : doc_(doc) {}
  CellPosition at(int32_t table, int32_t node) {
    auto it = walks_.find(table);
    if (it == walks_.end()) {
      it = walks_.emplace(table, WalkPositions()).first;
      walkTable(doc_, table, &it->second);
    }
    // For table 10 and node 14 this is entry 3. A node at or before the table wraps to a huge
    // index and so gets the default position, like one past the table's end.
    size_t k = size_t(node - table - 1);
    return k < it->second.size() ? it->second[k] : CellPosition();
  }

 private:
  const HtmlDocument* doc_;
  std::unordered_map<int32_t, WalkPositions> walks_;
};

// The cap bounds the three nested loops of findLabelTable; hits beyond it are ignored.
int32_t hitCount(const HitList* list) {
  if (!list) return 0;
  return list->count() < kMaxLabelHits ? list->count() : kMaxLabelHits;
}

bool inTable(const HtmlDocument* doc, int32_t node) {
  return node >= 0 && node < doc->nodeCount && doc->nodes[node].table >= 0;
}

}  // namespace

int32_t cellSpan(const HtmlDocument* doc, int32_t cell, size_t maxSpanChars) {
  const WChar* text = attributeValueAt(doc, cell, kAttrColspan);
  if (!text || wlen(text) > maxSpanChars) return 1;
  int32_t span = 0;
  const WChar* p = text;
  while (*p == u' ') ++p;
  // Stopping once span exceeds kMaxColspan keeps a long digit string from overflowing. Text after
  // the digits is ignored, so "3x" gives 3.
  for (; *p >= u'0' && *p <= u'9' && span <= kMaxColspan; ++p) span = span * 10 + (*p - u'0');
  if (span < 1) return 1;   // a browser shows a zero or unreadable span as one cell
  return span > kMaxColspan ? kMaxColspan : span;
}

int32_t listCellSpan(const HtmlDocument* doc, int32_t cell) {
  return cellSpan(doc, cell, kMaxListColspanChars);
}

bool TableWalk::step(int32_t i) {
  int8_t tag = doc->nodes[i].tag;
  // depth falls only at a "/table": at depth 0 it closes the walked table, deeper it closes a
  // nested one and the walk goes on.
  if (tag == kTagEndTable && depth-- == 0) return false;
  if (tag == kTagTable) ++depth;
  // Inside a nested table the position stays as it was, which assigns those nodes to the outer
  // cell.
  if (depth != 0) return true;
  if (tag == kTagTr) {
    ++at.row;
    at.column = 0;
    at.cell = -1;
    span = 1;
  } else if (tag == kTagTd || tag == kTagTh) {  // sites label header rows with th cells
    // The previous cell's span is added before this cell's is read: a first cell with colspan 2 is
    // column 1, the next one column 3.
    at.column += span;
    span = cellSpan(doc, i, maxSpanChars);
    at.cell = i;
  }
  return true;
}

bool findLabelTable(const HtmlDocument* doc, const HitList* date, const HitList* sender,
                    const HitList* subject, LabelMode mode, LabelTable* out) {
  if (!doc) return false;
  Walks walks(doc);
  bool found = false;
  int32_t senders = hitCount(sender);
  if (hitCount(date) == 0) date = nullptr;
  if (hitCount(subject) == 0) subject = nullptr;
  // A missing list still gets one pass, in which the sender's node stands in. Without sender hits
  // the outer loop never runs and the result is false.
  int32_t dates = date ? hitCount(date) : 1, subjects = subject ? hitCount(subject) : 1;
  for (int32_t s = 0; s < senders; ++s) {
    int32_t label[3];
    label[kListSender] = (*sender)[s].node;
    for (int32_t d = 0; d < dates; ++d) {
      label[kListDate] = date ? (*date)[d].node : label[kListSender];
      for (int32_t j = 0; j < subjects; ++j) {
        label[kListSubject] = subject ? (*subject)[j].node : label[kListSender];
        if (!inTable(doc, label[0]) || !inTable(doc, label[1]) || !inTable(doc, label[2]))
          continue;
        // Starting at the date's own table and climbing, the first table that encloses the other
        // two labels is the innermost common one.
        int32_t table = doc->nodes[label[kListDate]].table;
        while (table >= 0 && !(encloses(doc, table, label[kListSender]) &&
                               encloses(doc, table, label[kListSubject])))
          table = doc->nodes[table].table;
        if (table < 0) continue;
        LabelTable candidate;
        candidate.table = table;
        for (int k = 0; k < 3; ++k) {
          CellPosition p = walks.at(table, label[k]);
          candidate.label[k] = label[k];
          candidate.row[k] = p.row;
          candidate.column[k] = p.column;
          candidate.cell[k] = p.cell;
        }
        const int32_t* same = mode == LabelMode::kRow ? candidate.row : candidate.column;
        if (same[0] != same[1] || same[1] != same[2]) continue;
        // With date rows 3, 1 and 1 the second candidate replaces the first, and the third is
        // skipped because equal rows do not win.
        if (found && candidate.row[kListDate] >= out->row[kListDate]) continue;
        *out = candidate;
        found = true;
      }
    }
  }
  return found;
}

int32_t tableEnd(const HtmlDocument* doc, int32_t table) {
  if (table < 0 || table >= doc->nodeCount || doc->nodes[table].tag != kTagTable) return -1;
  int32_t depth = 0;
  for (int32_t i = table + 1; i < doc->nodeCount; ++i) {
    int8_t tag = doc->nodes[i].tag;
    if (tag == kTagTable) ++depth;
    else if (tag == kTagEndTable && depth-- == 0) return i;
  }
  return -1;
}

int32_t rowEnd(const HtmlDocument* doc, int32_t cell) {
  // Accepts the -1 that LabelTable holds for a label standing before its row's first cell.
  if (cell < 0) return -1;
  int32_t depth = 0;
  for (int32_t i = cell + 1; i < doc->nodeCount; ++i) {
    int8_t tag = doc->nodes[i].tag;
    if (tag == kTagTable) ++depth;
    else if (tag == kTagEndTable && depth-- == 0) return i;
    else if (tag == kTagEndTr && depth == 0) return i;
  }
  return -1;
}
