/*
 * Turns the rows of a list table into fixed-size records and gives listed rows their ids. The
 * reader walks the table's nodes once, gathers a row's texts, link and check box in a RowState,
 * and writes a record when the row ends; a group row's day is carried down to later rows. The
 * records hold hashes instead of texts, and those hashes are what repeat detection and the unique
 * ids work on. Repeats have to be dropped before ids are made, or a row read twice would get a
 * second id.
 */
#include "mq/list/list_rows.h"

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/crc32.h"
#include "mq/core/url_resolve.h"
#include "mq/html/html_queries.h"
#include "mq/list/list_limits.h"

namespace {

size_t cut(const WChar* text) {
  size_t n = text ? wlen(text) : 0;
  return n < kMaxRowTextUnits ? n : kMaxRowTextUnits;
}

// A null text leaves the running CRC as it was, so a missing sender or subject adds nothing.
uint32_t crcOf(const WChar* text, uint32_t seed) {
  return text ? rawCrc32Wide(text, cut(text), seed) : seed;
}

constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// FNV-1a over the units' little-endian bytes, as rawCrc32Wide reads them.
uint32_t fnvWide(const WChar* units, size_t count, uint32_t hash) {
  for (size_t i = 0; i < count; ++i)
    for (int k = 0; k < 2; ++k) hash = (hash ^ ((units[i] >> (8 * k)) & 0xFFu)) * kFnvPrime;
  return hash;
}

// Both target hashes continued with at most kMaxLinkTargetUnits of text.
void hashTargetText(const WChar* text, uint32_t target[2]) {
  size_t n = text ? wlen(text) : 0;
  if (n > kMaxLinkTargetUnits) n = kMaxLinkTargetUnits;
  target[0] = rawCrc32Wide(text, n, target[0]);
  target[1] = fnvWide(text, n, target[1]);
}

// Both words fit side by side, so different pairs never share a key.
uint64_t idKey(const uint32_t word[2]) { return uint64_t(word[0]) << 32 | word[1]; }

// The check values continued with "#n".
RowId occurrenceId(const uint32_t check[2], uint32_t n) {
  // A 32-bit number has at most ten digits, so with the "#" it fits well inside the buffer.
  WChar digits[kMaxOccurrenceUnits];
  size_t count = 0;
  do {
    digits[count++] = WChar(u'0' + n % 10);
    n /= 10;
  } while (n && count < kMaxOccurrenceUnits - 1);
  WChar text[kMaxOccurrenceUnits];
  text[0] = u'#';
  // The digits were produced lowest first and are turned round here: 12 is stored as '2', '1' and
  // becomes "#12".
  for (size_t k = 0; k < count; ++k) text[1 + k] = digits[count - 1 - k];
  return RowId{{rawCrc32Wide(text, count + 1, check[0]), rawCrc32Wide(text, count + 1, check[1])}};
}

// What has been gathered of the current row. open is set for data rows alone; endRow puts
// everything back to these defaults.
struct RowState {
  const WChar* text[3] = {};   // by ListLabel
  int32_t link = -1, checkBox = -1;
  bool inLink = false, open = false;
  int32_t cells = 0, firstSpan = 1;
  const WChar* firstText = nullptr;   // in any column
};

// The day that group rows ("2024-04-12, Friday" over the day's rows) give the rows below.
struct GroupDay {
  std::u16string text;
  std::u16string dated;   // the day and a row's time, for that row's check values
};

bool isDigit(WChar c) { return c >= '0' && c <= '9'; }

// "10:15", "9:05:30", "8:01 pm", "8:01 P.M.": a time of day with nothing else.
bool isTimeOnly(const WChar* t) {
  if (!t) return false;
  while (*t == ' ') ++t;
  // Up to three digits are taken so that "123:45" is seen to have too many and is refused.
  int n = 0;
  while (isDigit(*t) && n < 3) ++t, ++n;
  // The checks run left to right and stop at the first failure, so the terminating zero is not
  // passed.
  if (n < 1 || n > 2 || *t++ != ':' || !isDigit(t[0]) || !isDigit(t[1])) return false;
  t += 2;
  if (*t == ':' && isDigit(t[1]) && isDigit(t[2])) t += 3;
  while (*t == ' ') ++t;
  if (*t == 'a' || *t == 'A' || *t == 'p' || *t == 'P') {
    ++t;
    if (*t == '.') ++t;
    // An 'a' or 'p' must be followed by 'm', so "10:15 april" is not a time.
    if (*t != 'm' && *t != 'M') return false;
    ++t;
    if (*t == '.') ++t;
  }
  while (*t == ' ') ++t;
  return *t == 0;
}

// A row of one cell spanning several columns, without a link, whose text holds a digit,
// heads a group: its text is the day of the rows below it.
bool readGroupRow(const RowState& row, GroupDay* group) {
  // cells counts the outer table's cells only, and firstSpan is the span of the first one.
  if (row.cells != 1 || row.firstSpan < 2 || row.link >= 0 || !row.firstText) return false;
  bool digit = false;
  for (const WChar* c = row.firstText; *c && !digit; ++c) digit = isDigit(*c);
  if (!digit) return false;
  size_t n = wlen(row.firstText);
  group->text.assign(row.firstText, n < kMaxRowTextUnits ? n : kMaxRowTextUnits);
  return true;
}

// The row's date text: a time alone under a group row is that day at that time.
const WChar* rowDate(const RowState& row, GroupDay* group) {
  const WChar* date = row.text[kListDate];
  // Under the group text "2024-04-12, Friday", the date "10:15" becomes "2024-04-12, Friday
  // 10:15". A date that is more than a time is returned as it stands.
  if (group->text.empty() || !isTimeOnly(date)) return date;
  group->dated = group->text + u" " + date;
  // The pointer is good until the next row's date is built, so the caller must use it before then.
  return group->dated.c_str();
}

void putWord(unsigned char* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = (unsigned char)(v >> (8 * k));
}
uint32_t getWord(const unsigned char* p) {
  // The bytes are widened before the shift; p[3] << 24 on a plain int could run into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool endRow(const HtmlDocument* doc, RowState* row, FileID page, const WChar* pageUrl,
            FILE* out, GroupDay* group) {
  bool ok = true;
  // A group row is used up here without a record; its text replaces the previous day and stays for
  // the rows that follow.
  if (row->open && readGroupRow(*row, group)) {
    *row = RowState();
    return true;
  }
  const WChar* date = rowDate(*row, group);
  // A second call for the same row, at "/tr" and then at the next "tr", writes nothing, because
  // the first call reset the row to closed.
  if (row->open && date && *date && row->link >= 0) {
    ListRecord r;
    rowCheckValues(date, row->text[kListSender], row->text[kListSubject], r.check);
    r.checkBox = row->checkBox;
    r.link = row->link;
    r.page = page;
    linkTargetValues(doc, row->link, pageUrl, r.target);
    ok = writeListRecord(out, r);
  }
  *row = RowState();
  return ok;
}

// One node of a data row at the given column.
void readNode(const HtmlDocument* doc, const LabelTable& labels, int32_t i, int32_t column,
              bool dateInLink, RowState* row) {
  int8_t tag = doc->nodes[i].tag;
  if (tag == kTagString) {
    const WChar* text = poolText(doc, doc->nodes[i].data);
    if (!row->firstText) row->firstText = text;
    // A later text in the same cell replaces an earlier one, so the last accepted text of the cell
    // counts.
    if (column == labels.column[kListDate] && (dateInLink || !row->inLink))
      row->text[kListDate] = text;
    if (column == labels.column[kListSender]) row->text[kListSender] = text;
    if (column == labels.column[kListSubject]) row->text[kListSubject] = text;
  } else if (tag == kTagA && column <= labels.column[kListSubject]) {
    // A link in the subject column wins over one met earlier in the row.
    if (row->link < 0 || column == labels.column[kListSubject]) row->link = i;
  } else if (tag == kTagInput && isInputOfType(doc, i, kInputCheckbox)) {
    row->checkBox = i;
  }
}

}  // namespace

