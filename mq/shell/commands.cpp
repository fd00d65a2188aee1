/*
 * Maps a command number to a call on App or Pop3Server. The two commands for outside web pages
 * first read their address from the settings. *quit is written only by the exit command, so the
 * caller must set it to false beforehand.
 */
#include "mq/shell/commands.h"

#include <string>

#include "common/global_lock.h"
#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/core/product.h"
#include "mq/core/setting_keys.h"
#include "mq/pop3/pop3_server.h"
#include "mq/shell/shell_limits.h"

namespace {

// An address from mq.ini, used only when it is an http(s) address (it is handed to the
// desktop's opener); the default otherwise.
void openConfiguredPage(const char* key, const char* fallback) {
  std::string address;
  {
    // The lock covers just the read into address; the page is opened after it is released.
    GlobalLockGuard guard;
    address = App::settings().text(key, fallback);
  }
  bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  App::openExternalPage(web ? address.c_str() : fallback);
}

}  // namespace

void runCommand(int id, bool* quit) {
  switch (id) {
    case kCommandExit:
      *quit = true;
      break;
    case kCommandSettings:
      App::openLocalPage("setup");
      break;
    case kCommandDisconnectAll:
      Pop3Server::disconnectAll();
      break;
    case kCommandMakerPage:
      openConfiguredPage(kSettingMakerPageUrl.narrow, kMakerPageAddress);
      break;
    case kCommandOnlineHelp:
      openConfiguredPage(kSettingHelpPageUrl.narrow, kOnlineHelpAddress);
      break;
    case kCommandWelcome:
      App::openLocalPage("welcome");
      break;
    default:
      break;
  }
}
