#include "mq/shell/commands.h"

#include "mq/pop3/pop3_server.h"
#include "mq/shell/app.h"
#include "mq/shell/shell_limits.h"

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
      App::openExternalPage(kMakerPageAddress);
      break;
    case kCommandOnlineHelp:
      App::openExternalPage(kOnlineHelpAddress);
      break;
    case kCommandWelcome:
      App::openLocalPage("welcome");
      break;
    default:
      break;
  }
}
