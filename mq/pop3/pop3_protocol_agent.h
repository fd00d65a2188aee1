// What the POP3 conversation needs of the web-mail agent behind one connection. The
// agent owns the message table; the conversation only marks, reads and numbers it.
// Every call runs on the connection's thread; nothing here is shared.
#pragma once
#include <cstdint>
#include "common/scratch.h"
#include "mq/core/failure_cause.h"
#include "mq/core/stop_check.h"

constexpr uint32_t kPop3DeletionMark = 1;   // bit of an entry's flags set by DELE

class MailboxAgent {
 public:
  virtual ~MailboxAgent() = default;

  // Prepares the login of user ("account@domain", after alias replacement).
  virtual bool setup(const char* user, const char* password) = 0;
  // Reaches the site's mailbox; only after a successful setup.
  virtual bool login() = 0;
  // Builds the message table on the first call; later calls return at once.
  virtual bool ensureList() = 0;
  // Makes sure entry index (from 0) has a composed mail file; false outside the table
  // or when the download fails.
  virtual bool retrieve(int index) = 0;
  // Removes the marked messages on the site; the result is informational.
  virtual bool commitDeletions() = 0;
  virtual bool logout() = 0;
  // Lets go of the account, so that the same user may log in again at once; called
  // after setup, before the conversation's last reply. Nothing else is called after it.
  virtual void endSession() {}
  // Every line received after the login, before it is handled.
  virtual void logCommand(const char* line) = 0;
  // Why the last failed setup, login or listing failed; the reply names it.
  virtual FailureCause failureCause() const { return FailureCause::kTemp; }
  // The session is ended early because memory ran out in it: the agent notes that in
  // its log. Called once, before endSession; must not throw.
  virtual void noteOutOfMemory() noexcept {}
  // Called once, before setup: says when the client has gone (or mq disconnects
  // everyone), so that long work on the site ends then. Valid for the agent's life.
  virtual void setStopCheck(const StopCheck&) {}

  // The table after a successful ensureList: the count, and whether entries exist
  // (a count without entries means the table is not available).
  virtual int messageCount() const = 0;
  virtual bool hasEntries() const = 0;
  // Entry access; index is within 0..messageCount()-1.
  virtual uint32_t flags(int index) const = 0;
  virtual void setFlags(int index, uint32_t flags) = 0;
  virtual FileID mailFile(int index) const = 0;
  virtual void uniqueId(int index, uint32_t id[2]) const = 0;
};

// Makes the agent of a new connection; null when none can be made.
using MailboxAgentFactory = MailboxAgent* (*)();

// The factory used for connections accepted from now on (the agent module installs
// its own at start-up). Without one every login is refused with "-ERR cannot login".
// A pinned factory (test builds of mq) is kept: later calls change nothing.
void setMailboxAgentFactory(MailboxAgentFactory factory, bool pin = false);
// A new agent from the installed factory, or null.
MailboxAgent* createMailboxAgent();
