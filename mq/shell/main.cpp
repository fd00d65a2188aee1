// mq: the POP3 server for web-mail, its settings pages and its (headless) tray icon.
// The user's files are opened relative to the current directory, the home folder
// (program_home.h); shipped data and logs through mq/core/program_paths.h.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>

#include "common/global_lock.h"
#include "common/scratch.h"
#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/core/setting_keys.h"
#include "mq/core/product.h"
#include "mq/pop3/access_filter.h"
#include "mq/pop3/pop3_limits.h"
#include "mq/pop3/pop3_server.h"
#include "mq/pop3/pop3_tls.h"
#include "mq/settings/settings_server.h"
#include "mq/shell/command_line.h"
#include "mq/shell/commands.h"
#include "mq/shell/module_hooks.h"
#include "mq/shell/program_home.h"
#include "mq/shell/shell_limits.h"
#include "mq/shell/startup_settings.h"
#include "mq/shell/tray_host.h"
#include "platform/instance_lock.h"
#include "platform/process_runner.h"
#include "platform/signals.h"

namespace {

// The flush makes each line appear at once even when stdout is a pipe or a file, where output is
// otherwise held back in a buffer.
void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void startSettingsServer() {
  // The port is recorded only after a successful start; run() later takes a port of 0 as "no
  // settings pages".
  if (SettingsServer::start(kSettingsFirstPort)) App::setSettingsPort(SettingsServer::port());
  char line[kConsoleLineSize];
  if (App::settingsPort() != 0) {
    std::snprintf(line, sizeof line, "Settings pages at http://127.0.0.1:%d/",
                  App::settingsPort());
  } else {
    std::snprintf(line, sizeof line, "Settings pages not started: no free port from 7001");
  }
  say(line);
}

// Copies the value while the lock is held, so the caller can use it freely afterwards. An absent
// key gives an empty text.
std::string settingText(const WChar* key) {
  GlobalLockGuard lock;
  NarrowPtr value(App::settings().getNarrowText(key));
  return value ? std::string(value.get()) : std::string();
}

// TLS for mail clients: the configured pair or our own self-signed one.
void setUpTls() {
  std::string cert = settingText(kSettingTlsCert.wide), key = settingText(kSettingTlsKey.wide);
  std::string message;
  // A failure here is not fatal: the TLS port is left unset and the plain POP3 server still
  // starts.
  if (!Pop3Tls::configure(cert, key, &message)) {
    say(("TLS for POP3 clients not available: " + message).c_str());
    return;
  }
  say(("TLS certificate SHA-256 fingerprint: " + Pop3Tls::fingerprint()).c_str());
  GlobalLockGuard lock;
  // Done before Pop3Server::start, so the port is known when listening begins. The default 0 means
  // no TLS port.
  Pop3Server::setTlsPort(App::settings().integer(kSettingPop3sPort.narrow, 0));
}

void startPop3Server() {
  setUpTls();
  int port = App::pop3Port();
  char line[kConsoleLineSize];
  // The range test comes first, so a port such as 0 never reaches start and ends in the message
  // below.
  if (port >= 1 && port <= kMaxTcpPort && Pop3Server::start(port)) {
    std::snprintf(line, sizeof line, "POP3 server listening on port %d%s", port,
                  App::acceptRemote() ? "" : " (127.0.0.1 only)");
    say(line);
    // Read after the start; 0 means there is no TLS listener to report.
    if (Pop3Server::tlsPort() == 0) return;
    std::snprintf(line, sizeof line, "POP3 over TLS listening on port %d", Pop3Server::tlsPort());
  } else {
    std::snprintf(line, sizeof line,
                  "POP3 server not started: port %d cannot be used (in use, or below 1024 "
                  "without root); choose another port, e.g. 1110, with POP3_PORT in mq.ini "
                  "or on the settings page",
                  port);
  }
  // Prints whichever text was left in line: the TLS port or the reason for the failed start.
  say(line);
}

// One tick of the loop: sleeps up to the timer period (a signal cuts it short).
void sleepOneTick() {
  // 500 ms become 500,000,000 ns. tv_nsec must stay below 1,000,000,000, so a period of a second
  // or more would have to use the seconds field, or nanosleep would fail at once and the loop
  // would spin.
  timespec period{0, long(kTimerPeriodMs) * 1000000L};
  nanosleep(&period, nullptr);
}

// Each round runs the posted commands, looks at the signal flags, refreshes the tray and sleeps.
// shownCount starts at 0 to match the idle record that run() has already added, so the tray
// changes only once a client connects.
void runLoop(TrayHost& tray, TrayRecord& record, std::deque<int>& posted) {
  int shownCount = 0;
  bool quit = false;
  while (!quit) {
    // Testing quit here leaves commands queued behind an exit unrun.
    while (!posted.empty() && !quit) {
      int id = posted.front();
      posted.pop_front();
      runCommand(id, &quit);
    }
    if (platform::gBreakRequested) break;
    if (platform::gDisconnectRequested) {
      // Cleared before the command runs, so a request that arrives during the disconnecting is
      // kept for the next round.
      platform::gDisconnectRequested = 0;
      runCommand(kCommandDisconnectAll, &quit);
    }
    refreshTray(tray, record, &shownCount, Pop3Server::connectionCount());
    // A stop request seen here skips the sleep; one that comes just after the test costs at most
    // one tick of 500 ms.
    if (!quit && !platform::gBreakRequested) sleepOneTick();
  }
}

// Also called after a failed start, when the tray was never added; remove() then only clears a
// flag. The rules and the file registry are cleared after the wait, once the sessions that ended
// in time no longer run.
void shutDown(TrayHost& tray) {
  tray.remove();
  platform::signalRunningChildren(SIGTERM);
  SettingsServer::stop();
  App::setSettingsPort(0);
  Pop3Server::stop();
  if (!Pop3Server::waitForSessions()) say("Some POP3 connections did not end in time");
  AccessFilter::clearRules();
  stopModules();
}

// Reads the command line and enters the home folder. Returns -1 to go on, otherwise
// the exit code.
int prepare(int argc, char** argv) {
  MqOptions options;
  switch (parseMqOptions(argc, argv, &options)) {
    case MqAction::kHelp:
      std::fputs(mqUsage(), stdout);
      return 0;
    case MqAction::kVersion:
      std::printf("mq (%s) %d.%d.%d.%d\n", kProductName, kVersionMajor, kVersionMinor,
                  kVersionPatch, kProductBuild);
      return 0;
    case MqAction::kError:
      std::fprintf(stderr, "mq: %s\nTry 'mq --help'.\n", options.error.c_str());
      return kExitUsage;
    case MqAction::kRun:
      break;
  }
  std::string error;
  // enterHome also reports an error found by planHome, so this one branch covers both steps.
  if (!enterHome(planHome(currentHomeEnvironment(options.home)), &error)) {
    std::fprintf(stderr, "mq: cannot start: %s\n", error.c_str());
    return kExitFailed;
  }
  return -1;
}

// Start-up, loop and shutdown. The instance lock comes before the settings are loaded or saved, so
// a second mq leaves without touching mq.ini. prepare() must have entered the home folder first,
// as the settings file is opened relative to it.
int run() {
  ScratchScope scratch("MQTMP");
  platform::installConsoleHandlers(true);
  std::printf("Starting %s...\n", App::versionText());
  std::fflush(stdout);
  int holder = 0;
  if (!platform::acquireInstanceLock(App::versionText(), &holder)) {
    // holder stays 0 when the other process's number could not be found.
    if (holder > 0) std::fprintf(stderr, "mq: already running (pid %d)\n", holder);
    else std::fprintf(stderr, "mq: already running\n");
    return kExitFailed;
  }

  Pop3Server::reloadFilter();
  startModules();
  SettingsStore& settings = App::settings();
  bool portDefaulted = false;
  {
    // One lock spans loading, defaults and flags, so no other thread that takes it sees a
    // half-filled store. The flags come last because they are read from the completed store.
    GlobalLockGuard lock;
    settings.load(kSettingsFileName);
    portDefaulted = applySettingsDefaults(settings);
    readStartupFlags(settings);
  }
  // Every later change is written when it is made; nothing is left for the exit.
  if (!App::saveSettings()) say("mq.ini could not be written");
  if (portDefaulted && App::defaultPop3Port() != kDefaultPop3Port)
    say("POP3_PORT not set: using port 1110, as ports below 1024 need root");
  if (!scratch.ok) say("No private temporary folder: fetching pages will fail");

  HeadlessTray tray;
  applyProxy();
  startSettingsServer();
  startPop3Server();
  // Either server is enough to go on: with only the settings pages up, the user can still choose
  // another POP3 port there.
  if (App::settingsPort() == 0 && !Pop3Server::running()) {
    std::fprintf(stderr, "mq: cannot start: neither the settings pages nor the POP3 server "
                         "could listen on a port\n");
    shutDown(tray);
    return kExitFailed;
  }

  TrayRecord record;
  setIdle(record);
  tray.add(record);
  std::deque<int> posted;
  char code[kLanguageCodeSize];
  App::languageCode(code);
  // An empty code means that no language is stored yet. The welcome page is queued, so it opens in
  // the first round of the loop.
  if (!code[0]) posted.push_back(kCommandWelcome);

  runLoop(tray, record, posted);
  shutDown(tray);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = prepare(argc, argv);
  // Only -1 goes on to run(); the codes 0, 1 and 2 end the process before any server starts.
  return code >= 0 ? code : run();
}
