/*
 * Wraps the file system calls for places and files that only the current user may use. Directories
 * are judged by their own lstat data, and files are opened without following a final symbolic
 * link. Failures come back as empty, false, null or -1.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string tempDirectory() {
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "/tmp";
}

namespace {
// Callers pass lstat data, so a link fails S_ISDIR even if its target would qualify. Mode 0750
// fails too, as 0750 & 077 is 050.
bool isPrivateDirectory(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}
}  // namespace

std::string userRuntimeDirectory() {
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  if (!v || v[0] != '/') return std::string();
  struct stat st;
  if (lstat(v, &st) != 0 || !isPrivateDirectory(st)) return std::string();
  return v;
}

bool ensurePrivateDirectory(const std::string& dir) {
  // Creating first and inspecting only on failure leaves no gap between a check and the creation.
  if (mkdir(dir.c_str(), 0700) == 0) return true;
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && isPrivateDirectory(st);
}

int createExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

FILE* openPrivateFile(const std::string& path, bool append) {
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  // The mode given to open applies only to new files, hence fchmod. Once fdopen succeeds the FILE
  // owns fd.
  FILE* f = fchmod(fd, 0600) == 0 ? fdopen(fd, append ? "ab" : "wb") : nullptr;
  if (!f) ::close(fd);
  return f;
}

bool lockFile(int fd, bool wait) {
  int rc;
  do { rc = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// An unreadable directory gives the same empty list as no match; the order is whatever readdir
// yields.
std::vector<std::string> listMatching(const std::string& dir, const char* pattern) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (fnmatch(pattern, e->d_name, 0) == 0) names.push_back(e->d_name);
  }
  closedir(d);
  return names;
}

}  // namespace platform
