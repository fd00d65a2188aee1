#include "mq/list/list_rows.h"

#include <unordered_set>

#include "common/crc32.h"
#include "mq/list/list_limits.h"

namespace {

size_t cut(const WChar* text) {
  size_t n = text ? wlen(text) : 0;
  return n < kMaxRowTextUnits ? n : kMaxRowTextUnits;
}

uint32_t crcOf(const WChar* text, uint32_t seed) {
  return text ? rawCrc32Wide(text, cut(text), seed) : seed;
}

struct RowState {
  const WChar* text[3] = {};   // by ListLabel
  int32_t link = -1, checkBox = -1;
  bool inLink = false, open = false;
};

void putWord(unsigned char* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = (unsigned char)(v >> (8 * k));
}
uint32_t getWord(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool endRow(RowState* row, FileID page, FILE* out) {
  bool ok = true;
  const WChar* date = row->text[kListDate];
  if (row->open && date && *date && row->link >= 0) {
    ListRecord r;
    rowCheckValues(date, row->text[kListSender], row->text[kListSubject], r.check);
    r.checkBox = row->checkBox;
    r.link = row->link;
    r.page = page;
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
  check[0] = crcOf(subject, crcOf(sender, crcOf(date, 0)));
  check[1] = crcOf(subject, crcOf(date, crcOf(sender, 0)));
}

bool readListRows(const HtmlDocument* doc, const LabelTable& labels, FileID page, FILE* out,
                  bool dateInLink) {
  int32_t labelRow = labels.row[kListDate];
  int32_t rowNumber = 0, column = 0, span = 1, depth = 0;
  RowState row;
  for (int32_t i = labels.table + 1; i < doc->nodeCount; ++i) {
    int8_t tag = doc->nodes[i].tag;
    if (tag == kTagEndTable && depth-- == 0) break;
    if (tag == kTagTable) ++depth;
    if (tag == kTagA) row.inLink = true;
    if (tag == kTagEndA || tag == kTagTd || tag == kTagTh) row.inLink = false;
    if (depth == 0 && tag == kTagTr) {
      if (!endRow(&row, page, out)) return false;
      row.open = ++rowNumber > labelRow;
      column = 0;
      span = 1;
      continue;
    }
    if (depth == 0 && tag == kTagEndTr) {
      if (!endRow(&row, page, out)) return false;
      continue;
    }
    if (depth == 0 && (tag == kTagTd || tag == kTagTh)) {
      column += span;
      span = listCellSpan(doc, i);
    }
    if (row.open) readNode(doc, labels, i, column, dateInLink, &row);
  }
  return endRow(&row, page, out);
}

bool writeListRecord(FILE* out, const ListRecord& r) {
  unsigned char bytes[kListRecordBytes];
  putWord(bytes, r.check[0]);
  putWord(bytes + 4, r.check[1]);
  putWord(bytes + 8, uint32_t(r.checkBox));
  putWord(bytes + 12, uint32_t(r.link));
  putWord(bytes + 16, r.page);
  return writeBytes(out, bytes, sizeof bytes);
}

bool readListRecord(FILE* in, ListRecord* r) {
  unsigned char bytes[kListRecordBytes];
  if (std::fread(bytes, 1, sizeof bytes, in) != sizeof bytes) return false;
  r->check[0] = getWord(bytes);
  r->check[1] = getWord(bytes + 4);
  r->checkBox = int32_t(getWord(bytes + 8));
  r->link = int32_t(getWord(bytes + 12));
  r->page = getWord(bytes + 16);
  return true;
}

void dropRepeatedRows(std::vector<ListRecord>* rows) {
  std::unordered_set<uint64_t> seen;
  size_t kept = 0;
  for (const ListRecord& r : *rows)
    if (seen.insert(uint64_t(r.check[0]) << 32 | r.check[1]).second) (*rows)[kept++] = r;
  rows->resize(kept);
}
