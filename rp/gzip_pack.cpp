/*
 * Compresses one descriptor into another as a gzip member. packGzip writes the header,
 * compressStream feeds the input through deflatePiece while updating checksum and length, and the
 * trailer follows. Both descriptors stay open and belong to the caller, who must also discard the
 * partial output after a failure.
 */
#include "rp/gzip_pack.h"

#include <zlib.h>

#include <cstdint>

#include "rp/buffered_file.h"
#include "rp/rp_constants.h"

namespace rp {

namespace {

void putLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Feeds one piece of input to deflate, writing the output buffer each time it fills.
bool deflatePiece(z_stream& z, unsigned char (&out)[kBlockSize], BufferedFile& dest,
                  int flush) {
  for (;;) {
    int rc = deflate(&z, flush);
    // Z_BUF_ERROR only means no progress was possible, as when the previous call ended exactly at
    // a full output block.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
    if (z.avail_out == 0) {
      if (!bufferedWrite(dest, out, kBlockSize)) return false;
      z.next_out = out;
      z.avail_out = kBlockSize;
      continue;  // more output may be pending
    }
    if (flush == Z_FINISH) {
      if (rc == Z_STREAM_END) return true;
      if (rc == Z_BUF_ERROR) return false;  // no progress with room to spare
      continue;
    }
    // With output room left, deflate has used all its input, so the caller may reuse its input
    // buffer.
    return z.avail_in == 0;
  }
}

bool compressStream(z_stream& z, BufferedFile& src, BufferedFile& dest, uint32_t& crc,
                    uint32_t& length) {
  unsigned char inBuf[kBlockSize];
  unsigned char outBuf[kBlockSize];
  z.next_out = outBuf;
  z.avail_out = kBlockSize;
  for (;;) {
    ssize_t n = bufferedRead(src, inBuf, kBlockSize);
    if (n < 0) return false;
    crc = uint32_t(crc32(crc, inBuf, uInt(n)));
    // Wraps as the trailer requires: 5 GiB of input is recorded as 1 GiB.
    length += uint32_t(n);
    z.next_in = inBuf;
    z.avail_in = uInt(n);
    // A short read marks the end. 1000 bytes arrive as 512 and 488; 1024 arrive as 512, 512 and 0,
    // and the empty piece finishes the stream.
    int flush = size_t(n) < kBlockSize ? Z_FINISH : Z_NO_FLUSH;
    if (!deflatePiece(z, outBuf, dest, flush)) return false;
    if (flush == Z_FINISH) break;
  }
  // deflatePiece writes only full blocks, so up to 511 bytes remain here.
  size_t rest = kBlockSize - z.avail_out;
  return bufferedWrite(dest, outBuf, rest);
}

}  // namespace

bool packGzip(int in, int out) {
  BufferedFile src, dest;
  src.fd = in;
  dest.fd = out;
  if (!bufferedWrite(dest, kGzipHeader, sizeof kGzipHeader)) return false;
  z_stream z = {};
  if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, kDeflateWindowBits, kDeflateMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  uint32_t crc = uint32_t(crc32(0, nullptr, 0));
  uint32_t length = 0;
  bool ok = compressStream(z, src, dest, crc, length);
  // Runs before the result is tested, so zlib's memory is freed on failure too.
  deflateEnd(&z);
  if (!ok) return false;
  unsigned char trailer[8];
  putLe32(trailer, crc);
  putLe32(trailer + 4, length);
  // Without the flush the last part of the archive, trailer included, would stay in memory.
  return bufferedWrite(dest, trailer, sizeof trailer) && bufferedFlush(dest);
}

}  // namespace rp
