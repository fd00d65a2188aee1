// The message table: built once per session from the inbox list pages, and the
// retrieval of one entry's mail file.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/file_registry.h"
#include "mq/agent/list_limits.h"
#include "mq/agent/list_rows.h"
#include "mq/agent/list_session.h"
#include "mq/html/html_engine.h"

static_assert(kMaxListPages >= kMaxListPagesLimit, "a session keeps every list page read");

namespace {

// The records of a list file copied into a new table, each message once; false when
// unreadable.
bool readTable(AgentSession* s, FileID file, long size) {
  FILE* f = openScratchFile(file, "rb");
  if (!f) return false;
  std::vector<ListRecord> rows(size_t(size / long(kListRecordBytes)));
  bool ok = true;
  for (size_t i = 0; ok && i < rows.size(); ++i) ok = readListRecord(f, &rows[i]);
  std::fclose(f);
  if (!ok) return false;
  dropRepeatedRows(&rows);
  MessageEntry* table = static_cast<MessageEntry*>(std::calloc(rows.size(), sizeof *table));
  if (!table) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    table[i].uid[0] = rows[i].check[0];
    table[i].uid[1] = rows[i].check[1];
    table[i].checkBox = rows[i].checkBox;
    table[i].link = rows[i].link;
    table[i].listPage = rows[i].page;
  }
  s->messages = table;
  s->messageCount = int(rows.size());
  return true;
}

long fileSize(FileID file) {
  FILE* f = openScratchFile(file, "rb");
  if (!f) return -1;
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  std::fclose(f);
  return size;
}

}  // namespace

bool mainShows(const AgentSession* s, FileID page) {
  return s->engine && page && s->engine->pageResult == page;
}

bool keptPage(const AgentSession* s, FileID page) {
  if (mainShows(s, page) || page == FileRegistry::menuPageOf(s->userName)) return true;
  for (int i = 0; i < s->listPageCount; ++i)
    if (s->listPages[i] == page) return true;
  return false;
}

void forgetAnswer(const AgentSession* s, FileID page) {
  if (page && !keptPage(s, page)) FileRegistry::forgetPage(page);
}

bool AgentSession::ensureList() {
  if (accountWord(kAccountInbox) == 0 && accountWord(kAccountTrash) == 0) return false;
  if (listPageCount > 0) return true;
  FileID file = kNoFile;
  if (!listInbox(this, configuredListPages(), &file)) {
    failed = true;
    return false;
  }
  long size = fileSize(file);
  bool ok = size >= 0;
  if (ok && size >= long(kListRecordBytes)) ok = readTable(this, file, size);
  deleteScratchFile(file);
  if (!ok) failed = true;
  return ok;
}

bool AgentSession::retrieve(int index) {
  if (!ensureList() || index < 0 || index >= messageCount || !messages) return false;
  if (messages[index].mailFile) return true;
  FileID mail = downloadMessage(this, index);
  if (!mail) return false;
  messages[index].mailFile = mail;
  return true;
}
