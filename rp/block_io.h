// Descriptor reads and writes that retry short transfers and EINTR, and give up when
// the user or the parent asked the program to stop.
#pragma once
#include <sys/types.h>

#include <cstddef>

namespace rp {

// True once SIGTERM, SIGQUIT, SIGHUP or SIGINT arrived (handlers installed by main).
bool stopRequested();
// Reads up to n bytes; fewer only at end of file. Returns the count, or -1 on error.
ssize_t readFull(int fd, void* buf, size_t n);
// Writes all n bytes; false on error.
bool writeAll(int fd, const void* buf, size_t n);

}  // namespace rp
