// Geometry of a message page's header table: the table that holds the date, sender and
// subject labels in one column, and where its rows and the table end.
#pragma once
#include <cstddef>
#include <cstdint>
#include "mq/html/html_document.h"

struct HitList;

enum HeaderLabel { kLabelDate = 0, kLabelSender = 1, kLabelSubject = 2, kHeaderLabels = 3 };

struct HeaderLabelTable {
  int32_t table = -1;
  int32_t column[kHeaderLabels] = {};
  int32_t label[kHeaderLabels] = {-1, -1, -1};
  int32_t row[kHeaderLabels] = {};
  int32_t cell[kHeaderLabels] = {-1, -1, -1};
};

// Walks the cells of one table outside its nested tables: rows from 1 at each "tr",
// columns from 1 advanced by the previous cell's "colspan" (read when its text is at
// most maxSpanChars long).
struct TableWalk {
  const HtmlDocument* doc;
  size_t maxSpanChars;
  int32_t depth = 0, row = 0, column = 0, span = 1, cell = -1;
  // Steps over node i; false at the "/table" that closes the walked table.
  bool step(int32_t i);
  bool outside() const { return depth == 0; }
};

// The colspan of a cell node, 1 when absent, unreadable or its text is too long.
int32_t cellSpan(const HtmlDocument* doc, int32_t cell, size_t maxSpanChars);

// The innermost table holding one sender hit, one date hit and one subject hit in the
// same column, the one whose date label lies in the earliest row. Sender hits are
// required; a missing date or subject list is stood in for by the sender hit.
bool findHeaderLabelTable(const HtmlDocument* doc, const HitList* date, const HitList* sender,
                          const HitList* subject, HeaderLabelTable* out);
// The "/table" node that closes the table (nested tables counted), or -1.
int32_t headerTableEnd(const HtmlDocument* doc, int32_t table);
// The next "/tr" at the cell's depth, or the "/table" closing its table; -1 without.
int32_t headerRowEnd(const HtmlDocument* doc, int32_t cell);
