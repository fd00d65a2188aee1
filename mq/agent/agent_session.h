// AgentSession: the agent's work for one POP3 login, composed of its parts: the login
// (service, patterns, options, account record), the session log, the browser (main
// engine, converter, the main window's page) and the mailbox (the message table and
// the list pages it was read from). The flow's steps take the parts they use.
#pragma once
#include <cstdint>
#include <vector>

#include "common/scratch.h"
#include "mq/agent/agent_limits.h"
#include "mq/core/session_log.h"
#include "mq/list/list_rows.h"
#include "mq/web/browser.h"
#include "mq/web/site_login.h"

// One row of the mailbox index.
struct MessageEntry {
  uint32_t flags = 0;         // bit value 1: marked for deletion
  FileID mailFile = kNoFile;  // composed mail, 0 until retrieved
  uint32_t uid[2] = {};       // unique id: the row's check values, made unique (uniqueRowIds)
  int32_t checkBox = -1;      // node index of the row's check box, -1 without one
  int32_t link = -1;          // node index of the message link
  FileID listPage = kNoFile;  // the list page holding the row
  ListRecord row = {};        // the row as listed; sameListRow finds it on a page again
  // Its mail could not be composed in this session: a DELE for it is not carried out
  // on the site, where the message stays for a later try.
  bool undelivered = false;
};

constexpr uint32_t kMarkedForDeletion = 1;

// The message table and the list pages it was read from.
struct Mailbox {
  std::vector<MessageEntry> messages;
  std::vector<FileID> listPages;   // at most kMaxListPages

  Mailbox() = default;
  ~Mailbox() { clear(); }
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;
  // Deletes the composed mail files and forgets the list pages.
  void clear();
  bool listed() const { return !listPages.empty(); }
};

class AgentSession {
 public:
  AgentSession();
  ~AgentSession();
  AgentSession(const AgentSession&) = delete;
  AgentSession& operator=(const AgentSession&) = delete;

  // Whether the browser could be made; a session that is not ready serves nothing.
  bool ready() const { return browser.ready(); }

  // Prepares the session for user ("account@domain") and password as the POP3 client
  // sent them. False (failure flag set) when the login cannot be served.
  bool setup(const char* user, const char* password);
  // The web login, unless the account's saved login is resumed.
  bool login();
  // Reads the inbox list pages into the message table once per session.
  bool ensureList();
  // Downloads entry index into a mail file unless it has one.
  bool retrieve(int index);
  // Deletes the entries marked for deletion on the site.
  bool commitDeletions();
  bool logout() { return true; }  // the site is not contacted
  void logCommand(const char* line);
  // Gives the account record back to the registry: saved for a quick login, or dropped.
  // The destructor does it too; the POP3 side calls it before its last reply, so that a
  // client may log in again as soon as it has read that reply.
  void endSession();

  SiteLogin site;
  SessionLog log;
  Browser browser{site, log};
  Mailbox mailbox;

 private:
  void reset();
  void releaseAccount();
  bool refuse() { log.failed = true; return false; }
  bool prepareAccount();
  bool deleteMarked();   // the marked rows checked and the delete control pressed
  bool readDefinitions(const char* user);
  bool compileDictionary(const SettingsStore& patch, const SettingsStore& dic,
                         const std::u16string& entryName);
};
