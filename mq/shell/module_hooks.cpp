#include "mq/shell/module_hooks.h"

#ifdef BRISOMEL_HAVE_REGISTRY
#include "mq/agent/file_registry.h"
#endif
#ifdef BRISOMEL_HAVE_SETTINGS
#include "mq/settings/proxy_list.h"
#endif

void startModules() {
  // The HTML engine's tag tables are built here once that engine exists.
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
