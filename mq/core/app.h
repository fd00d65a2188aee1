// Process-wide state of the mq program: the settings store, the version text, the
// language code, the flags read from mq.ini and the ports of the two servers.
// Lives for the whole run. Flags are atomic, so the POP3 and settings threads may read
// them without the GlobalLock; the settings store itself is not locked inside, so every
// caller other than start-up and shutdown holds the GlobalLock around its use.
#pragma once
#include <cstddef>
#include "common/settings_store.h"

constexpr size_t kVersionTextSize = 32;   // "Brisomel/1.0.8" and its NUL fit easily
constexpr size_t kLanguageCodeSize = 3;   // two characters and a NUL
constexpr size_t kPageAddressSize = 128;  // a settings page address
#include <initializer_list>
constexpr int kDefaultPop3Port = 110;       // root's default
constexpr int kUserDefaultPop3Port = 1110;  // anyone else's: ports below 1024 need root
constexpr int kDefaultScriptTimeout = 10;        // seconds, like a browser's slow-script limit
constexpr int kMaxTimeLimitSetting = 24 * 3600;  // larger time-limit settings fall back

namespace App {

// The one settings store, loaded from mq.ini at start-up.
SettingsStore& settings();
// Saves the whole store to mq.ini (takes the GlobalLock); used once after start-up.
bool saveSettings();
// Writes the given keys of the store to mq.ini at once, keeping every other line of the
// file as it is there now (hand edits); the store then holds the file's lines. Takes
// the GlobalLock. False when mq.ini could not be written.
bool commitSettings(std::initializer_list<const WChar*> keys);

// "Brisomel/1.0.8": the instance-lock name, the POP3 greeting, the HTTP Server header.
const char* versionText();

// Copies the language code into out (empty text when none is chosen).
void languageCode(char out[kLanguageCodeSize]);
// Keeps at most the first two characters; null or empty clears the code.
void setLanguageCode(const char* code);

bool debugMode();            // DEBUG_MODE present and non-zero
void setDebugMode(bool on);
bool deleteOnQuit();         // DELETE_MAIL present and non-zero
void setDeleteOnQuit(bool on);
bool acceptRemote();         // USE_WAN present and non-zero
void setAcceptRemote(bool on);

// LOG_ENCODING: true when session logs are to be written as UTF-16LE.
bool logUtf16();
// SCRIPT_TIMEOUT: seconds one page script may run. The setter keeps 1 ..
// kMaxTimeLimitSetting; anything else becomes kDefaultScriptTimeout.
int scriptTimeLimit();
void setScriptTimeLimit(int seconds);

// kDefaultPop3Port for root, kUserDefaultPop3Port for every other user.
int defaultPop3Port();
// POP3_PORT from the store; defaultPop3Port() when it cannot be read.
int pop3Port();
// The settings server's port, 0 while it is absent (set by the shell after start-up).
int settingsPort();
void setSettingsPort(int port);

// Opens "http://127.0.0.1:<port>/<lang>_<name>", or ".../welcome" when no language is
// set. Does nothing while the settings server is absent.
void openLocalPage(const char* name);
// Hands an address to the default browser.
void openExternalPage(const char* address);

// Prints a diagnostic line (a newline is added) only in debug mode.
void debugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace App
