/*
 * Files a failed session's log and report under its domain. The log is read into memory, deleted
 * and then appended to the domain's log, which is first moved aside when it would grow too large;
 * the report is renamed over the previous one. One mutex spans folder creation, size check,
 * rotation and write, so another session cannot change the file between the check and the append.
 */
#include "mq/core/failed_logins.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "mq/core/file_names.h"
#include "mq/core/program_paths.h"
#include "platform/files.h"

namespace {

// Sessions of one domain may fail at the same moment; their lines must not mix.
std::mutex gMutex;

std::string folderOf(const char* parent) { return statePath(parent) + kFailedLoginFolder; }

bool ensureFolder(const std::string& folder) {
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

long sizeOf(const std::string& path) {
  struct stat st;
  // A file that does not exist counts as empty, so the first log of a domain needs no special
  // case.
  return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

// The session log's bytes, at most kMaxFailedLoginLogBytes (an even count, so a
// UTF-16 text is not cut inside a unit).
std::string readLimited(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::string bytes(kMaxFailedLoginLogBytes, '\0');
  // Shrinks the buffer to what was read, which also turns a failed read into an empty text.
  bytes.resize(std::fread(&bytes[0], 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

size_t byteOrderMarkLength(const std::string& bytes) {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return 2;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return 3;
  return 0;
}

bool append(const std::string& target, const std::string& bytes, size_t skip) {
  FILE* f = platform::openPrivateFile(target, true);
  if (!f) return false;
  bool ok = std::fwrite(bytes.data() + skip, 1, bytes.size() - skip, f) == bytes.size() - skip;
  // fclose comes first so that the file is closed after a short write too; it also reports errors
  // that buffering had hidden until then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string failedLoginLogPath(const std::string& domain) {
  return folderOf(kLogFolder) + domain + ".txt";
}

std::string failedLoginReportPath(const std::string& domain) {
  return folderOf(kReportFolder) + domain + ".tar.gz";
}

bool keepFailedLoginLog(const std::string& logPath, const std::string& domain) {
  std::string bytes = readLimited(logPath);
  std::remove(logPath.c_str());
  if (bytes.empty() || domain.empty()) return false;
  std::lock_guard<std::mutex> hold(gMutex);
  if (!ensureFolder(folderOf(kLogFolder))) return false;
  std::string target = failedLoginLogPath(domain);
  long size = sizeOf(target);
  // A log of 1,000,000 bytes plus 60,000 new ones passes 1,048,576 and is rotated. The new bytes
  // alone never exceed the limit, so they fit the fresh file.
  if (size > 0 && size_t(size) + bytes.size() > kMaxFailedLoginLogBytes) {
    std::string old = folderOf(kLogFolder) + domain + ".old.txt";
    // If the old log cannot be moved it is deleted, so the limit holds either way. Size 0 then
    // lets the new file keep its byte-order mark.
    if (std::rename(target.c_str(), old.c_str()) != 0) std::remove(target.c_str());
    size = 0;
  }
  return append(target, bytes, size > 0 ? byteOrderMarkLength(bytes) : 0);
}

bool keepFailedLoginReport(const std::string& reportPath, const std::string& domain) {
  struct stat st;
  // lstat looks at the path itself: a symbolic link is not a regular file here, so it is removed
  // instead of kept.
  if (::lstat(reportPath.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> hold(gMutex);
  if (!domain.empty() && S_ISREG(st.st_mode) && ensureFolder(folderOf(kReportFolder)) &&
      std::rename(reportPath.c_str(), failedLoginReportPath(domain).c_str()) == 0)
    return true;
  std::remove(reportPath.c_str());
  return false;
}
