/*
 * Packs the evidence of a failure into an archive by running the external packer. saveReport()
 * turns a fetched page into a masked scratch copy, packs it with the user's session log and
 * deletes the copy; its archive has a fixed name for each user. makeReport() instead reserves a
 * new numbered name and packs the given files as they are, without masking.
 */
#include "mq/agent/feedback_report.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/process.h"
#include "mq/agent/agent_limits.h"
#include "mq/agent/agent_session.h"
#include "mq/core/file_names.h"
#include "mq/core/program_paths.h"
#include "mq/core/session_log.h"
#include "pgf/fetch_result.h"
#include "platform/files.h"

namespace {

bool isHtmlType(const char* type) {
  // Compares nine characters without regard to case, so "Text/HTML; charset=utf-8" counts as HTML
  // too.
  return type && strncasecmp(type, "text/html", 9) == 0;
}

// The user name as one path component.
std::string fileComponent(const char* userName) {
  std::string name = userName ? userName : "";
  for (char& c : name)
    if (c == '/' || c == '\\' || c == 0) c = '_';
  // An empty name becomes "_" and ".." becomes "_..".
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name;
}

void maskAll(std::string* bytes, const std::string& secret) {
  // An empty secret would be found at every position without moving on, and the loop would not
  // end.
  if (secret.empty()) return;
  // The stars take exactly the secret's length, so the page keeps its size; the search resumes
  // behind them. With the secret "ab", "xabab" becomes "x****".
  for (size_t at = 0; (at = bytes->find(secret, at)) != std::string::npos; at += secret.size())
    bytes->replace(at, secret.size(), secret.size(), '*');
}

// Masks the secret in the page, both as narrow text and as UTF-16LE units.
void maskSecret(std::string* page, const WChar* secret) {
  if (!secret || !*secret) return;
  std::string narrow, wide;
  for (const WChar* p = secret; *p; ++p) {
    if (*p < 0x80) narrow += char(*p);
    // Low byte first: "a" gives the bytes 61 00.
    wide += char(*p & 0xFF);
    wide += char(*p >> 8);
  }
  // The narrow form is used only if every unit was ASCII. For "añb" it would be "ab", two bytes
  // for three units, and would mask unrelated text.
  if (narrow.size() == wlen(secret)) maskAll(page, narrow);
  maskAll(page, wide);
}

bool runPacker(const std::vector<std::string>& argv) {
  int exitCode = 0;
  return runProcess(argv, &exitCode, kReportPackerTimeoutMs) && exitCode == 0;
}

}  // namespace

std::vector<std::string> packerCommand(const std::string& archive,
                                       const std::vector<ReportEntry>& entries) {
  std::vector<std::string> argv{shippedPath(kReportPackerPath), "--out=" + archive};
  for (const ReportEntry& e : entries) {
    argv.push_back("--name=" + e.first);
    argv.push_back(e.second);
  }
  return argv;
}

FileID makeReportPage(FileID pageResult, const WChar* secret) {
  FILE* in = openScratchFile(pageResult, "rb");
  if (!in) return kNoFile;
  FetchResultHeader header;
  bool ok = readResultHeader(in, &header);
  char* type = ok ? resultContentType(in) : nullptr;
  size_t length = 0;
  char* body = ok && header.length(kSectionBody) ? resultBody(in, &length) : nullptr;
  // A missing body is an error only if the header gives the section a length; an empty page still
  // makes a valid report page.
  ok = ok && (body || header.length(kSectionBody) == 0);
  std::fclose(in);
  std::string content(body ? body : "", length);
  maskSecret(&content, secret);
  FileID page = kNoFile;
  FILE* out = ok ? createScratchFile(&page) : nullptr;
  if (out) {
    bool written = (!isHtmlType(type) || writeBytes(out, "\xFF\xFE", 2)) &&
                   (content.empty() || writeBytes(out, content.data(), content.size()));
    // fclose() stands first so that the file is closed even after a failed write, and so that an
    // error in flushing buffered data counts as well.
    written = std::fclose(out) == 0 && written;
    if (!written) {
      deleteScratchFile(page);
      page = kNoFile;
    }
  }
  std::free(type);
  std::free(body);
  return page;
}

std::string userReportPath(const char* userName) {
  return statePath(kReportFolder) + fileComponent(userName) + ".tar.gz";
}

void saveReport(const char* userName, FileID pageResult, const WChar* secret) {
  FileID page = makeReportPage(pageResult, secret);
  // Without a page the packer does not run, so an earlier archive stays as it was.
  if (!page) return;
  char* pagePath = scratchFileName(page);
  if (pagePath) {
    runPacker(packerCommand(userReportPath(userName), {{"index.htm", pagePath},
                                      {"log.txt", sessionLogPath(userName ? userName : "")}}));
  }
  std::free(pagePath);
  deleteScratchFile(page);
}

bool makeReport(const char* prefix, const std::vector<ReportEntry>& entries) {
  if (!prefix || !prefix[0] || !prefix[1] || entries.empty()) return false;
  std::string archive;
  for (unsigned number = 0;; ++number) {
    if (number > kMaxReportNumber) return false;
    char name[32];
    // Prefix "SR" and number 26 give "SR00001a.tgz".
    std::snprintf(name, sizeof name, "%c%c%06x.tgz", prefix[0], prefix[1], number);
    archive = statePath(kReportFolder) + name;
    // Creating the file exclusively reserves the number, so two reports made at once cannot share
    // a name.
    int fd = platform::createExclusive(archive);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    // An existing file means the number is taken and the next one is tried; otherwise creation
    // failed for another reason, and counting on would not help.
    struct stat st;
    if (::lstat(archive.c_str(), &st) != 0) return false;  // not "exists": no folder
  }
  if (runPacker(packerCommand(archive, entries))) return true;
  // Removes the reserved file, which would otherwise use up a number without holding a report.
  std::remove(archive.c_str());
  return false;
}

void reportMissingChild(const AgentSession& session) {
  FileID page = session.browser.page;
  if (page == kNoFile) return;
  // The password goes along so that it is masked in the page copy.
  saveReport(toNarrowString(session.site.userName).c_str(), page, session.site.password);
}

bool reportRejectedScript(const char* sourcePath) {
  return sourcePath && makeReport("SR", {{"script.txt", sourcePath}});
}
