// The list-page reader on a real agent session: its browser's main window, its log,
// dictionary patterns and account record, and the mailbox's record of list pages.
#pragma once
#include "mq/list/list_pages.h"

class AgentSession;

class AgentListSession : public ListSession {
 public:
  AgentListSession(AgentSession& session, int maxPages) : s_(session), maxPages_(maxPages) {}

  const HtmlDocument* document() override;
  FileID currentPage() override;
  const WChar* pageUrl() override;
  const Regex* pattern(DictionarySlot slot) override;
  void report(MessageKey key) override;
  void setFailed(bool failed) override;
  FileID menuPage() override;
  uint32_t inboxLink() override;
  bool showFile(FileID page) override;
  bool followLink(int32_t node) override;
  bool followFirstLink(const HitList* hits) override;
  bool recordListPage(FileID page) override;
  int maxListPages() override { return maxPages_; }
  bool dateInLink() override;  // the session's DATE_IN_LINK, read at its setup
  const Regex* firstPagePattern() override;
  const Regex* deletedRowPattern() override;

 private:
  AgentSession& s_;
  int maxPages_;
};

// MAX_LIST_PAGES of mq's settings (read under the GlobalLock), within its bounds.
int configuredListPages();

// listMessages over the session's main engine, reading at most maxPages list pages.
bool listInbox(AgentSession& session, int maxPages, FileID* listFile);
