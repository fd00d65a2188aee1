#include "platform/instance_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"

namespace platform {

bool acquireInstanceLock(const char* versionText) {
  std::string name;
  for (const char* p = versionText; *p; ++p) {
    char c = *p;
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-';
    name += plain ? c : '_';
  }
  std::string path = tempDirectory() + "/" + name + "-" + std::to_string(geteuid()) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (!lockFile(fd, false)) {
    ::close(fd);
    return false;
  }
  return true;  // fd stays open: the lock lives as long as the process
}

}  // namespace platform
