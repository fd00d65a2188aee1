// The POP3 conversation's MailboxAgent on a real agent session, and the factory that
// the program installs at start-up.
#pragma once
#include "mq/pop3/pop3_protocol_agent.h"

class AgentSession;
struct MessageEntry;

class AgentMailbox : public MailboxAgent {
 public:
  explicit AgentMailbox(AgentSession* session) : s_(session) {}  // takes ownership
  ~AgentMailbox() override;
  AgentMailbox(const AgentMailbox&) = delete;
  AgentMailbox& operator=(const AgentMailbox&) = delete;

  bool setup(const char* user, const char* password) override;
  bool login() override;
  bool ensureList() override;
  bool retrieve(int index) override;
  bool commitDeletions() override;
  bool logout() override;
  void endSession() override;
  void logCommand(const char* line) override;
  FailureCause failureCause() const override;
  void noteOutOfMemory() noexcept override;
  void setStopCheck(const StopCheck& check) override;

  int messageCount() const override;
  bool hasEntries() const override;
  uint32_t flags(int index) const override;
  void setFlags(int index, uint32_t flags) override;
  FileID mailFile(int index) const override;
  void uniqueId(int index, uint32_t id[2]) const override;

  AgentSession* session() { return s_; }

 private:
  const MessageEntry& entry(int index) const;

  AgentSession* s_;
};

// A new agent on a new session with its main engine; in debug mode its missing links
// and rejected page scripts are saved as feedback reports. Null when none can be made.
MailboxAgent* createAgentMailbox();
