// The session log: one file per POP3 user name with timestamped lines
// "hh:mm:ss - LVL - message", UTF-8 with LF line ends unless the UTF-16LE form (with
// its byte-order mark and CR LF) is chosen. Each line is written in the form its file
// already has. Progress and errors are reported by message key; the wording of each key
// comes from the service definitions' message file.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "common/settings_store.h"
#include "common/wstring.h"
#include "mq/core/failure_cause.h"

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
enum class LogEncoding { kUtf8, kUtf16 };

// Creates (truncating, mode 0600) the log file, UTF-16 with its byte-order mark, and
// writes the first line with the date. False on failure.
bool createSessionLog(const std::string& path, LogEncoding encoding = LogEncoding::kUtf8);
// Keeps the previous logs of a path "x.txt" as "x.1.txt" (the newest) to
// "x.<kKeptSessionLogs>.txt"; the oldest goes. Missing files are skipped.
void rotateSessionLogs(const std::string& path);
// "x.txt" -> "x.<n>.txt" (a name without ".txt" gets ".<n>" appended).
std::string previousLogPath(const std::string& path, int n);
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
  kLoginRefused, kListNotFound, kSessionExpired, kLoginPageShown,
};

// The key's name in the message file ("DATA_ERR", ...) and its level.
const char* messageKeyName(MessageKey key);
LogLevel messageKeyLevel(MessageKey key);
// What an error key tells the mail client (kNone for progress keys).
FailureCause messageKeyCause(MessageKey key);

// One session's log: its file, the wording of the message keys and the failure flag
// that every error key sets.
struct SessionLog {
  std::string path;          // empty before the file exists
  SettingsStore messages;    // the loaded message file; empty before
  bool failed = false;
  // The first cause reported since setup; what the POP3 reply names.
  FailureCause cause = FailureCause::kNone;
  // Called after every MISSING_CHILD report, where debug mode saves a feedback report
  // of the page the session was on. Empty: nothing more is done.
  std::function<void()> onMissingChild;

  // Sets the failure flag for an error key, then writes the key's text ("%s", or
  // "%s - %d" with index for DOWNLOAD_START) when the message file has one. Returns the
  // key's level.
  LogLevel report(MessageKey key, int index = 0);
  // The key's text followed by ": " and detail (the site's message, the fetch tool's
  // reason); the key alone when detail is empty. Sets the flag and cause as report does.
  LogLevel reportWith(MessageKey key, const WChar* detail);
  // Sets the cause unless one is already known.
  void setCause(FailureCause c) { if (cause == FailureCause::kNone) cause = c; }
  // An INF line.
  void info(const WChar* format, std::initializer_list<LogArg> args = {}) const;

 private:
  LogLevel reportLine(MessageKey key, int index, const WChar* detail);
};

// A URL as it may be logged: the value of every query field that is named in
// secretNames, or whose decoded value equals password, is replaced by "***", so a
// GET form with a password field never leaves the secret in the log.
std::u16string maskUrlSecrets(const WChar* url, const WChar* password,
                              const std::vector<std::u16string>& secretNames);
