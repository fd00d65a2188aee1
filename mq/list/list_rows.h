// The list file: one 20-byte record per message row of the inbox list pages, in page
// and row order, and the row reader that fills it from a page whose label table was
// found in row mode.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>
#include "common/scratch.h"
#include "mq/html/html_tables.h"

struct ListRecord {
  uint32_t check[2];   // the row's unique id: CRCs of date, sender and subject texts
  int32_t checkBox;    // node of the row's check box, -1 without one
  int32_t link;        // node of the message link
  FileID page;         // the list page the row came from
};
static_assert(sizeof(ListRecord) == 20, "a list record is five 32-bit words");

// The two check values of a row's texts: date, sender, subject continued in that
// order, and sender, date, subject. Each text counts with at most kMaxRowTextUnits.
void rowCheckValues(const WChar* date, const WChar* sender, const WChar* subject,
                    uint32_t check[2]);

// Appends one record per data row (below the label row) that has a date text and a
// message link. The date text must lie outside links unless dateInLink is set (sites
// that link every cell to the message). Rows left open by a missing "/tr" end at the
// next row or at the table's end. False on a write error.
bool readListRows(const HtmlDocument* doc, const LabelTable& labels, FileID page, FILE* out,
                  bool dateInLink = false);

// Drops every record whose id an earlier one has (a site may fill its last page up with
// rows of the page before; the id is the message's UID). Order is kept.
void dropRepeatedRows(std::vector<ListRecord>* rows);

// Writes / reads records as five little-endian words.
bool writeListRecord(FILE* out, const ListRecord& record);
bool readListRecord(FILE* in, ListRecord* record);
