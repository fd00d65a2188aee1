// Table geometry of a message list or message page: which table holds the date, sender
// and subject labels, and in which rows, columns and cells they stand. Rows and columns
// count "tr" and "td"/"th" nodes outside nested tables; a node inside a nested table
// belongs to the enclosing outer cell. A cell advances the column by the previous
// cell's colspan, so the first cell of a row is column 1.
#pragma once
#include <cstdint>
#include "mq/html/html_document.h"
#include "mq/html/html_queries.h"

enum ListLabel { kListDate = 0, kListSender = 1, kListSubject = 2 };
enum class LabelMode { kRow, kColumn };   // list pages; message pages

struct LabelTable {
  int32_t table = -1;       // innermost table holding all three labels
  int32_t column[3] = {};   // by ListLabel
  int32_t label[3] = {};    // the label text nodes
  int32_t row[3] = {};
  int32_t cell[3] = {};     // the cells holding the labels
};

// Where a node stands in a table walk.
struct CellPosition {
  int32_t row = 0, column = 0, cell = -1;
};

// Tries every sender, date and subject hit (sender hits required; a missing date or
// subject list is stood in for by the sender hit). In row mode the three labels must
// share a row, in column mode a column; of those the smallest date row wins, the
// first found on a tie. False when no combination fits.
bool findLabelTable(const HtmlDocument* doc, const HitList* date, const HitList* sender,
                    const HitList* subject, LabelMode mode, LabelTable* out);

// The "/table" closing table (nested tables counted), or -1.
int32_t tableEnd(const HtmlDocument* doc, int32_t table);
// The next "/tr" at the cell's nesting depth or the "/table" closing its table,
// whichever comes first; -1 when there is none.
int32_t rowEnd(const HtmlDocument* doc, int32_t cell);

// The span a cell node gives: its colspan when that reads as a number, else 1.
int32_t listCellSpan(const HtmlDocument* doc, int32_t cell);
