/*
 * Turns bytes into base64 text, in memory or from one open file to another. Both entry points cut
 * the input into groups of three bytes and pass them to the same Encoder, which handles line
 * breaks and the count; only the sink that takes the characters differs.
 */
#include "common/base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes one group of 1..3 bytes into out[4].
void encodeGroup(const unsigned char* in, size_t n, char* out) {
  // Missing bytes count as zero bits and are not read. The single byte 'M' (0x4D) gives the
  // indexes 19 and 16, so the output is "TQ==".
  unsigned v = unsigned(in[0]) << 16 | (n > 1 ? unsigned(in[1]) << 8 : 0) | (n > 2 ? in[2] : 0);
  out[0] = kAlphabet[(v >> 18) & 63];
  out[1] = kAlphabet[(v >> 12) & 63];
  out[2] = n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
  out[3] = n > 2 ? kAlphabet[v & 63] : '=';
}

// Streams groups through a sink, inserting CR LF after every lineLength/4 groups.
template <typename Sink>
struct Encoder {
  // 0 means no line breaks, which a lineLength below 4 also gives; 76 gives 19 groups.
  size_t groupsPerLine;
  size_t groupsOnLine = 0;
  size_t written = 0;
  Sink& sink;
  bool group(const unsigned char* in, size_t n) {
    char out[4];
    encodeGroup(in, n, out);
    if (!sink(out, 4)) return false;
    written += 4;
    if (groupsPerLine && ++groupsOnLine == groupsPerLine) {
      if (!sink("\r\n", 2)) return false;
      written += 2;
      groupsOnLine = 0;
    }
    return true;
  }
};
}  // namespace

size_t base64Encode(const void* data, size_t length, size_t lineLength, std::string* out) {
  auto sink = [out](const char* s, size_t n) { out->append(s, n); return true; };
  Encoder<decltype(sink)> enc{lineLength / 4, 0, 0, sink};
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < length; i += 3) {
    size_t n = length - i < 3 ? length - i : 3;
    enc.group(p + i, n);
  }
  return enc.written;
}

size_t base64EncodeFile(FILE* in, size_t length, size_t lineLength, FILE* out) {
  auto sink = [out](const char* s, size_t n) { return std::fwrite(s, 1, n, out) == n; };
  Encoder<decltype(sink)> enc{lineLength / 4, 0, 0, sink};
  // Read in multiples of three so that groups never straddle buffers.
  unsigned char buf[3 * 1024];
  size_t left = length;
  while (left > 0) {
    size_t want = left < sizeof buf ? left : sizeof buf;
    size_t got = std::fread(buf, 1, want, in);
    if (got == 0) break;
    left -= got;
    for (size_t i = 0; i < got; i += 3) {
      size_t n = got - i < 3 ? got - i : 3;
      if (!enc.group(buf + i, n)) return size_t(-1);
    }
    // A short read means the end of the input or a read error. Its last group may already carry
    // '=' padding, which must not be followed by more groups. The count so far is returned, not
    // -1.
    if (got < want) break;
  }
  return enc.written;
}
