// A descriptor with one fixed buffer, used either for reading or for writing.
#pragma once
#include <sys/types.h>

#include <cstddef>

#include "rp/rp_constants.h"

namespace rp {

struct BufferedFile {
  int fd = -1;
  size_t pos = 0;   // reading: next byte to hand out
  size_t used = 0;  // reading: bytes held; writing: bytes waiting to be written
  unsigned char buf[kFileBufferSize];
};

// Reads up to n bytes; fewer only at end of file. Returns the count, or -1 on error.
ssize_t bufferedRead(BufferedFile& f, void* out, size_t n);
// Queues n bytes, writing the buffer whenever it fills; false on a write error.
bool bufferedWrite(BufferedFile& f, const void* data, size_t n);
// Writes what is queued.
bool bufferedFlush(BufferedFile& f);
// Forgets buffered bytes, e.g. after the descriptor was repositioned.
void bufferedReset(BufferedFile& f);

}  // namespace rp