void rowCheckValues(const WChar* date, const WChar* sender, const WChar* subject,
                    uint32_t check[2]) {
  // The innermost call runs first and its CRC seeds the next, which makes the order of the texts
  // part of the value. The second value swaps date and sender.
  check[0] = crcOf(subject, crcOf(sender, crcOf(date, 0)));
  check[1] = crcOf(subject, crcOf(date, crcOf(sender, 0)));
}

void linkTargetValues(const HtmlDocument* doc, int32_t link, const WChar* pageUrl,
                      uint32_t target[2]) {
  target[0] = 0;
  target[1] = kFnvOffset;
  hashTargetText(attributeValueAt(doc, link, kAttrOnclick), target);
  const WChar kSeparator[] = {0};   // keeps onclick and href texts apart
  target[0] = rawCrc32Wide(kSeparator, 1, target[0]);
  target[1] = fnvWide(kSeparator, 1, target[1]);
  const WChar* href = attributeValueAt(doc, link, kAttrHref);
  // resolved owns the resolved address until the function returns. Without an href both choices
  // below are null and nothing more is hashed.
  WStringPtr resolved(href ? resolveUrl(pageUrl, href) : nullptr);
  hashTargetText(resolved ? resolved.get() : href, target);
}

bool readListRows(const HtmlDocument* doc, const LabelTable& labels, FileID page, FILE* out,
                  bool dateInLink, const WChar* pageUrl) {
  int32_t labelRow = labels.row[kListDate];
  // Columns count from 1: the first cell adds the initial span of 1 to 0. With a first cell
  // spanning two columns, the second cell is column 3.
  int32_t rowNumber = 0, column = 0, span = 1, depth = 0;
  RowState row;
  GroupDay group;
  for (int32_t i = labels.table + 1; i < doc->nodeCount; ++i) {
    int8_t tag = doc->nodes[i].tag;
    // depth counts nested tables, so only the "/table" met at depth 0 ends the list; an inner one
    // just lowers depth.
    if (tag == kTagEndTable && depth-- == 0) break;
    if (tag == kTagTable) ++depth;
    if (tag == kTagA) row.inLink = true;
    // A new cell also ends a link, so a missing "/a" does not make the next cell's date count as
    // link text.
    if (tag == kTagEndA || tag == kTagTd || tag == kTagTh) row.inLink = false;
    if (depth == 0 && tag == kTagTr) {
      if (!endRow(doc, &row, page, pageUrl, out, &group)) return false;
      // With the labels in row 2, rows 1 and 2 stay closed and row 3 is the first data row.
      row.open = ++rowNumber > labelRow;
      column = 0;
      span = 1;
      continue;
    }
    if (depth == 0 && tag == kTagEndTr) {
      if (!endRow(doc, &row, page, pageUrl, out, &group)) return false;
      continue;
    }
    if (depth == 0 && (tag == kTagTd || tag == kTagTh)) {
      column += span;
      span = listCellSpan(doc, i);
      if (row.cells++ == 0) row.firstSpan = span;
    }
    // Nodes of a nested table are read too, under the column of the outer cell that holds them.
    if (row.open) readNode(doc, labels, i, column, dateInLink, &row);
  }
  return endRow(doc, &row, page, pageUrl, out, &group);
}

