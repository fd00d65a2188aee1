/*
 * Loops over read and write until the full count is moved, checking the stop flags before each
 * call, so an EINTR caused by a stop signal ends the transfer.
 */
#include "rp/block_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace rp {

// A disconnect request does not count as a stop.
bool stopRequested() {
  return platform::gBreakRequested || platform::gInterruptRequested;
}

ssize_t readFull(int fd, void* buf, size_t n) {
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    // Bytes already read are not reported when a stop or an error cuts the transfer short.
    if (stopRequested()) return -1;
    ssize_t r = ::read(fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += size_t(r);
  }
  return ssize_t(done);
}

bool writeAll(int fd, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    if (stopRequested()) return false;
    ssize_t w = ::write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

}  // namespace rp
