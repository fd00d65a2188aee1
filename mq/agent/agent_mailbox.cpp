/*
 * Passes the POP3 side's calls on to one agent session and gives access to that session's message
 * table by index. createAgentMailbox() builds the session, checks that it is usable, sets its
 * fetch timeout and, in debug mode, its report hooks, then hands it to the mailbox, whose
 * destructor deletes it. The index methods use the table as it stands, so ensureList() has to fill
 * it first.
 */
#include "mq/agent/agent_mailbox.h"

#include <new>
#include <string>

#include "common/global_lock.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/feedback_report.h"
#include "mq/core/app.h"
#include "mq/html/html_engine.h"
#include "mq/web/page_fetch.h"

// setFlags() stores the flag word untranslated, so both sides must use the same bit for a
// deletion.
static_assert(kPop3DeletionMark == kMarkedForDeletion, "POP3 marks what the agent deletes");

namespace {

void keepRejectedScript(HtmlEngine*, const WChar* sourcePath) {
  std::string path = toNarrowString(sourcePath);
  reportRejectedScript(path.c_str());
}

}  // namespace

AgentMailbox::~AgentMailbox() { delete s_; }

bool AgentMailbox::setup(const char* user, const char* password) {
  return s_->setup(user, password);
}
bool AgentMailbox::login() { return s_->login(); }
bool AgentMailbox::ensureList() { return s_->ensureList(); }
bool AgentMailbox::retrieve(int index) { return s_->retrieve(index); }
bool AgentMailbox::commitDeletions() { return s_->commitDeletions(); }
bool AgentMailbox::logout() { return s_->logout(); }
void AgentMailbox::endSession() { s_->endSession(); }
void AgentMailbox::logCommand(const char* line) { s_->logCommand(line); }
FailureCause AgentMailbox::failureCause() const { return s_->failureCause(); }

// The failed mark keeps the account's login from being saved for a quick login: the
// session may have ended half way through it.
void AgentMailbox::noteOutOfMemory() noexcept {
  // Set before the log line, which may itself run out of memory; that second exception must not
  // leave this noexcept method.
  s_->log.failed = true;
  try {
    logLine(s_->log.path, LogLevel::kError, u"Memory ran out; the session was ended.");
  } catch (const std::bad_alloc&) {
  }
}

void AgentMailbox::setStopCheck(const StopCheck& check) { s_->browser.setStopCheck(check); }

int AgentMailbox::messageCount() const { return int(s_->mailbox.messages.size()); }
bool AgentMailbox::hasEntries() const { return !s_->mailbox.messages.empty(); }
uint32_t AgentMailbox::flags(int index) const { return entry(index).flags; }
void AgentMailbox::setFlags(int index, uint32_t flags) {
  s_->mailbox.messages[size_t(index)].flags = flags;
}
FileID AgentMailbox::mailFile(int index) const { return entry(index).mailFile; }

void AgentMailbox::uniqueId(int index, uint32_t id[2]) const {
  id[0] = entry(index).uid[0];
  id[1] = entry(index).uid[1];
}

// The index is not checked: it must lie between 0 and messageCount() - 1.
const MessageEntry& AgentMailbox::entry(int index) const {
  return s_->mailbox.messages[size_t(index)];
}

MailboxAgent* createAgentMailbox() {
  AgentSession* s = new (std::nothrow) AgentSession;
  if (s && !s->ready()) {
    delete s;
    return nullptr;
  }
  if (!s) return nullptr;
  {
    GlobalLockGuard lock;
    s->browser.fetchTimeoutSeconds = fetchTimeoutSetting(App::settings());
  }
  if (App::debugMode()) {
    // The hook keeps a bare session pointer but is stored in that session's own log. reportSaved
    // tells keepAsFailedLogin() that there may be a report to keep beside the log.
    s->log.onMissingChild = [s] {
      reportMissingChild(*s);
      s->reportSaved = true;
    };
    s->browser.engine()->keepFailedScript = keepRejectedScript;
    s->browser.logCacheHits = true;
  }
  AgentMailbox* agent = new (std::nothrow) AgentMailbox(s);
  // Ownership passes only with a constructed mailbox, so without one the session is deleted here.
  if (!agent) delete s;
  return agent;
}
