// Deleting the messages marked by POP3 on the site: their rows' check boxes are set on
// the list page and the page's delete (or move-to-trash) control is pressed.
#include <cstdio>
#include <vector>

#include "mq/agent/agent_flow_limits.h"
#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/list_rows.h"
#include "mq/agent/list_session.h"
#include "mq/agent/mail_hits.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"

namespace {

constexpr int32_t kPressableInputs = kInputButton | kInputSubmit;

// The list table of the shown page, found again, and its rows.
struct ShownList {
  int32_t start = -1, end = -1;
  std::vector<ListRecord> rows;
};

bool parseShownPage(AgentSession* s, ShownList* list) {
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

MessageEntry* markedEntry(AgentSession* s, const uint32_t id[2]) {
  for (int i = 0; i < s->messageCount; ++i) {
    MessageEntry& m = s->messages[i];
    if ((m.flags & kMarkedForDeletion) && m.uid[0] == id[0] && m.uid[1] == id[1]) return &m;
  }
  return nullptr;
}

// Sets the boxes of the marked rows; *form gets the form of the last box set.
int checkMarkedRows(AgentSession* s, const ShownList& list, int32_t* form) {
  HtmlEngine* e = s->engine;
  int checked = 0;
  for (const ListRecord& r : list.rows) {
    MessageEntry* m = markedEntry(s, r.check);
    if (!m || r.checkBox < 0 || r.checkBox >= e->doc.nodeCount) continue;
    if (!setChecked(e, r.checkBox, true)) continue;
    m->flags &= ~kMarkedForDeletion;
    ++checked;
    *form = e->doc.nodes[r.checkBox].data;
  }
  return checked;
}

HitList* inputsMatching(AgentSession* s, DictionarySlot slot, int32_t first, int32_t last) {
  const Regex* p = s->pattern(slot);
  const HtmlDocument* doc = &s->engine->doc;
  if (!p || first > last) return nullptr;
  HitList* inputs = findInputs(doc, first, last, kPressableInputs);
  return inputs ? matchInputValues(doc, p, inputs) : nullptr;
}

HitList* scriptLinksMatching(AgentSession* s, DictionarySlot slot) {
  const Regex* p = s->pattern(slot);
  const HtmlDocument* doc = &s->engine->doc;
  HitList* links = p ? findScriptLinks(doc) : nullptr;
  return links ? filterLinksByText(doc, links, p) : nullptr;
}

void selectTrashOption(AgentSession* s, int32_t form) {
  const Regex* trash = s->pattern(kSlotTrash);
  if (!trash || form < 0) return;
  OwnedHits options(findFormOptions(&s->engine->doc, trash, form));
  if (options) selectOptionByText(s->engine, trash, options.list);
}

enum class Press { kPressed, kFailed, kNone };

Press pressInput(AgentSession* s, HitList* hits, bool move, int32_t form) {
  OwnedHits h(hits);
  if (!h) return Press::kNone;
  if (move) selectTrashOption(s, form);
  return clickFirst(s, s->engine, h.list) ? Press::kPressed : Press::kFailed;
}

Press pressLink(AgentSession* s, HitList* hits, bool move, int32_t form) {
  OwnedHits h(hits);
  if (!h) return Press::kNone;
  if (move) selectTrashOption(s, form);
  return followFirstLink(s, s->engine, h.list) ? Press::kPressed : Press::kFailed;
}

// The first control that exists, in the order delete, move, script links.
Press pressDeleteControl(AgentSession* s, const ShownList& list, int32_t form) {
  int32_t before = list.start - 1, after = list.end + 1, last = s->engine->doc.nodeCount - 1;
  Press p = pressInput(s, inputsMatching(s, kSlotDelete, 0, before), false, form);
  if (p == Press::kNone) p = pressInput(s, inputsMatching(s, kSlotDelete, after, last), false, form);
  if (p == Press::kNone) p = pressInput(s, inputsMatching(s, kSlotMove, 0, before), true, form);
  if (p == Press::kNone) p = pressInput(s, inputsMatching(s, kSlotMove, after, last), true, form);
  if (p == Press::kNone) p = pressLink(s, scriptLinksMatching(s, kSlotDelete), false, form);
  if (p == Press::kNone) p = pressLink(s, scriptLinksMatching(s, kSlotTrash), false, form);
  if (p == Press::kNone) p = pressLink(s, scriptLinksMatching(s, kSlotMove), true, form);
  return p;
}

enum class PageOutcome { kFailed, kUnchanged, kChanged };

// Checks the marked rows of the shown list page and presses its delete control.
PageOutcome deleteOnShownPage(AgentSession* s, ShownList* list) {
  if (!parseShownPage(s, list)) return PageOutcome::kFailed;
  int32_t form = -1;
  FileID before = s->currentPage;
  if (checkMarkedRows(s, *list, &form) > 0) {
    Press p = pressDeleteControl(s, *list, form);
    if (p == Press::kNone) s->report("MISSING_CHILD");
    if (p != Press::kPressed) return PageOutcome::kFailed;
  }
  return s->currentPage == before ? PageOutcome::kUnchanged : PageOutcome::kChanged;
}

bool followPreviousPage(AgentSession* s, const ShownList& list) {
  const Regex* p = s->pattern(kSlotPreviousPage);
  const HtmlDocument* doc = &s->engine->doc;
  if (!p) return false;
  OwnedHits links(list.start > 0 ? findLinksByText(doc, p, 0, list.start - 1) : nullptr);
  if (!links && list.end >= 0) links.list = findLinksByText(doc, p, list.end + 1, doc->nodeCount - 1);
  return links && followFirstLink(s, s->engine, links.list);
}

bool anyMarked(const AgentSession* s, FileID page) {
  for (int i = 0; i < s->messageCount; ++i)
    if ((s->messages[i].flags & kMarkedForDeletion) && (!page || s->messages[i].listPage == page))
      return true;
  return false;
}

// Rows on later list pages are deleted from those pages first, last page first, so
// that no deletion shifts a page still to be worked on.
void deleteOnLaterPages(AgentSession* s) {
  for (int i = s->listPageCount - 1; i >= 1; --i) {
    if (!anyMarked(s, s->listPages[i]) || !showFile(s, s->engine, s->listPages[i])) continue;
    ShownList list;
    deleteOnShownPage(s, &list);
  }
}

}  // namespace

bool AgentSession::commitDeletions() {
  if (!messages || !anyMarked(this, kNoFile)) return true;
  if (listPageCount == 0 || !engine) return false;
  deleteOnLaterPages(this);
  if (!anyMarked(this, kNoFile)) return true;
  if (!showFile(this, engine, listPages[0])) return false;
  for (int page = 0; page < kMaxDeletionPages; ++page) {
    ShownList list;
    PageOutcome outcome = deleteOnShownPage(this, &list);
    if (outcome == PageOutcome::kFailed) return false;
    if (outcome == PageOutcome::kUnchanged) return true;
    if (!followPreviousPage(this, list)) return true;
  }
  return true;
}
