// Deleting the messages marked by POP3 on the site: their rows' check boxes are set on
// the list page and the page's delete (or move-to-trash) control is pressed; rows without
// a check box are deleted through their own delete links.
#include <cstdio>
#include <vector>

#include "mq/agent/agent_flow_limits.h"
#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_list_session.h"
#include "mq/agent/agent_session.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/list/list_row_links.h"
#include "mq/list/list_rows.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"

namespace {

constexpr int32_t kPressableInputs = kInputButton | kInputSubmit;

// The list table of the shown page, found again, and its rows.
struct ShownList {
  int32_t start = -1, end = -1;
  std::vector<ListRecord> rows;
};

bool parseShownPage(AgentSession& s, ShownList* list) {
  FileID file = kNoFile;
  FILE* out = createScratchFile(&file);
  if (!out) return false;
  AgentListSession pages(s, 1);   // one page is parsed, none is walked
  bool ok = parseListPage(&pages, out, &list->start, &list->end);
  ok = std::fclose(out) == 0 && ok;
  FILE* in = ok ? openScratchFile(file, "rb") : nullptr;
  ListRecord r;
  while (in && readListRecord(in, &r)) list->rows.push_back(r);
  if (in) std::fclose(in);
  deleteScratchFile(file);
  return ok && in;
}

// Marked by DELE, and not a message whose mail failed in this session: the client
// cannot hold that one whole, so the site keeps it for a later try.
bool toDelete(const MessageEntry& m) {
  return (m.flags & kMarkedForDeletion) && !m.undelivered;
}

// The entry to delete the row was listed as: rows that look alike have distinct ids, so
// the row is matched by its texts and link target, as the listing told repeats apart.
MessageEntry* markedEntry(Mailbox& mailbox, const ListRecord& row) {
  for (MessageEntry& m : mailbox.messages)
    if (toDelete(m) && sameListRow(m.row, row)) return &m;
  return nullptr;
}

// Sets the boxes of the marked rows; *form gets the form of the last box set.
int checkMarkedRows(HtmlEngine* e, Mailbox& mailbox, const ShownList& list, int32_t* form) {
  int checked = 0;
  for (const ListRecord& r : list.rows) {
    MessageEntry* m = markedEntry(mailbox, r);
    if (!m || r.checkBox < 0 || r.checkBox >= e->doc.nodeCount) continue;
    if (!setChecked(e, r.checkBox, true)) continue;
    m->flags &= ~kMarkedForDeletion;
    ++checked;
    *form = e->doc.nodes[r.checkBox].data;
  }
  return checked;
}

HitList* inputsMatching(const Browser& b, DictionarySlot slot, int32_t first, int32_t last) {
  const Regex* p = b.login().pattern(slot);
  const HtmlDocument* doc = &b.engine()->doc;
  if (!p || first > last) return nullptr;
  HitList* inputs = findInputs(doc, first, last, kPressableInputs);
  return inputs ? matchInputValues(doc, p, inputs) : nullptr;
}

HitList* scriptLinksMatching(const Browser& b, DictionarySlot slot) {
  const Regex* p = b.login().pattern(slot);
  const HtmlDocument* doc = &b.engine()->doc;
  HitList* links = p ? findScriptLinks(doc) : nullptr;
  return links ? filterLinksByText(doc, links, p) : nullptr;
}

// Before a move control: the form's option that deletes, where its select chooses an
// action ("Action", "Delete", "Undelete" ... and a "Do Action" button), else its trash.
void selectTrashOption(const Browser& b, int32_t form) {
  if (form < 0) return;
  for (DictionarySlot slot : {kSlotDelete, kSlotTrash}) {
    const Regex* p = b.login().pattern(slot);
    OwnedHits options(p ? findFormOptions(&b.engine()->doc, p, form) : nullptr);
    if (options && selectOptionByText(b.engine(), p, options.list)) return;
  }
}

enum class Press { kPressed, kFailed, kNone };

Press pressInput(Browser& b, HitList* hits, bool move, int32_t form) {
  OwnedHits h(hits);
  if (!h) return Press::kNone;
  if (move) selectTrashOption(b, form);
  return clickFirst(b, b.engine(), h.list) ? Press::kPressed : Press::kFailed;
}

Press pressLink(Browser& b, HitList* hits, bool move, int32_t form) {
  OwnedHits h(hits);
  if (!h) return Press::kNone;
  if (move) selectTrashOption(b, form);
  return followFirstLink(b, b.engine(), h.list) ? Press::kPressed : Press::kFailed;
}

// The first control that exists, in the order delete, move, script links.
Press pressDeleteControl(Browser& b, const ShownList& list, int32_t form) {
  int32_t before = list.start - 1, after = list.end + 1, last = b.engine()->doc.nodeCount - 1;
  Press p = pressInput(b, inputsMatching(b, kSlotDelete, 0, before), false, form);
  if (p == Press::kNone) p = pressInput(b, inputsMatching(b, kSlotDelete, after, last), false, form);
  if (p == Press::kNone) p = pressInput(b, inputsMatching(b, kSlotMove, 0, before), true, form);
  if (p == Press::kNone) p = pressInput(b, inputsMatching(b, kSlotMove, after, last), true, form);
  if (p == Press::kNone) p = pressLink(b, scriptLinksMatching(b, kSlotDelete), false, form);
  if (p == Press::kNone) p = pressLink(b, scriptLinksMatching(b, kSlotTrash), false, form);
  if (p == Press::kNone) p = pressLink(b, scriptLinksMatching(b, kSlotMove), true, form);
  return p;
}

// Lists without check boxes: each marked row's own delete link is followed, one after
// the other, with the list page shown again before each, and every answer checked.
// False when a link was found but its answer did not come.
bool followRowDeleteLinks(AgentSession& s, const ShownList& list, FileID listPage,
                          int* followed) {
  Browser& b = s.browser;
  const Regex* del = b.login().pattern(kSlotDelete);
  bool ok = true;
  for (const ListRecord& r : list.rows) {
    MessageEntry* m = markedEntry(s.mailbox, r);
    if (!m || r.checkBox >= 0 || !del) continue;
    if (b.page != listPage && !showFile(b, b.engine(), listPage)) return false;
    int32_t link = rowLinkMatching(&b.engine()->doc, r.link, r.link, del);
    if (link < 0) continue;
    if (!followLink(b, b.engine(), link)) {
      logLine(s.log.path, LogLevel::kError,
              u"The delete link of message %d was not answered; the message stays on the site.",
              {int(m - s.mailbox.messages.data()) + 1});
      ok = false;
      continue;
    }
    m->flags &= ~kMarkedForDeletion;
    ++*followed;
  }
  return ok;
}

// Marked messages that are still marked once the deletion is over were not deleted: the
// log says so, and the deletion does not count as done.
bool reportUndeleted(const AgentSession& s) {
  int left = 0;
  for (const MessageEntry& m : s.mailbox.messages)
    if ((m.flags & kMarkedForDeletion) && !m.undelivered) ++left;
  if (left == 0) return true;
  logLine(s.log.path, LogLevel::kError,
          u"%d message(s) marked for deletion could not be deleted on the site.", {left});
  return false;
}

enum class PageOutcome { kFailed, kUnchanged, kChanged };

// Checks the marked rows of the shown list page and presses its delete control.
PageOutcome deleteOnShownPage(AgentSession& s, ShownList* list) {
  Browser& b = s.browser;
  if (!parseShownPage(s, list)) return PageOutcome::kFailed;
  int32_t form = -1;
  FileID before = b.page;
  if (checkMarkedRows(b.engine(), s.mailbox, *list, &form) > 0) {
    Press p = pressDeleteControl(b, *list, form);
    if (p == Press::kNone) s.log.report(MessageKey::kMissingChild);
    if (p != Press::kPressed) return PageOutcome::kFailed;
  }
  int followed = 0;
  if (!followRowDeleteLinks(s, *list, before, &followed)) return PageOutcome::kFailed;
  return b.page == before ? PageOutcome::kUnchanged : PageOutcome::kChanged;
}

bool followPreviousPage(Browser& b, const ShownList& list) {
  const Regex* p = b.login().pattern(kSlotPreviousPage);
  const HtmlDocument* doc = &b.engine()->doc;
  if (!p) return false;
  OwnedHits links(list.start > 0 ? findLinksByText(doc, p, 0, list.start - 1) : nullptr);
  if (!links && list.end >= 0) links.list = findLinksByText(doc, p, list.end + 1, doc->nodeCount - 1);
  return links && followFirstLink(b, b.engine(), links.list);
}

bool anyMarked(const Mailbox& mailbox, FileID page) {
  for (const MessageEntry& m : mailbox.messages)
    if (toDelete(m) && (!page || m.listPage == page)) return true;
  return false;
}

void logKeptMessages(const AgentSession& s) {
  for (size_t i = 0; i < s.mailbox.messages.size(); ++i) {
    const MessageEntry& m = s.mailbox.messages[i];
    if ((m.flags & kMarkedForDeletion) && m.undelivered)
      s.log.info(u"Message %d stays on the site: its mail could not be delivered.",
                 {int(i + 1)});
  }
}

// Rows on later list pages are deleted from those pages first, last page first, so
// that no deletion shifts a page still to be worked on.
void deleteOnLaterPages(AgentSession& s) {
  const std::vector<FileID>& pages = s.mailbox.listPages;
  for (size_t i = pages.size(); i-- > 1;) {
    if (!anyMarked(s.mailbox, pages[i]) || !showFile(s.browser, s.browser.engine(), pages[i]))
      continue;
    ShownList list;
    deleteOnShownPage(s, &list);
  }
}

size_t markedCount(const Mailbox& mailbox) {
  size_t n = 0;
  for (const MessageEntry& m : mailbox.messages) n += toDelete(m) ? 1 : 0;
  return n;
}

// Sites that only flag deleted mail expunge it with a control of its own ("Purge
// Deleted", "Empty Trash"): the PURGE pattern's link, else its button, on the page
// the deletion led to.
void purgeDeleted(AgentSession& s) {
  Browser& b = s.browser;
  const Regex* purge = s.site.purgePattern.get();
  if (!purge || !b.engine() || b.engine()->doc.nodeCount == 0) return;
  const HtmlDocument* doc = &b.engine()->doc;
  HitList* links = findLinksByText(doc, purge, 0, doc->nodeCount - 1);
  Press p = pressLink(b, links, false, -1);
  if (p == Press::kNone) {
    HitList* inputs = findInputs(doc, 0, doc->nodeCount - 1, kPressableInputs);
    p = pressInput(b, inputs ? matchInputValues(doc, purge, inputs) : nullptr, false, -1);
  }
  if (p == Press::kPressed) s.log.info(u"Deleted messages purged on the site.");
  else if (p == Press::kNone) s.log.info(u"No purge control found after the deletion.");
  else s.log.info(u"The purge control could not be pressed.");
}

}  // namespace

namespace {

bool deleteMarked(AgentSession& s) {
  Browser& browser = s.browser;
  if (!s.mailbox.listed() || !browser.engine()) return false;
  deleteOnLaterPages(s);
  if (!anyMarked(s.mailbox, kNoFile)) return true;
  if (!showFile(browser, browser.engine(), s.mailbox.listPages[0])) return false;
  for (int page = 0; page < kMaxDeletionPages; ++page) {
    ShownList list;
    PageOutcome outcome = deleteOnShownPage(s, &list);
    if (outcome == PageOutcome::kFailed) return false;
    if (outcome == PageOutcome::kUnchanged) return true;
    if (!followPreviousPage(browser, list)) return true;
  }
  return true;
}

}  // namespace

bool AgentSession::commitDeletions() {
  logKeptMessages(*this);
  if (mailbox.messages.empty() || !anyMarked(mailbox, kNoFile)) return true;
  size_t before = markedCount(mailbox);
  bool ok = deleteMarked(*this);
  // A site where deletion only flags mail is purged once something was deleted.
  if (markedCount(mailbox) < before) purgeDeleted(*this);
  return reportUndeleted(*this) && ok;
}
