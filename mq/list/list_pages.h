// Reading the inbox list pages into a list file (see list_rows.h). The session's
// browser work (showing a page, following links, the log) is reached through
// ListSession, which the agent session implements; tests use fixture pages.
#pragma once
#include <cstdint>
#include <cstdio>
#include "common/scratch.h"
#include "common/settings_store.h"
#include "mq/core/service_definitions.h"
#include "mq/core/session_log.h"
#include "mq/html/html_document.h"
#include "mq/html/html_queries.h"

class ListSession {
 public:
  virtual ~ListSession() = default;
  // The page the main engine shows, and its result file.
  virtual const HtmlDocument* document() = 0;
  virtual FileID currentPage() = 0;
  // The shown page's URL, which resolves the rows' link targets; null when unknown.
  virtual const WChar* pageUrl() { return nullptr; }
  virtual const Regex* pattern(DictionarySlot slot) = 0;
  // A progress or error message key for the session log.
  virtual void report(MessageKey key) = 0;
  virtual void setFailed(bool failed) = 0;
  // The account's menu page (kNoFile when unknown) and its inbox link node (0 unknown).
  virtual FileID menuPage() = 0;
  virtual uint32_t inboxLink() = 0;
  // Loads a registered page into the main engine.
  virtual bool showFile(FileID page) = 0;
  // Follows the link at a node, or the first hit with an address, in the main engine.
  virtual bool followLink(int32_t node) = 0;
  virtual bool followFirstLink(const HitList* hits) = 0;
  // Keeps a list page for the session (downloads and deletions show it again); false
  // when it cannot be kept, which ends the listing before that page is read.
  virtual bool recordListPage(FileID page) = 0;
  // How many list pages one listing reads at most.
  virtual int maxListPages() = 0;
  // The service option DATE_IN_LINK: a date text inside a link counts too.
  virtual bool dateInLink() { return false; }
  // The optional patterns FIRST_PAGE (the link to the list's first page) and
  // DELETED_ROW (a row text that marks a message deleted but still listed); null: none.
  virtual const Regex* firstPagePattern() { return nullptr; }
  virtual const Regex* deletedRowPattern() { return nullptr; }
};

// MAX_LIST_PAGES of the settings (absent or unreadable: kDefaultListPages), kept
// within 1..kMaxListPagesLimit.
int listPageLimit(const SettingsStore* settings);

// Appends the current page's rows to out. *start and *end are the list table and its
// closing node, both -1 when the page has no list (no label found, or the labels share
// no table row). The sender and subject labels are needed, the date label is not (the
// sender text then stands in for the row's date). Rows the site shows as deleted (a
// disabled check box, or a text matching DELETED_ROW) are left out. False, with the
// failure flag set, when only some labels are found or a write fails.
bool parseListPage(ListSession* session, FILE* out, int32_t* start, int32_t* end);

// Whether the row holding node shows its message as deleted: a disabled check box, or
// a text that mark (may be null) matches.
bool rowShownDeleted(const HtmlDocument* doc, int32_t node, const Regex* mark);

// From the menu page: the inbox link; back to the list's first page when the inbox
// opens on a later one (the FIRST_PAGE link, or previous-page links until there is
// none, at most maxListPages steps); then every list page joined by next-page links,
// up to maxListPages. A list page whose labels are only partly found ends the listing
// but keeps what was read. False (and no file) when a page change fails, or when the
// first page has no label table (LIST_NOT_FOUND is reported).
bool listMessages(ListSession* session, FileID* listFile);
