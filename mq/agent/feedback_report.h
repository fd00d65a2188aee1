// Feedback reports: what a maintainer needs to reproduce a failure on a site, packed by
// the report packer into an archive under "report/" of the working folder. Reports are
// best effort; their outcome never changes what the agent does.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "common/scratch.h"
#include "common/wstring.h"

class AgentSession;

// One file to pack: its name in the archive and its path.
using ReportEntry = std::pair<std::string, std::string>;

// The page file for "index.htm": a new scratch file holding the FetchResult's body, after
// the byte-order mark bytes FF FE when the content type begins with "text/html". Every
// copy of secret (as bytes and as UTF-16LE) is masked, so that a page that echoes the
// password does not carry it into a report. 0 on failure.
FileID makeReportPage(FileID pageResult, const WChar* secret = nullptr);

// "report/<user>.tar.gz" with index.htm (the page) and log.txt (the session log),
// replacing an earlier one. Path separators in the user name become "_".
void saveReport(const char* userName, FileID pageResult, const WChar* secret = nullptr);
// The archive saveReport writes for userName.
std::string userReportPath(const char* userName);

// "report/<p0><p1><6 hex digits>.tgz", the first number whose file does not exist yet,
// holding the entries. False (no archive left) when the name cannot be reserved or the
// packer fails.
bool makeReport(const char* prefix, const std::vector<ReportEntry>& entries);

// The packer's argument vector: the tool, "--out=" + archive, then for each entry
// "--name=" + name followed by its path as a separate argument.
std::vector<std::string> packerCommand(const std::string& archive,
                                       const std::vector<ReportEntry>& entries);

// A missing link or button in debug mode: the session's current page and its log.
void reportMissingChild(const AgentSession& session);
// A page script the compiler rejected in debug mode: "SR" + number, with script.txt.
bool reportRejectedScript(const char* sourcePath);
