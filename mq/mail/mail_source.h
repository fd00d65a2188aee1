// MailSource: what mail composition needs of the agent session and its engines. The
// session implements it over its real fetching; tests implement it over fixture pages.
#pragma once
#include <cstdint>
#include <initializer_list>
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/core/service_definitions.h"
#include "mq/core/session_log.h"

struct CharsetCache;
struct HtmlDocument;
struct Regex;

// One fetched answer: its FetchResult file (registered with the session) and whether
// it is an HTML page.
struct MailAnswer {
  FileID result = kNoFile;
  bool html = false;
};

class MailSource {
 public:
  virtual ~MailSource() = default;

  // The message page (after openAttachmentPage, the attachment page).
  virtual const HtmlDocument* page() = 0;
  virtual const WChar* pageUrl() = 0;
  virtual const char* pageCharset() = 0;        // the page's charset name, may be null
  virtual const Regex* pattern(DictionarySlot slot) = 0;  // null when not defined
  virtual const Regex* attachPagePattern() = 0;           // null when not defined
  virtual const Regex* htmlBodyPattern() = 0;             // null when not defined
  virtual CharsetCache* converter() = 0;
  virtual const char* versionText() = 0;
  // A progress or error key into the session log (error keys mark the session failed).
  virtual void report(MessageKey key) = 0;
  // An error line of the mail's own (which attachment failed, say) in the session log.
  virtual void logError(const WChar* format, std::initializer_list<LogArg> args) = 0;
  // A progress line of the mail's own (where a header came from) in the session log.
  virtual void logInfo(const WChar* format, std::initializer_list<LogArg> args) = 0;
  // A URL as it may be written to the log (secrets masked).
  virtual std::u16string loggableUrl(const std::u16string& url) = 0;

  // GET of an absolute URL; false on failure (nothing reported).
  virtual bool fetch(const WChar* url, MailAnswer* answer) = 0;
  // Drops a fetched answer from the registry and deletes its file.
  virtual void forget(FileID result) = 0;
  // Follows a link of the current page in the main engine; page() then shows the result.
  virtual bool followPageLink(int32_t node) = 0;

  // Attachment downloads run in a child engine of the message page's engine.
  virtual bool openChild() = 0;
  virtual void closeChild() = 0;
  // Follows a link of the message page (or of the child's page when fromChild) into the
  // child engine.
  virtual bool followIntoChild(int32_t node, bool fromChild, MailAnswer* answer) = 0;
  // Converts an HTML answer, loads it into the child engine and drops it from the
  // registry; the child's page, or null.
  virtual const HtmlDocument* loadIntoChild(const MailAnswer& answer) = 0;
  // Clicks a button of the child's page, the child being its own navigation target.
  virtual bool clickInChild(int32_t node, MailAnswer* answer) = 0;
  // Fetches a frame URL of the child's page (as written on the page).
  virtual bool fetchChildFrame(const WChar* url, MailAnswer* answer) = 0;
};
