/*
 * Lets the message list code work on an AgentSession through AgentListSession, whose methods read
 * and write the session's state or pass calls on to its engine and the file registry. Page actions
 * fail when the session has no engine, and document() then gives an empty page. recordListPage and
 * setFailed write into the session itself, so what they store outlasts the short-lived object
 * listInbox builds.
 */
#include "mq/agent/list_session.h"

#include "common/global_lock.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/file_registry.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/html/html_engine.h"
#include "mq/shell/app.h"

const HtmlDocument* AgentListSession::document() {
  static const HtmlDocument kEmpty;
  return s_->engine ? &s_->engine->doc : &kEmpty;
}

FileID AgentListSession::currentPage() { return s_->currentPage; }
const Regex* AgentListSession::pattern(DictionarySlot slot) { return s_->pattern(slot); }
void AgentListSession::report(const char* key) { s_->report(key); }
void AgentListSession::setFailed(bool failed) { s_->failed = failed; }
FileID AgentListSession::menuPage() { return FileRegistry::menuPageOf(s_->userName); }
uint32_t AgentListSession::inboxLink() { return s_->accountWord(kAccountInbox); }

bool AgentListSession::showFile(FileID page) {
  // The leading :: picks the free function; without it the name would find this member.
  return s_->engine && ::showFile(s_, s_->engine, page);
}

bool AgentListSession::followLink(int32_t node) {
  return s_->engine && ::followLink(s_, s_->engine, node);
}

bool AgentListSession::followFirstLink(const HitList* hits) {
  return s_->engine && ::followFirstLink(s_, s_->engine, hits);
}

bool AgentListSession::recordListPage(FileID page) {
  constexpr int kSlots = int(sizeof s_->listPages / sizeof s_->listPages[0]);
  // A full array refuses the page instead of writing past its end.
  if (s_->listPageCount >= kSlots) return false;
  s_->listPages[s_->listPageCount++] = page;
  return true;
}

bool AgentListSession::dateInLink() { return s_->dateInLink; }

int configuredListPages() {
  GlobalLockGuard lock;
  return listPageLimit(&App::settings());
}

bool listInbox(AgentSession* session, int maxPages, FileID* listFile) {
  AgentListSession pages(session, maxPages);
  return listMessages(&pages, listFile);
}
