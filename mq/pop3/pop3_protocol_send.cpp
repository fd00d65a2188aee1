// Streaming a composed mail file as a multi-line POP3 reply.
#include <cstring>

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
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  char block[kPop3SendBlock];
  char stuffed[2 * kPop3SendBlock];
  bool atLineStart = true;
  char last[2] = {0, 0};   // the final two bytes sent from the file
  size_t left = size;
  while (left > 0) {
    size_t want = left < sizeof block ? left : sizeof block;
    size_t got = std::fread(block, 1, want, file);
    if (got == 0) return false;
    size_t n = stuffBlock(block, got, stuffed, &atLineStart);
    if (!channel.sendBytes(stuffed, n)) return false;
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
  return channel.sendText(endsLine ? ".\r\n" : "\r\n.\r\n");
}
