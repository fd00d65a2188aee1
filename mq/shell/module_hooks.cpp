#include "mq/shell/module_hooks.h"

#ifdef BRISOMEL_HAVE_REGISTRY
#include "mq/agent/file_registry.h"
#endif
#ifdef BRISOMEL_HAVE_SETTINGS
#include "mq/settings/proxy_list.h"
#endif
#ifdef BRISOMEL_HAVE_AGENT_FLOW
#include "mq/agent/agent_mailbox.h"
#endif

void startModules() {
  // The HTML engine's tag tables are built here once that engine exists.
#ifdef BRISOMEL_HAVE_AGENT_FLOW
  // POP3 logins are served by the web-mail agent.
  setMailboxAgentFactory(createAgentMailbox);
#endif
}

void stopModules() {
#ifdef BRISOMEL_HAVE_REGISTRY
  FileRegistry::clear();
#endif
}

void applyProxy() {
#ifdef BRISOMEL_HAVE_SETTINGS
  applyProxySettings();
#endif
}
