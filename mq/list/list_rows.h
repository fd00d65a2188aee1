// The list file: one 28-byte record per message row of the inbox list pages, in page
// and row order, and the row reader that fills it from a page whose label table was
// found in row mode.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>
#include "common/scratch.h"
#include "mq/html/html_tables.h"

// On disk: seven little-endian 32-bit words in member order.
struct ListRecord {
  uint32_t check[2];   // CRCs of the row's date, sender and subject texts (rowCheckValues)
  int32_t checkBox;    // node of the row's check box, -1 without one
  int32_t link;        // node of the message link
  FileID page;         // the list page the row came from
  uint32_t target[2];  // hashes of the message link's target (linkTargetValues)
};
static_assert(sizeof(ListRecord) == 28, "a list record is seven 32-bit words");

// The two check values of a row's texts: date, sender, subject continued in that
// order, and sender, date, subject. Each text counts with at most kMaxRowTextUnits.
void rowCheckValues(const WChar* date, const WChar* sender, const WChar* subject,
                    uint32_t check[2]);

// What following a message link does, as two independent 32-bit hashes (CRC-32 and
// FNV-1a) of its onclick text and its href resolved against the page's URL (the href
// as written when it cannot be resolved). Each text counts with at most
// kMaxLinkTargetUnits.
void linkTargetValues(const HtmlDocument* doc, int32_t link, const WChar* pageUrl,
                      uint32_t target[2]);

// Appends one record per data row (below the label row) that has a date text and a
// message link. The date text must lie outside links unless dateInLink is set (sites
// that link every cell to the message). Rows left open by a missing "/tr" end at the
// next row or at the table's end. pageUrl (may be null) resolves the link targets.
// False on a write error.
bool readListRows(const HtmlDocument* doc, const LabelTable& labels, FileID page, FILE* out,
                  bool dateInLink = false, const WChar* pageUrl = nullptr);

// Whether two rows show one message: the same link target and the same texts. Equal
// texts alone do not make one message (a robot's daily reports all look alike).
bool sameListRow(const ListRecord& a, const ListRecord& b);

// Drops the rows read again: every row of a list page file already read earlier in the
// listing, and every row that is sameListRow with an earlier one (a site may answer a
// position past the end with its last page again). Order is kept.
void dropRepeatedRows(std::vector<ListRecord>* rows);

// A row's unique id, as POP3 shows it.
struct RowId {
  uint32_t word[2];
};

// The unique ids of a listing's rows (repeats dropped), in list order: the first row
// with given check values keeps them as its id; the n-th one (n >= 2) gets them continued
// with the text "#n" (or the next n whose id no row has yet). The ids stay the same from
// session to session while the equal rows keep their order.
std::vector<RowId> uniqueRowIds(const std::vector<ListRecord>& rows);

// Writes / reads records as seven little-endian words.
bool writeListRecord(FILE* out, const ListRecord& record);
bool readListRecord(FILE* in, ListRecord* record);
