// Streaming a composed mail file as a multi-line POP3 reply.
#include <cstring>
#include <memory>
#include <new>

#include "mq/pop3/pop3_protocol.h"
#include "mq/pop3/pop3_protocol_limits.h"

size_t pop3SendSize(FILE* file, long topLines) {
  size_t total = openFileSize(file);
  if (topLines < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fseek(file, 0, SEEK_SET);
    return total;
  }
  // The header ends at the first CR LF CR LF; then count topLines more LF bytes.
  static const char kHeaderEnd[] = "\r\n\r\n";
  size_t matched = 0, position = 0;
  bool inBody = false;
  long lines = 0;
  int c;
  while (!(inBody && lines >= topLines) && (c = std::fgetc(file)) != EOF) {
    ++position;
    if (!inBody) {
      matched = (c == kHeaderEnd[matched]) ? matched + 1 : (c == '\r' ? 1 : 0);
      inBody = matched == 4;
    } else if (c == '\n') {
      ++lines;
    }
  }
  std::fseek(file, 0, SEEK_SET);
  return (inBody && lines >= topLines) ? position : total;
}

namespace {

// Copies one block into out with every line-initial "." doubled; atLineStart carries
// over from block to block. out must hold twice the block.
size_t stuffBlock(const char* in, size_t n, char* out, bool* atLineStart) {
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    if (*atLineStart && in[i] == '.') out[k++] = '.';
    out[k++] = in[i];
    *atLineStart = in[i] == '\n';
  }
  return k;
}

}  // namespace

bool sendMailFile(SocketChannel& channel, FILE* file, size_t size) {
  static_assert(kPop3SendBlock >= 2 * kPop3ReadBlock + 5, "a stuffed block and the end fit");
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  // Few large writes instead of one per block read; the bytes sent stay the same.
  std::unique_ptr<char[]> out(new (std::nothrow) char[kPop3SendBlock]);
  if (!out) return false;
  char block[kPop3ReadBlock];
  size_t used = 0;
  bool atLineStart = true;
  char last[2] = {0, 0};   // the final two bytes sent from the file
  size_t left = size;
  while (left > 0) {
    size_t want = left < sizeof block ? left : sizeof block;
    size_t got = std::fread(block, 1, want, file);
    if (got == 0) return false;
    if (kPop3SendBlock - used < 2 * got) {
      if (!channel.sendBytes(out.get(), used)) return false;
      used = 0;
    }
    used += stuffBlock(block, got, out.get() + used, &atLineStart);
    if (got >= 2) {
      last[0] = block[got - 2];
      last[1] = block[got - 1];
    } else {
      last[0] = last[1];
      last[1] = block[0];
    }
    left -= got;
  }
  // A message that already ends its last line gets only the dot line, so that the
  // client receives it byte for byte.
  bool endsLine = last[0] == '\r' && last[1] == '\n';
  const char* end = endsLine ? ".\r\n" : "\r\n.\r\n";
  size_t endLength = std::strlen(end);
  if (kPop3SendBlock - used < endLength) {
    if (!channel.sendBytes(out.get(), used)) return false;
    used = 0;
  }
  std::memcpy(out.get() + used, end, endLength);
  return channel.sendBytes(out.get(), used + endLength);
}
