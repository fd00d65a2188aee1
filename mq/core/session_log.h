// The session log: one UTF-16LE file per POP3 user name with timestamped lines
// "hh:mm:ss - LVL - message\r\n". Progress and errors are reported by message key; the
// wording of each key comes from the service definitions' message file.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "common/settings_store.h"
#include "common/wstring.h"

enum class LogLevel { kError, kInfo };

// One argument of a log message: a 16-bit text for "%s" conversions (null writes
// nothing), a number for the others.
struct LogArg {
  const WChar* text = nullptr;
  long number = 0;
  LogArg(const WChar* t) : text(t) {}
  LogArg(int n) : number(n) {}
  LogArg(long n) : number(n) {}
};

// Formats a message: each '%' followed within 15 units by an ASCII letter is one
// conversion consuming one argument ('s': the text as it is; others: C formatting of
// the number); any other '%' is written as it is. Missing arguments write nothing.
std::u16string formatLogMessage(const WChar* format, std::initializer_list<LogArg> args);

// "log/<user>.txt". Path separators in the user name become '_', so that a name from
// the network cannot point outside the log folder.
std::string sessionLogPath(const char* userName);
// Creates (truncating) the log file with its byte-order mark; false on failure. Log
// files are the user's alone (mode 0600): they tell what the agent saw on the site.
bool createSessionLog(const std::string& path);
// Appends one line; a file that cannot be opened drops the line silently.
void logLine(const std::string& path, LogLevel level, const WChar* format,
             std::initializer_list<LogArg> args = {});

// The progress and error messages of a session. Each key's wording comes from the
// message file under the key's name (messageKeyName); a mistyped key does not compile.
enum class MessageKey {
  kDataErr, kDownloadErr, kDicLoadErr, kEntryLoadErr, kEntryNotFound, kInvalidUrl,
  kMemoryErr, kMissingChild, kInboxNotFound, kTrashNotFound, kUseridboxNotFound,
  kPassboxNotFound, kSetupCompleted, kLoginStart, kTransmitLogin, kLoginSuccess,
  kFindLinksStart, kListStart, kListSuccess, kDownloadStart, kDownloadSuccess,
  kDateNotFound, kFromNotFound, kSubjectNotFound,
};

// The key's name in the message file ("DATA_ERR", ...) and its level.
const char* messageKeyName(MessageKey key);
LogLevel messageKeyLevel(MessageKey key);

// One session's log: its file, the wording of the message keys and the failure flag
// that every error key sets.
struct SessionLog {
  std::string path;          // empty before the file exists
  SettingsStore messages;    // the loaded message file; empty before
  bool failed = false;
  // Called after every MISSING_CHILD report, where debug mode saves a feedback report
  // of the page the session was on. Empty: nothing more is done.
  std::function<void()> onMissingChild;

  // Sets the failure flag for an error key, then writes the key's text ("%s", or
  // "%s - %d" with index for DOWNLOAD_START) when the message file has one. Returns the
  // key's level.
  LogLevel report(MessageKey key, int index = 0);
  // An INF line.
  void info(const WChar* format, std::initializer_list<LogArg> args = {}) const;
};

// A URL as it may be logged: the value of every query field that is named in
// secretNames, or whose decoded value equals password, is replaced by "***", so a
// GET form with a password field never leaves the secret in the log.
std::u16string maskUrlSecrets(const WChar* url, const WChar* password,
                              const std::vector<std::u16string>& secretNames);