bool writeListRecord(FILE* out, const ListRecord& r) {
  unsigned char bytes[kListRecordBytes];
  putWord(bytes, r.check[0]);
  putWord(bytes + 4, r.check[1]);
  // A missing check box, -1, is stored as 0xFFFFFFFF and reads back as -1.
  putWord(bytes + 8, uint32_t(r.checkBox));
  putWord(bytes + 12, uint32_t(r.link));
  putWord(bytes + 16, r.page);
  putWord(bytes + 20, r.target[0]);
  putWord(bytes + 24, r.target[1]);
  return writeBytes(out, bytes, sizeof bytes);
}

bool readListRecord(FILE* in, ListRecord* r) {
  unsigned char bytes[kListRecordBytes];
  // The end of the file and a record cut short both give false, with *r left untouched.
  if (std::fread(bytes, 1, sizeof bytes, in) != sizeof bytes) return false;
  r->check[0] = getWord(bytes);
  r->check[1] = getWord(bytes + 4);
  r->checkBox = int32_t(getWord(bytes + 8));
  r->link = int32_t(getWord(bytes + 12));
  r->page = getWord(bytes + 16);
  r->target[0] = getWord(bytes + 20);
  r->target[1] = getWord(bytes + 24);
  return true;
}

bool sameListRow(const ListRecord& a, const ListRecord& b) {
  return a.target[0] == b.target[0] && a.target[1] == b.target[1] && a.check[0] == b.check[0] &&
         a.check[1] == b.check[1];
}

void dropRepeatedRows(std::vector<ListRecord>* rows) {
  std::set<std::array<uint32_t, 4>> seen;
  std::unordered_set<FileID> earlierPages;
  FileID shownPage = kNoFile;
  bool repeatedPage = false;
  size_t kept = 0;
  for (size_t i = 0; i < rows->size(); ++i) {
    const ListRecord r = (*rows)[i];
    // A page counts as earlier only once the listing has moved on from it. For rows from pages A,
    // A, B, A, the first three pass this test and the last is dropped as a repeated page.
    if (i == 0 || r.page != shownPage) {
      if (i > 0) earlierPages.insert(shownPage);
      shownPage = r.page;
      repeatedPage = earlierPages.count(r.page) != 0;
    }
    if (repeatedPage) continue;
    // The key holds the same four words that sameListRow compares; the two must be changed
    // together.
    if (seen.insert({r.target[0], r.target[1], r.check[0], r.check[1]}).second)
      (*rows)[kept++] = r;
  }
  rows->resize(kept);
}

// Works in two passes, so that the ids of first occurrences are all reserved before a "#n" id is
// tried; otherwise such an id could take the value of a row further down.
std::vector<RowId> uniqueRowIds(const std::vector<ListRecord>& rows) {
  std::vector<RowId> ids(rows.size());
  std::vector<uint32_t> occurrence(rows.size());
  std::unordered_map<uint64_t, uint32_t> counts;
  std::unordered_set<uint64_t> used;
  // First occurrences keep their check values, so those ids never change.
  for (size_t i = 0; i < rows.size(); ++i) {
    occurrence[i] = ++counts[idKey(rows[i].check)];
    if (occurrence[i] == 1) {
      ids[i] = RowId{{rows[i].check[0], rows[i].check[1]}};
      used.insert(idKey(rows[i].check));
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    // Three equal rows have occurrences 1, 2 and 3: the first is skipped here, the others try "#2"
    // and "#3". If "#2" is already used, the second row moves on to "#3" and the third then ends
    // at "#4" or later.
    for (uint32_t n = occurrence[i]; n > 1; ++n) {
      ids[i] = occurrenceId(rows[i].check, n);
      if (used.insert(idKey(ids[i].word)).second) break;
    }
  }
  return ids;
}
