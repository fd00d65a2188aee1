/*
 * Completes the settings store with defaults and then copies stored values into the process-wide
 * state of App, Pop3Server and SettingsServer. Defaults must be applied first, so that the flags
 * are read from a complete store. Neither function takes the global lock; the caller holds it
 * around both.
 */
#include "mq/shell/startup_settings.h"

#include "mq/core/app.h"
#include "mq/core/setting_keys.h"
#include "mq/pop3/pop3_limits.h"
#include "mq/pop3/pop3_server.h"
#include "mq/settings/settings_limits.h"
#include "mq/settings/settings_server.h"
#include "mq/shell/shell_limits.h"

namespace {

struct Default {
  const WChar* key;
  int value;  // kUsersPop3Port: App::defaultPop3Port()
};
// A marker that cannot be a real port; applySettingsDefaults replaces it with the value for the
// current user.
constexpr int kUsersPop3Port = -1;

constexpr Default kDefaults[] = {
    {kSettingAutoMb.wide, 0},     {kSettingPop3Port.wide, kUsersPop3Port},
    {kSettingSmtpPort.wide, 25},  {kSettingUseWan.wide, 0},
    {kSettingSetupWan.wide, 0},   {kSettingProxyIndex.wide, 0},
    {kSettingDeleteMail.wide, 0},
};

// An absent value, or one that getInt cannot read, counts as false.
bool flag(const SettingsStore& settings, const WChar* key) {
  int value = 0;
  return settings.getInt(key, &value) && value != 0;
}

}  // namespace

bool applySettingsDefaults(SettingsStore& settings) {
  bool portAbsent = false;
  for (const Default& d : kDefaults) {
    // Presence is tested by text because getInt would also fail on a malformed value, which would
    // then be overwritten.
    NarrowPtr present(settings.getNarrowText(d.key));
    if (present) continue;
    settings.setInt(d.key, d.value == kUsersPop3Port ? App::defaultPop3Port() : d.value);
    // Comparing pointers is enough, as the table holds this very pointer.
    if (d.key == kSettingPop3Port.wide) portAbsent = true;
  }
  return portAbsent;
}

void readStartupFlags(const SettingsStore& settings) {
  NarrowPtr language(settings.getNarrowText(kSettingLanguage.wide));
  // The empty code for an absent language later makes run() queue the welcome page.
  App::setLanguageCode(language ? language.get() : "");
  App::setDebugMode(flag(settings, kSettingDebugMode.wide));
  App::setDeleteOnQuit(flag(settings, kSettingDeleteMail.wide));
  Pop3Server::setDefaultPolicy(flag(settings, kSettingDefaultPolicy.wide));
  App::setAcceptRemote(flag(settings, kSettingUseWan.wide));
  Pop3Server::setReceiveTimeout(
      settings.integer(kSettingPop3Timeout.narrow, kDefaultReceiveTimeout));
  App::setScriptTimeLimit(settings.integer(kSettingScriptTimeout.narrow, kDefaultScriptTimeout));
  SettingsServer::setRequestDeadline(
      settings.integer(kSettingRequestTimeout.narrow, kDefaultRequestDeadlineSeconds));
}
