// Linked into a test build of mq (its own main and libraries): every POP3 login is
// served by FakeMailbox over the folder named by BRISOMEL_FAKE_MAILBOX. Only tests
// build this program; the shipped mq has no way to reach it.
#include <cstdlib>

#include "tests/pop3/fake_mailbox.h"

namespace {

MailboxAgent* makeFakeMailbox() {
  const char* folder = std::getenv("BRISOMEL_FAKE_MAILBOX");
  return folder && *folder ? new FakeMailbox(folder) : nullptr;
}

const bool kInstalled = (setMailboxAgentFactory(makeFakeMailbox, true), true);

}  // namespace
