#include "mq/shell/startup_settings.h"

#include "mq/pop3/pop3_limits.h"
#include "mq/pop3/pop3_server.h"
#include "mq/core/app.h"
#include "mq/shell/shell_limits.h"

namespace {

struct Default {
  const WChar* key;
  int value;
};

constexpr Default kDefaults[] = {
    {u"AUTO_MB", 0},   {u"POP3_PORT", kDefaultPop3Port}, {u"SMTP_PORT", 25},
    {u"USE_WAN", 0},   {u"SETUP_WAN", 0},                {u"PROXY_INDEX", 0},
    {u"DELETE_MAIL", 0},
};

bool flag(const SettingsStore& settings, const WChar* key) {
  int value = 0;
  return settings.getInt(key, &value) && value != 0;
}

}  // namespace

void applySettingsDefaults(SettingsStore& settings) {
  for (const Default& d : kDefaults) {
    NarrowPtr present(settings.getNarrowText(d.key));
    if (!present) settings.setInt(d.key, d.value);
  }
}

void readStartupFlags(const SettingsStore& settings) {
  NarrowPtr language(settings.getNarrowText(u"LANGUAGE"));
  App::setLanguageCode(language ? language.get() : "");
  App::setDebugMode(flag(settings, u"DEBUG_MODE"));
  App::setDeleteOnQuit(flag(settings, u"DELETE_MAIL"));
  Pop3Server::setDefaultPolicy(flag(settings, u"DEFAULT_POLICY"));
  App::setAcceptRemote(flag(settings, u"USE_WAN"));
  Pop3Server::setReceiveTimeout(settings.integer(kReceiveTimeoutKey, kDefaultReceiveTimeout));
}
