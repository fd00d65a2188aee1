// Choosing the proxy that page fetching uses, from USE_PROXY and PROXY_INDEX.
#include <cstdlib>
#include <cstring>
#include <string>
#include "common/global_lock.h"
#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/core/fetch_proxy.h"
#include "mq/core/setting_keys.h"
#include "mq/settings/proxy_list.h"

namespace {
constexpr int kMaxPort = 65535;

// The port after the first ":", or 0 when there is none or it is unusable.
int portAfterColon(const char* colon) {
  const char* p = colon + 1;
  if (*p < '0' || *p > '9') return 0;
  long port = 0;
  while (*p >= '0' && *p <= '9' && port <= kMaxPort) port = port * 10 + (*p++ - '0');
  return port > kMaxPort ? 0 : int(port);
}
}  // namespace

ProxyList programProxyList(const SettingsStore& settings) {
  ProxyList list;
  list.key = settings.text(kSettingProxyKey.narrow, kDefaultProxyKey);
  return list;
}

void applyProxySettings(SettingsStore& settings, const ProxyList& list) {
  int use = 0;
  if (!settings.getInt(kSettingUseProxy.wide, &use) || use == 0) {
    clearFetchProxy();
    return;
  }
  int index = 0;
  if (!settings.getInt(kSettingProxyIndex.wide, &index)) {
    index = 0;
    settings.setInt(kSettingProxyIndex.wide, 0);
  }
  // A chosen record that cannot be used must not leave an older proxy in effect.
  ProxyRecord record;
  if (!list.read(index, &record)) {
    clearFetchProxy();
    return;
  }
  const char* colon = std::strchr(record.address(), ':');
  int port = colon ? portAfterColon(colon) : 0;
  if (port == 0) {
    clearFetchProxy();
    return;
  }
  std::string host(record.address(), size_t(colon - record.address()));
  setFetchProxy(host.c_str(), port, record.user(), record.password());
}

void applyProxySettings() {
  GlobalLockGuard hold;
  SettingsStore& settings = App::settings();
  applyProxySettings(settings, programProxyList(settings));
}
