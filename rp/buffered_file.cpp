/*
 * Gathers small transfers into large ones over block_io. One structure serves one direction at a
 * time, because used means something different in each. Writers must finish with bufferedFlush.
 */
#include "rp/buffered_file.h"

#include <cstring>

#include "rp/block_io.h"

namespace rp {

ssize_t bufferedRead(BufferedFile& f, void* out, size_t n) {
  unsigned char* p = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    if (f.pos == f.used) {
      ssize_t got = readFull(f.fd, f.buf, sizeof f.buf);
      if (got < 0) return -1;
      f.pos = 0;
      f.used = size_t(got);
      if (got == 0) break;
    }
    // With 536 bytes left and 1000 wanted, this takes 536, then 464 after a refill.
    size_t take = f.used - f.pos < n - done ? f.used - f.pos : n - done;
    std::memcpy(p + done, f.buf + f.pos, take);
    f.pos += take;
    done += take;
  }
  return ssize_t(done);
}

bool bufferedWrite(BufferedFile& f, const void* data, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    // A full buffer is written only when more data arrives, so even an exact fill stays queued.
    if (f.used == sizeof f.buf && !bufferedFlush(f)) return false;
    size_t take = sizeof f.buf - f.used < n ? sizeof f.buf - f.used : n;
    std::memcpy(f.buf + f.used, p, take);
    f.used += take;
    p += take;
    n -= take;
  }
  return true;
}

bool bufferedFlush(BufferedFile& f) {
  if (f.used == 0) return true;
  bool ok = writeAll(f.fd, f.buf, f.used);
  // Cleared on failure too: the queued bytes are lost and a second flush would report success, so
  // the first result must be kept.
  f.used = 0;
  return ok;
}

void bufferedReset(BufferedFile& f) {
  f.pos = 0;
  f.used = 0;
}

}  // namespace rp
