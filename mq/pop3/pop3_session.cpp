// The connection thread's POP3 conversation: one agent per connection, made by the
// installed factory and destroyed with the connection.
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>

#include "common/global_lock.h"
#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/core/setting_keys.h"
#include "mq/pop3/client_watch.h"
#include "mq/pop3/pop3_connection.h"
#include "mq/pop3/pop3_protocol.h"
#include "mq/pop3/pop3_protocol_limits.h"
#include "mq/pop3/pop3_tls.h"
#include "mq/pop3/pop3_texts.h"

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

namespace {

// REMOTE_PLAIN_LOGIN: other hosts may log in without TLS.
bool remotePlainLogin() {
  GlobalLockGuard lock;
  return App::settings().integer(kSettingRemotePlainLogin.narrow, 0) != 0;
}

// After memory ran out: whatever the session held is given back here and by the
// agent's destructor, and the other sessions go on.
void endAfterOutOfMemory(SocketChannel& channel, MailboxAgent* agent) noexcept {
  std::fputs("A POP3 session ran out of memory and was ended.\n", stdout);
  std::fflush(stdout);
  if (agent) {
    agent->noteOutOfMemory();
    try {
      agent->endSession();
    } catch (const std::bad_alloc&) {
    }
  }
  channel.sendBytes(kOutOfMemoryReply, sizeof kOutOfMemoryReply - 1);
}

}  // namespace

void runPop3Session(Pop3Connection& connection) {
  // Declared first: the agent asks it until the agent is gone.
  ClientWatch watch;
  watch.socket = connection.channel.socket;
  std::unique_ptr<MailboxAgent> agent;
  try {
    agent.reset(createMailboxAgent());
    if (agent) agent->setStopCheck(watch.stopCheck());
    Pop3Config config;
    config.startTls = Pop3Tls::available() ? Pop3Tls::startServer : nullptr;
    // Passwords from other hosts cross the network: only inside TLS unless allowed.
    config.plainLoginAllowed = isLoopbackPeer(connection.peer) || remotePlainLogin();
    config.versionText = App::versionText();
    config.aliasFile = kAliasFileName;
    config.deleteOnQuit = App::deleteOnQuit;
    runPop3Conversation(connection.channel, agent.get(), config);
  } catch (const std::bad_alloc&) {
    endAfterOutOfMemory(connection.channel, agent.get());
  }
}
