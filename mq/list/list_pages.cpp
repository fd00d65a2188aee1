#include "mq/list/list_pages.h"

#include <cstdlib>

#include "mq/core/setting_keys.h"
#include "mq/list/list_limits.h"
#include "mq/list/list_rows.h"

namespace {

// Paging links (next, previous, first page) before the list table, else after it.
HitList* pagingLinks(ListSession* session, const Regex* pattern, int32_t start, int32_t end) {
  const HtmlDocument* doc = session->document();
  if (!pattern) return nullptr;
  HitList* hits = start > 0 ? findLinksByText(doc, pattern, 0, start - 1) : nullptr;
  if (!hits && end >= 0 && end + 1 < doc->nodeCount)
    hits = findLinksByText(doc, pattern, end + 1, doc->nodeCount - 1);
  return hits;
}

HitList* nextPageLinks(ListSession* session, int32_t start, int32_t end) {
  return pagingLinks(session, session->pattern(kSlotNextPage), start, end);
}

enum class ListTable { kNone, kFound, kPartial };

// The shown page's list table. Sender and subject labels are needed; the date label
// is not. kPartial: only some of the needed labels (no list this reader knows).
ListTable findListTable(ListSession* session, LabelTable* labels) {
  const HtmlDocument* doc = session->document();
  int32_t last = doc ? doc->nodeCount - 1 : -1;
  OwnedHits date, sender, subject;
  if (last >= 0) {
    date.list = findTexts(doc, session->pattern(kSlotDate), 0, last, false);
    sender.list = findTexts(doc, session->pattern(kSlotFrom), 0, last, false);
    subject.list = findTexts(doc, session->pattern(kSlotSubject), 0, last, false);
  }
  if (!date.list) session->report(MessageKey::kDateNotFound);
  if (!sender.list) session->report(MessageKey::kFromNotFound);
  if (!subject.list) session->report(MessageKey::kSubjectNotFound);
  if (!date.list && !sender.list && !subject.list) return ListTable::kNone;
  if (!sender.list || !subject.list) return ListTable::kPartial;
  return findLabelTable(doc, date.list, sender.list, subject.list, LabelMode::kRow, labels)
             ? ListTable::kFound : ListTable::kNone;
}

// The rows of the list table, without those the site shows as deleted.
bool writeShownRows(ListSession* session, const LabelTable& labels, FILE* out) {
  const HtmlDocument* doc = session->document();
  // Without a date column the sender text stands in for the date, link or not.
  bool standIn = labels.label[kListDate] == labels.label[kListSender];
  char* bytes = nullptr;
  size_t size = 0;
  FILE* rows = open_memstream(&bytes, &size);
  if (!rows) return false;
  bool ok = readListRows(doc, labels, session->currentPage(), rows,
                         standIn || session->dateInLink(), session->pageUrl());
  ok = std::fclose(rows) == 0 && ok;
  const Regex* mark = session->deletedRowPattern();
  for (size_t at = 0; ok && at + kListRecordBytes <= size; at += kListRecordBytes) {
    FILE* one = fmemopen(bytes + at, kListRecordBytes, "rb");
    ListRecord r;
    ok = one && readListRecord(one, &r);
    if (one) std::fclose(one);
    if (ok && !rowShownDeleted(doc, r.link, mark)) ok = writeListRecord(out, r);
  }
  std::free(bytes);
  return ok;
}

// The row around node: from its "tr" (or the table's start) to the next row's "tr",
// its "/tr" or the table's end, nested tables counted.
void rowAround(const HtmlDocument* doc, int32_t node, int32_t* first, int32_t* last) {
  int32_t depth = 0, i = node;
  for (; i > 0; --i) {
    int8_t tag = doc->nodes[i].tag;
    if (tag == kTagEndTable) ++depth;
    if (tag == kTagTable && depth-- == 0) break;
    if (tag == kTagTr && depth == 0) break;
  }
  *first = i;
  depth = 0;
  for (i = node + 1; i < doc->nodeCount; ++i) {
    int8_t tag = doc->nodes[i].tag;
    if (tag == kTagTable) ++depth;
    if (tag == kTagEndTable && depth-- == 0) break;
    if ((tag == kTagTr || tag == kTagEndTr) && depth == 0) break;
  }
  *last = i - 1;
}

// From the list page shown to the list's first page: the FIRST_PAGE link once, else
// previous-page links until there is none; at most limit steps. False when a followed
// link cannot be loaded.
bool backToFirstPage(ListSession* session, int limit) {
  bool firstTried = false;
  for (int step = 0; step < limit; ++step) {
    LabelTable labels;
    if (findListTable(session, &labels) != ListTable::kFound) return true;
    int32_t start = labels.table, end = tableEnd(session->document(), labels.table);
    OwnedHits links;
    const Regex* first = firstTried ? nullptr : session->firstPagePattern();
    links.list = pagingLinks(session, first, start, end);
    firstTried = firstTried || links.list;
    if (!links.list) links.list = pagingLinks(session, session->pattern(kSlotPreviousPage), start, end);
    if (!links.list) return true;
    FileID shown = session->currentPage();
    if (!session->followFirstLink(links.list)) return false;
    if (session->currentPage() == shown) return true;
  }
  return true;
}

}  // namespace

