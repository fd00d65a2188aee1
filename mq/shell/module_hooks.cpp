/*
 * Thin start-up and shutdown hooks, each passing straight on to another module.
 */
#include "mq/shell/module_hooks.h"

#include "mq/agent/agent_mailbox.h"
#include "mq/core/file_registry.h"
#include "mq/settings/proxy_list.h"

void startModules() { setMailboxAgentFactory(createAgentMailbox); }

void stopModules() { FileRegistry::clear(); }

void applyProxy() { applyProxySettings(); }
