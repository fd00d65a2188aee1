// SocketChannel: line-oriented reading and writing on one accepted connection, with a
// receive time-out per wait. Reads are buffered, which changes nothing a peer can see.
#pragma once
#include <chrono>
#include <cstddef>
#include "mq/pop3/pop3_limits.h"

struct SocketChannel {
  int socket = -1;
  int timeoutSeconds = kDefaultReceiveTimeout;
  // When set, no wait goes past it: whatever the time-out, reading ends then.
  std::chrono::steady_clock::time_point deadline{};
  char line[kLineBufferSize] = {};   // the last line (NUL-terminated) or raw block

  // Reads one line into `line`; an LF ends it, the stored text ends at the first CR.
  // False on time-out, closed peer, receive failure, or a line of kMaxLineBytes or
  // more before its LF (the rest of it is read and thrown away first).
  bool receiveLine();
  // Waits up to the time-out, then receives at most kMaxLineBytes bytes into `line`.
  // Returns the count, 0 on time-out, close or failure.
  int receiveBlock();
  bool sendBytes(const void* data, size_t length);
  bool sendText(const char* text);
  bool sendLine(const char* text);     // text, then CR LF
  // Ends both directions; a thread waiting in a receive wakes up and sees the close.
  // The descriptor itself stays open until close().
  void shutdownBoth();
  void close();

 private:
  // Buffered bytes not yet handed out.
  char in_[kLineBufferSize];
  size_t inStart_ = 0;
  size_t inEnd_ = 0;
  // 1 byte, 0 on time-out/close/failure.
  bool nextByte(char* out);
  bool fill();
};