bool rowShownDeleted(const HtmlDocument* doc, int32_t node, const Regex* mark) {
  if (!doc || node < 0 || node >= doc->nodeCount) return false;
  int32_t first = 0, last = 0;
  rowAround(doc, node, &first, &last);
  for (int32_t i = first; i <= last; ++i) {
    if (isInputOfType(doc, i, kInputCheckbox) && findAttribute(doc, i, kAttrDisabled))
      return true;
  }
  OwnedHits marked(mark ? findTexts(doc, mark, first, last, false) : nullptr);
  return marked.count() > 0;
}

int listPageLimit(const SettingsStore* settings) {
  int limit = settings ? settings->integer(kSettingMaxListPages.narrow, kDefaultListPages)
                       : kDefaultListPages;
  if (limit < 1) return 1;
  return limit > kMaxListPagesLimit ? kMaxListPagesLimit : limit;
}

bool parseListPage(ListSession* session, FILE* out, int32_t* start, int32_t* end) {
  *start = *end = -1;
  LabelTable labels;
  ListTable found = findListTable(session, &labels);
  if (found == ListTable::kPartial) {
    session->setFailed(true);
    return false;
  }
  if (found == ListTable::kFound) {
    if (!writeShownRows(session, labels, out)) {
      session->setFailed(true);
      return false;
    }
    *start = labels.table;
    *end = tableEnd(session->document(), labels.table);
  }
  session->setFailed(false);
  return true;
}

bool listMessages(ListSession* session, FileID* listFile) {
  *listFile = kNoFile;
  session->report(MessageKey::kListStart);
  FileID menu = session->menuPage();
  uint32_t inbox = session->inboxLink();
  if (menu == kNoFile || inbox == 0) return false;
  ScratchFile file;
  if (!file.create()) return false;
  if (session->currentPage() != menu && !session->showFile(menu)) {
    file.closeAndDelete();
    return false;
  }
  if (!session->followLink(int32_t(inbox)) || session->currentPage() == menu) {
    file.closeAndDelete();
    return false;
  }
  int limit = session->maxListPages();
  if (!backToFirstPage(session, limit)) {
    file.closeAndDelete();
    return false;
  }
  for (int page = 0; page < limit; ++page) {
    FileID shown = session->currentPage();
    if (!session->recordListPage(shown)) break;
    int32_t start = -1, end = -1;
    bool parsed = parseListPage(session, file.file, &start, &end);
    // An empty inbox still shows its label row: a first page without one is not the
    // list (an ended web session, an error page), and must never read as no mail.
    if (page == 0 && start < 0) {
      session->report(MessageKey::kListNotFound);
      file.closeAndDelete();
      return false;
    }
    if (!parsed || start < 0 || end < 0) break;
    OwnedHits next;
    next.list = nextPageLinks(session, start, end);
    if (!next.list) break;
    if (!session->followFirstLink(next.list)) {
      file.closeAndDelete();
      return false;
    }
    if (session->currentPage() == shown) break;
  }
  // A failed write shows only now: keep nothing that may be cut short.
  FileID id = file.id;
  bool flushed = std::fflush(file.file) == 0 && !std::ferror(file.file);
  file.close();
  if (!flushed) {
    deleteScratchFile(id);
    return false;
  }
  session->report(MessageKey::kListSuccess);
  *listFile = id;
  return true;
}
