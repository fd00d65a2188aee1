// gzip framing written by hand around zlib's raw deflate stream.
#pragma once

namespace rp {

// Reads in from its current position to its end and writes to out: the ten header
// bytes, the raw deflate stream (level 9), the CRC-32 and the input length (modulo
// 2^32), both little-endian. False on any read, deflate or write error.
bool packGzip(int in, int out);

}  // namespace rp
