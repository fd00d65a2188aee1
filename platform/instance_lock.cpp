/*
 * Takes a per-user lock file with flock and stores the holder's process id in it. The lock decides
 * who runs; the id is only information for the process that loses. The file is left in place, and
 * the kernel drops the lock when the holder ends.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"

namespace platform {

namespace {
constexpr size_t kPidTextSize = 16;

int readHolder(int fd) {
  char text[kPidTextSize] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  int pid = 0;
  // The bound stops before int can overflow: at most 99999999 is extended, giving 999999999.
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9' && pid < 100000000; i++)
    pid = pid * 10 + (text[i] - '0');
  return pid;
}

void writeHolder(int fd) {
  std::string text = std::to_string(getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) < 0) return;
}
}  // namespace

bool acquireInstanceLock(const char* versionText, int* holder) {
  if (holder) *holder = 0;
  std::string name;
  for (const char* p = versionText; *p; ++p) {
    char c = *p;
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-';
    // "mq 2/b" becomes "mq_2_b"; replacing slashes keeps the file directly in the temporary
    // directory.
    name += plain ? c : '_';
  }
  std::string path = tempDirectory() + "/" + name + "-" + std::to_string(geteuid()) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (!lockFile(fd, false)) {
    // Read without the lock, so a holder that has not yet written its id shows as 0.
    if (holder) *holder = readHolder(fd);
    ::close(fd);
    return false;
  }
  // Only after locking, or a losing process would overwrite the holder's id.
  writeHolder(fd);
  return true;  // fd stays open: the lock lives as long as the process
}

}  // namespace platform
