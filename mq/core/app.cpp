/*
 * Keeps the process-wide state in two function-local statics, one for the flags and texts and one
 * for the settings store, and reaches both through free functions. Flags, ports and the script
 * limit are atomics and need no lock. The language code and the store's contents are used here
 * under the GlobalLock, which each function takes for itself; settings() alone returns the bare
 * store and leaves locking to its caller.
 */
#include "mq/core/app.h"

#include <strings.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "common/global_lock.h"
#include "mq/core/file_names.h"
#include "mq/core/product.h"
#include "mq/core/setting_keys.h"
#include "mq/core/settings_file.h"
#include "platform/browser.h"

namespace {

struct AppState {
  char versionText[kVersionTextSize];
  char languageCode[kLanguageCodeSize] = {};   // guarded by the GlobalLock
  std::atomic<bool> debugMode{false};
  std::atomic<bool> deleteOnQuit{false};
  std::atomic<bool> acceptRemote{false};
  std::atomic<int> settingsPort{0};
  std::atomic<int> scriptTimeLimit{kDefaultScriptTimeout};

  AppState() {
    std::snprintf(versionText, sizeof versionText, "%s/%d.%d.%d", kProductName, kVersionMajor,
                  kVersionMinor, kVersionPatch);
  }
};

// Constructed on first use so that it exists before any static initialiser needs it.
AppState& state() {
  static AppState s;
  return s;
}

}  // namespace

namespace App {

SettingsStore& settings() {
  static SettingsStore store;
  return store;
}

bool saveSettings() {
  GlobalLockGuard lock;
  return settings().save(kSettingsFileName);
}

bool commitSettings(std::initializer_list<const WChar*> keys) {
  GlobalLockGuard lock;
  return commitSettingKeys(settings(), kSettingsFileName, keys);
}

const char* versionText() { return state().versionText; }

void languageCode(char out[kLanguageCodeSize]) {
  GlobalLockGuard lock;
  // Copying under the lock means a reader cannot see a code that setLanguageCode has half
  // replaced.
  std::memcpy(out, state().languageCode, kLanguageCodeSize);
}

void setLanguageCode(const char* code) {
  GlobalLockGuard lock;
  char* target = state().languageCode;
  std::memset(target, 0, kLanguageCodeSize);
  // The buffer is already zeroed and strncpy stops one byte short of its end, so a NUL remains:
  // "english" is kept as "en".
  if (code) std::strncpy(target, code, kLanguageCodeSize - 1);
}

bool debugMode() { return state().debugMode; }
void setDebugMode(bool on) { state().debugMode = on; }
bool deleteOnQuit() { return state().deleteOnQuit; }
void setDeleteOnQuit(bool on) { state().deleteOnQuit = on; }
bool acceptRemote() { return state().acceptRemote; }
void setAcceptRemote(bool on) { state().acceptRemote = on; }

bool logUtf16() {
  GlobalLockGuard lock;
  NarrowPtr value(settings().getNarrowText(kSettingLogEncoding.wide));
  // A missing value or another text gives false; letter case is ignored, so "utf-16le" counts too.
  return value && strcasecmp(value.get(), "UTF-16LE") == 0;
}

int scriptTimeLimit() { return state().scriptTimeLimit; }
void setScriptTimeLimit(int seconds) {
  // The stored limit stays within 1 to 86400 seconds: 0, -5 and 90000 all become 10.
  bool usable = seconds >= 1 && seconds <= kMaxTimeLimitSetting;
  state().scriptTimeLimit = usable ? seconds : kDefaultScriptTimeout;
}

int defaultPop3Port() { return geteuid() == 0 ? kDefaultPop3Port : kUserDefaultPop3Port; }

int pop3Port() {
  GlobalLockGuard lock;
  int port = 0;
  if (!settings().getInt(kSettingPop3Port.wide, &port)) return defaultPop3Port();
  return port;
}

int settingsPort() { return state().settingsPort; }
void setSettingsPort(int port) { state().settingsPort = port; }

void openLocalPage(const char* name) {
  int port = settingsPort();
  if (port == 0) return;
  char code[kLanguageCodeSize];
  // Taking a copy first means this function does not hold the GlobalLock while the browser is
  // being started.
  languageCode(code);
  char address[kPageAddressSize];
  if (code[0]) {
    std::snprintf(address, sizeof address, "http://127.0.0.1:%d/%s_%s", port, code, name);
  } else {
    std::snprintf(address, sizeof address, "http://127.0.0.1:%d/%s", port, "welcome");
  }
  platform::openInBrowser(address);
}

void openExternalPage(const char* address) { platform::openInBrowser(address); }

void debugLine(const char* format, ...) {
  if (!debugMode()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  // Flushing after each line makes it show at once even when stdout is a pipe or a file, which
  // would otherwise be buffered.
  std::fflush(stdout);
}

}  // namespace App
