// AgentSession: the agent's browser for one POP3 login. It holds the prepared login
// (service, start URL, dictionary patterns, options), the account record shared through
// the file registry, the session log, the charset converter and the main HtmlEngine.
//
// The main engine is made by the navigation layer (attachMainEngine in page_navigation.h)
// so that setup and fetching do not depend on the HTML engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/scratch.h"
#include "common/settings_store.h"
#include "common/wstring.h"
#include "mq/agent/agent_limits.h"
#include "mq/agent/service_definitions.h"
#include "mq/agent/session_log.h"

struct Regex;
struct CharsetCache;
class HtmlEngine;

// One row of the mailbox index (seven 32-bit words).
struct MessageEntry {
  uint32_t flags;        // bit value 1: marked for deletion
  FileID mailFile;       // composed mail, 0 until retrieved
  uint32_t uid[2];       // the list row's two check values
  int32_t checkBox;      // node index of the row's check box, -1 without one
  int32_t link;          // node index of the message link
  FileID listPage;       // the list page holding the row
};
static_assert(sizeof(MessageEntry) == 28, "MessageEntry is seven words");

constexpr uint32_t kMarkedForDeletion = 1;
// Room for as many list pages as the highest MAX_LIST_PAGES honoured (list_limits.h).
constexpr int kMaxListPages = 100;

// Words of the 24-byte account record.
enum AccountWord { kAccountInbox = 0, kAccountTrash, kAccountLogout, kAccountLastFetch,
                   kAccountUnused, kAccountCookieJar };

class AgentSession {
 public:
  AgentSession();
  ~AgentSession();
  AgentSession(const AgentSession&) = delete;
  AgentSession& operator=(const AgentSession&) = delete;

  // Prepares the session for user ("account@domain") and password as the POP3 client
  // sent them. False (failure flag set) when the login cannot be served.
  bool setup(const char* user, const char* password);

  // The web steps of a later stage; until they exist they report "not done" (false).
  bool login();
  bool ensureList();
  bool retrieve(int index);
  bool commitDeletions();
  bool logout() { return true; }  // the site is not contacted
  void logCommand(const char* line);
  // Gives the account record back to the registry: saved for a quick login, or dropped.
  // The destructor does it too; the POP3 side calls it before its last reply, so that a
  // client may log in again as soon as it has read that reply.
  void endSession();

  // A new copy of the message text of key in def/error.ini, or null.
  WChar* messageText(const char* key) const;
  // Reports a message key into the session log (error keys set the failure flag).
  void report(const char* key, int index = 0);
  // An INF line in the session log.
  void info(const WChar* format, std::initializer_list<LogArg> args = {});

  const Regex* pattern(DictionarySlot slot) const { return patterns_[slot]; }
  uint32_t accountWord(AccountWord w) const;
  void setAccountWord(AccountWord w, uint32_t value);
  bool hasAccount() const { return record_ != nullptr; }

  // The login, filled by setup.
  WChar userName[kUserNameUnits] = {};
  const WChar* domain = nullptr;      // into userName, after the first "@"
  const WChar* account = nullptr;     // userName itself
  size_t accountLength = 0;
  WChar password[kPasswordUnits] = {};
  WChar* startUrl = nullptr;          // owned
  WChar* aliasTarget = nullptr;       // owned, may be null
  std::string logPath;                // at most kLogPathBytes - 1 bytes; empty before setup
  bool addressAsUser = false;
  bool quickLoginDisabled = false;
  bool dateInLink = false;            // DATE_IN_LINK: list rows may show the date as a link
  Regex* attachPagePattern = nullptr;
  Regex* checkNewPattern = nullptr;
  Regex* rawMessagePattern = nullptr;  // RAW_MESSAGE: the link to the original message
  Regex* htmlBodyPattern = nullptr;    // HTML_BODY: the notice before an inline HTML body

  // Fetching.
  FileID currentPage = kNoFile;
  int lastContentKind = kContentOther;
  bool failed = false;
  CharsetCache* converter = nullptr;  // owned
  // The names of password fields of the GET form being sent: masked in its log line.
  const std::vector<std::u16string>* secretFieldNames = nullptr;

  // The main engine and what the navigation layer needs to look after it.
  HtmlEngine* engine = nullptr;
  void (*destroyEngine)(HtmlEngine*) = nullptr;
  void (*setEngineLog)(HtmlEngine*, const std::string&) = nullptr;

  // The mailbox index.
  int messageCount = 0;
  MessageEntry* messages = nullptr;
  FileID listPages[kMaxListPages] = {};
  int listPageCount = 0;

  // Feedback reports for MISSING_CHILD in debug mode; null: none are made.
  void (*missingChildHook)(AgentSession*) = nullptr;
  bool logCacheHits = false;  // debug mode: a page taken from the cache is logged too

 private:
  void reset();
  void releaseAccount();
  bool refuse() { failed = true; return false; }
  bool prepareAccount();
  bool readDefinitions(const char* user);
  bool compileDictionary(const SettingsStore& patch, const SettingsStore& dic,
                         const std::u16string& entryName);

  Regex* patterns_[kDictionarySlots] = {};
  unsigned char* record_ = nullptr;   // owned 24 bytes from the registry
  SettingsStore messageTexts_;
};
