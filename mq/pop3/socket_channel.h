// SocketChannel: line-oriented reading and writing on one accepted connection, with a
// receive time-out per wait. Reads are buffered, which changes nothing a peer can see.
#pragma once
#include <sys/types.h>
#include <chrono>
#include <cstddef>
#include <memory>
#include "mq/pop3/pop3_limits.h"

// What carries a channel's bytes once it is secured (TLS); without one the socket does.
class ChannelTransport {
 public:
  virtual ~ChannelTransport() = default;
  // As recv and send: a count, 0 when the peer closed, < 0 on failure.
  virtual ssize_t receive(void* buffer, size_t size) = 0;
  virtual ssize_t send(const void* data, size_t size) = 0;
  // Bytes already received and decoded, so that no wait on the socket is needed.
  virtual bool pending() const = 0;
};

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
  // From now on every byte goes through transport (after a TLS handshake). Bytes read
  // ahead in the clear are thrown away: nothing sent before the handshake may count
  // as sent after it.
  void secure(std::unique_ptr<ChannelTransport> transport);
  bool isSecure() const { return transport_ != nullptr; }

 private:
  // Buffered bytes not yet handed out.
  char in_[kLineBufferSize];
  size_t inStart_ = 0;
  size_t inEnd_ = 0;
  std::unique_ptr<ChannelTransport> transport_;
  bool waitForData();
  ssize_t receiveRaw(void* buffer, size_t size);
  // 1 byte, 0 on time-out/close/failure.
  bool nextByte(char* out);
  bool fill();
};
