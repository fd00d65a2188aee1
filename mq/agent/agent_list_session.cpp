/*
 * Lets the list reader work on an agent session through the ListSession interface. listInbox wraps
 * the session for one run and passes it to listMessages, whose calls are answered from the
 * session's browser, site data and log. The wrapper keeps just a reference and the page limit, so
 * what a run leaves behind (listMissing, the failed flag, the recorded list pages) stays in the
 * session for readList, ensureList and keptPage.
 */
#include "mq/agent/agent_list_session.h"

#include "mq/agent/agent_flow_steps.h"

#include "common/global_lock.h"
#include "mq/agent/agent_session.h"
#include "mq/core/app.h"
#include "mq/core/file_registry.h"
#include "mq/html/html_engine.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"

const HtmlDocument* AgentListSession::document() {
  // Without an engine callers still get a valid pointer, to a shared empty document.
  static const HtmlDocument kEmpty;
  HtmlEngine* e = s_.browser.engine();
  return e ? &e->doc : &kEmpty;
}

FileID AgentListSession::currentPage() { return s_.browser.page; }
const WChar* AgentListSession::pageUrl() {
  HtmlEngine* e = s_.browser.engine();
  return e ? e->pageUrl : nullptr;
}
const Regex* AgentListSession::pattern(DictionarySlot slot) { return s_.site.pattern(slot); }
void AgentListSession::report(MessageKey key) {
  // A list not found is also noted in the session, since ensureList may answer it with a fresh
  // login.
  if (key != MessageKey::kListNotFound) return void(s_.log.report(key));
  s_.listMissing = true;
  s_.log.reportWith(key, shownPageUrl(s_.browser).c_str());
}
void AgentListSession::setFailed(bool failed) { s_.log.failed = failed; }
FileID AgentListSession::menuPage() { return FileRegistry::menuPageOf(s_.site.userName); }
uint32_t AgentListSession::inboxLink() { return s_.site.record.word(kAccountInbox); }

bool AgentListSession::showFile(FileID page) {
  // The leading :: is needed: inside the class the plain name means this one-argument member.
  Browser& b = s_.browser;
  return b.engine() && ::showFile(b, b.engine(), page);
}

bool AgentListSession::followLink(int32_t node) {
  Browser& b = s_.browser;
  return b.engine() && ::followLink(b, b.engine(), node);
}

bool AgentListSession::followFirstLink(const HitList* hits) {
  Browser& b = s_.browser;
  return b.engine() && ::followFirstLink(b, b.engine(), hits);
}

bool AgentListSession::recordListPage(FileID page) {
  std::vector<FileID>& pages = s_.mailbox.listPages;
  // With kMaxListPages at 100, the 101st page is refused and the record stays unchanged.
  if (pages.size() >= size_t(kMaxListPages)) return false;
  pages.push_back(page);
  return true;
}

bool AgentListSession::dateInLink() { return s_.site.dateInLink; }
const Regex* AgentListSession::firstPagePattern() { return s_.site.firstPagePattern.get(); }
const Regex* AgentListSession::deletedRowPattern() { return s_.site.deletedRowPattern.get(); }

int configuredListPages() {
  GlobalLockGuard lock;
  return listPageLimit(&App::settings());
}

bool listInbox(AgentSession& session, int maxPages, FileID* listFile) {
  AgentListSession pages(session, maxPages);
  return listMessages(&pages, listFile);
}
