// What a failed login leaves behind is kept per service domain, never per user name:
// a burst of failed logins under names a client makes up then cannot fill the disk,
// while the lines that tell why a login failed are still there to read. A login fails
// when the agent could not reach the mailbox (a wrong password, a site that is down, a
// page it did not understand, a client that left).
#pragma once
#include <cstddef>
#include <string>

// Bytes one domain's failed-login log holds before it starts anew; the previous one
// is kept beside it, so a domain keeps at most twice this.
constexpr size_t kMaxFailedLoginLogBytes = 1 << 20;

// "log/failed/<domain>.txt" and "report/failed/<domain>.tar.gz".
std::string failedLoginLogPath(const std::string& domain);
std::string failedLoginReportPath(const std::string& domain);

// Appends the session log at logPath to its domain's failed-login log and removes it.
// A byte-order mark at its start is left out when the domain's log already has lines.
// When the domain's log would pass kMaxFailedLoginLogBytes it becomes
// "<domain>.old.txt" first (replacing an older one); a session log longer than that is
// cut there. False when the lines could not be kept (the session log is removed all
// the same).
bool keepFailedLoginLog(const std::string& logPath, const std::string& domain);
// Moves the feedback report of a failed login over its domain's one report. False
// when there was none or it could not be moved (it is removed then).
bool keepFailedLoginReport(const std::string& reportPath, const std::string& domain);
