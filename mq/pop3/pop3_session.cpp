// The connection thread's POP3 conversation: one agent per connection, made by the
// installed factory and destroyed with the connection.
#include <atomic>
#include <memory>

#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/pop3/client_watch.h"
#include "mq/pop3/pop3_connection.h"
#include "mq/pop3/pop3_protocol.h"
#include "mq/pop3/pop3_protocol_limits.h"

namespace {
std::atomic<MailboxAgentFactory> gFactory{nullptr};
std::atomic<bool> gPinned{false};
}

void setMailboxAgentFactory(MailboxAgentFactory factory, bool pin) {
  if (gPinned) return;
  gFactory = factory;
  gPinned = pin;
}

MailboxAgent* createMailboxAgent() {
  MailboxAgentFactory factory = gFactory;
  return factory ? factory() : nullptr;
}

void runPop3Session(Pop3Connection& connection) {
  // Declared first: the agent asks it until the agent is gone.
  ClientWatch watch;
  watch.socket = connection.channel.socket;
  std::unique_ptr<MailboxAgent> agent(createMailboxAgent());
  if (agent) agent->setStopCheck(watch.stopCheck());
  Pop3Config config;
  config.versionText = App::versionText();
  config.aliasFile = kAliasFileName;
  config.deleteOnQuit = App::deleteOnQuit;
  runPop3Conversation(connection.channel, agent.get(), config);
}
