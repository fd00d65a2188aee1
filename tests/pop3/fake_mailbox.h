// A mailbox agent for tests: the "site" is a folder of mail files (*.eml, in name
// order). What the agent is asked to do is appended to events.log in that folder.
//   setup fails for a domain "unknown.test" (SYS/PERM) or "busy.test" (IN-USE), login
//   for the password "wrong" (AUTH),
//   ensureList while a file "list-fails" exists, retrieve for files named "broken*";
//   retrieve of files named "oom*" asks for more memory than there is (std::bad_alloc);
//   commitDeletions removes the marked files; it fails when one of them is gone already.
#pragma once
#include <string>
#include <vector>
#include "mq/pop3/pop3_protocol_agent.h"

class FakeMailbox : public MailboxAgent {
 public:
  explicit FakeMailbox(std::string folder) : folder_(std::move(folder)) {}
  ~FakeMailbox() override;

  bool setup(const char* user, const char* password) override;
  bool login() override;
  bool ensureList() override;
  bool retrieve(int index) override;
  bool commitDeletions() override;
  bool logout() override;
  void endSession() override;
  void logCommand(const char* line) override;
  FailureCause failureCause() const override { return cause_; }

  int messageCount() const override { return int(entries_.size()); }
  bool hasEntries() const override { return true; }
  uint32_t flags(int index) const override { return entries_[size_t(index)].flags; }
  void setFlags(int index, uint32_t flags) override { entries_[size_t(index)].flags = flags; }
  FileID mailFile(int index) const override { return entries_[size_t(index)].file; }
  void uniqueId(int index, uint32_t id[2]) const override;

  int retrieveCalls = 0;

 private:
  struct Entry {
    std::string name;
    uint32_t flags = 0;
    FileID file = kNoFile;
  };
  void event(const std::string& line) const;
  std::string folder_;
  std::string password_;
  bool listed_ = false;
  FailureCause cause_ = FailureCause::kNone;
  std::vector<Entry> entries_;
};
