// The message table: built once per session from the inbox list pages, and the
// retrieval of one entry's mail file.
#include <cstdio>
#include <vector>

#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_list_session.h"
#include "mq/agent/agent_session.h"
#include "mq/core/file_registry.h"
#include "mq/html/html_engine.h"
#include "mq/list/list_limits.h"
#include "mq/list/list_rows.h"

static_assert(kMaxListPages >= kMaxListPagesLimit, "a session keeps every list page read");

namespace {

// The records of a list file as the message table, each message once; false when
// unreadable.
bool readTable(FileID file, long size, std::vector<MessageEntry>* table) {
  FILE* f = openScratchFile(file, "rb");
  if (!f) return false;
  // The division rounds down, so trailing bytes short of a whole record are ignored; one failed
  // read rejects the file and leaves *table untouched.
  std::vector<ListRecord> rows(size_t(size / long(kListRecordBytes)));
  bool ok = true;
  for (size_t i = 0; ok && i < rows.size(); ++i) ok = readListRecord(f, &rows[i]);
  std::fclose(f);
  if (!ok) return false;
  // Repeats go before the ids are computed, so that ids[i], rows[i] and (*table)[i] describe the
  // same message below.
  dropRepeatedRows(&rows);
  std::vector<RowId> ids = uniqueRowIds(rows);
  table->assign(rows.size(), MessageEntry());
  for (size_t i = 0; i < rows.size(); ++i) {
    MessageEntry& m = (*table)[i];
    m.uid[0] = ids[i].word[0];
    m.uid[1] = ids[i].word[1];
    m.checkBox = rows[i].checkBox;
    m.link = rows[i].link;
    m.listPage = rows[i].page;
    m.row = rows[i];
  }
  return true;
}

// Size in bytes, or -1 when the file cannot be opened or measured; readList needs that apart from
// 0, an empty list.
long fileSize(FileID file) {
  FILE* f = openScratchFile(file, "rb");
  if (!f) return -1;
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  std::fclose(f);
  return size;
}

}  // namespace

bool mainShows(const Browser& b, FileID page) {
  return b.engine() && page && b.engine()->pageResult == page;
}

bool keptPage(const AgentSession& s, FileID page) {
  if (mainShows(s.browser, page) || page == FileRegistry::menuPageOf(s.site.userName)) return true;
  for (FileID listPage : s.mailbox.listPages)
    if (listPage == page) return true;
  return false;
}

void forgetAnswer(const AgentSession& s, FileID page) {
  if (page && !keptPage(s, page)) FileRegistry::forgetPage(page);
}

bool AgentSession::readList() {
  // AgentListSession::report sets this again when the list is not found; ensureList uses it to
  // tell that case from other failures.
  listMissing = false;
  FileID file = kNoFile;
  if (!listInbox(*this, configuredListPages(), &file)) return false;
  long size = fileSize(file);
  bool ok = size >= 0;
  // A file shorter than one record skips readTable and still succeeds: an empty list is no
  // failure.
  if (ok && size >= long(kListRecordBytes)) ok = readTable(file, size, &mailbox.messages);
  deleteScratchFile(file);
  return ok;
}

bool AgentSession::loginAgain() {
  log.report(MessageKey::kSessionExpired);
  resumed = false;
  mailbox.clear();
  // The errors of the dead web session are not this login's.
  log.failed = false;
  log.cause = FailureCause::kNone;
  // bindMenuLinks fills both words in again; until then zero makes menuFailure report the links as
  // not found instead of trusting the old ones.
  site.record.setWord(kAccountInbox, 0);
  site.record.setWord(kAccountTrash, 0);
  browser.page = kNoFile;
  return freshCookieJar() && webLogin(*this);
}

bool AgentSession::ensureList() {
  // A failed listing is final: listFailed, set below, turns later calls away at once.
  if (mailbox.listFailed) return false;
  if (site.record.word(kAccountInbox) == 0 && site.record.word(kAccountTrash) == 0) return false;
  if (mailbox.listed()) return true;
  // login() sets resumed when both link words were already stored. Such a session gets one fresh
  // login and one more reading, and only when the list was not found.
  bool ok = readList();
  // A saved login is proven only by the list it leads to.
  if (!ok && resumed && listMissing) ok = loginAgain() && readList();
  if (!ok && listMissing && showsLoginForm(browser)) log.report(MessageKey::kLoginPageShown);
  resumed = false;
  if (!ok) {
    mailbox.clear();
    mailbox.listFailed = true;
    log.failed = true;
  }
  return ok;
}

bool AgentSession::retrieve(int index) {
  if (!ensureList() || index < 0 || index >= int(mailbox.messages.size())) return false;
  MessageEntry& entry = mailbox.messages[size_t(index)];
  // A message already downloaded is not fetched again; after a failure mailFile stays unset, so
  // the next call tries once more.
  if (entry.mailFile) return true;
  FileID mail = downloadMessage(*this, entry, index);
  if (!mail) return false;
  entry.mailFile = mail;
  return true;
}
