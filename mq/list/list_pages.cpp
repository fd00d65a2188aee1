#include "mq/list/list_pages.h"

#include "mq/core/setting_keys.h"
#include "mq/list/list_limits.h"
#include "mq/list/list_rows.h"

namespace {

// Next-page links before the list table, else after it.
HitList* nextPageLinks(ListSession* session, int32_t start, int32_t end) {
  const HtmlDocument* doc = session->document();
  const Regex* next = session->pattern(kSlotNextPage);
  HitList* hits = start > 0 ? findLinksByText(doc, next, 0, start - 1) : nullptr;
  if (!hits && end >= 0 && end + 1 < doc->nodeCount)
    hits = findLinksByText(doc, next, end + 1, doc->nodeCount - 1);
  return hits;
}

}  // namespace

int listPageLimit(const SettingsStore* settings) {
  int limit = settings ? settings->integer(kSettingMaxListPages.narrow, kDefaultListPages)
                       : kDefaultListPages;
  if (limit < 1) return 1;
  return limit > kMaxListPagesLimit ? kMaxListPagesLimit : limit;
}

bool parseListPage(ListSession* session, FILE* out, int32_t* start, int32_t* end) {
  *start = *end = -1;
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
  int found = (date.list ? 1 : 0) + (sender.list ? 1 : 0) + (subject.list ? 1 : 0);
  if (found != 0 && found != 3) {
    session->setFailed(true);
    return false;
  }
  LabelTable labels;
  if (found == 3 &&
      findLabelTable(doc, date.list, sender.list, subject.list, LabelMode::kRow, &labels)) {
    if (!readListRows(doc, labels, session->currentPage(), out, session->dateInLink(),
                      session->pageUrl())) {
      session->setFailed(true);
      return false;
    }
    *start = labels.table;
    *end = tableEnd(doc, labels.table);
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
