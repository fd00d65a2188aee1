// Table geometry of a message list or message page: which table holds the date, sender
// and subject labels, and in which rows, columns and cells they stand. Rows and columns
// count "tr" and "td"/"th" nodes outside nested tables; a node inside a nested table
// belongs to the enclosing outer cell. A cell advances the column by the previous
// cell's colspan, so the first cell of a row is column 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include "mq/html/html_document.h"
#include "mq/html/html_queries.h"

enum ListLabel { kListDate = 0, kListSender = 1, kListSubject = 2, kListLabels = 3 };
enum class LabelMode { kRow, kColumn };   // list pages; message pages

struct LabelTable {
  int32_t table = -1;       // innermost table holding all three labels
  int32_t column[3] = {};   // by ListLabel
  int32_t label[3] = {};    // the label text nodes
  int32_t row[3] = {};
  int32_t cell[3] = {};     // the cells holding the labels, -1 before a row's first cell
};

// Where a node stands in a table walk.
struct CellPosition {
  int32_t row = 0, column = 0, cell = -1;
};

// Walks the nodes of one table after its "table" node. A colspan is read when its text
// is at most maxSpanChars long: the label search reads shorter ones than the
// message-page header walk does.
struct TableWalk {
  TableWalk(const HtmlDocument* d, size_t maxChars) : doc(d), maxSpanChars(maxChars) {}
  const HtmlDocument* doc;
  size_t maxSpanChars;
  int32_t depth = 0, span = 1;
  CellPosition at;
  // Steps over node i; false at the "/table" that closes the walked table.
  bool step(int32_t i);
  bool outside() const { return depth == 0; }
};

// Tries every sender, date and subject hit (sender hits required; a missing or empty
// date or subject list is stood in for by the sender hit). In row mode the three
// labels must share a row, in column mode a column; of those the smallest date row
// wins, the first found on a tie. False when no combination fits.
bool findLabelTable(const HtmlDocument* doc, const HitList* date, const HitList* sender,
                    const HitList* subject, LabelMode mode, LabelTable* out);

// The "/table" closing table (nested tables counted), or -1.
int32_t tableEnd(const HtmlDocument* doc, int32_t table);
// The next "/tr" at the cell's nesting depth or the "/table" closing its table,
// whichever comes first; -1 when there is none.
int32_t rowEnd(const HtmlDocument* doc, int32_t cell);

// The span a cell node gives: its colspan when that reads as a number and its text is
// at most maxSpanChars long, else 1; large spans are clamped.
int32_t cellSpan(const HtmlDocument* doc, int32_t cell, size_t maxSpanChars);
// cellSpan with the limit of the label search and the list rows.
int32_t listCellSpan(const HtmlDocument* doc, int32_t cell);
