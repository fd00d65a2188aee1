#include "mq/pop3/socket_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is readable; false on time-out, past the channel's deadline
// (when it has one) or on failure. Signals (EINTR) do not shorten the wait.
bool waitReadable(int fd, int timeoutSeconds, Clock::time_point channelDeadline) {
  auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  if (channelDeadline != Clock::time_point{} && channelDeadline < deadline)
    deadline = channelDeadline;
  for (;;) {
    // Rounded up: a wait that ends early would end before the deadline has passed.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    int r = poll(&pfd, 1, int(left.count()));
    if (r > 0) return true;   // readable, closed or in error: recv tells which
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

ssize_t receiveSome(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = recv(fd, buffer, size, 0);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

bool SocketChannel::waitForData() {
  if (socket < 0) return false;
  return (transport_ && transport_->pending()) || waitReadable(socket, timeoutSeconds, deadline);
}

ssize_t SocketChannel::receiveRaw(void* buffer, size_t size) {
  return transport_ ? transport_->receive(buffer, size) : receiveSome(socket, buffer, size);
}

void SocketChannel::secure(std::unique_ptr<ChannelTransport> transport) {
  transport_ = std::move(transport);
  inStart_ = inEnd_ = 0;
}

bool SocketChannel::fill() {
  if (!waitForData()) return false;
  ssize_t n = receiveRaw(in_, sizeof in_);
  if (n <= 0) return false;
  inStart_ = 0;
  inEnd_ = size_t(n);
  return true;
}

bool SocketChannel::nextByte(char* out) {
  if (inStart_ == inEnd_ && !fill()) return false;
  *out = in_[inStart_++];
  return true;
}

bool SocketChannel::receiveLine() {
  std::memset(line, 0, sizeof line);
  size_t count = 0;       // bytes of the line before its LF, CRs included
  bool sawCr = false;
  char c;
  for (;;) {
    if (!nextByte(&c)) return false;
    if (c == '\n') break;
    if (count >= kMaxDiscardBytes) return false;
    // The stored text ends at the first CR: later bytes take their places unseen.
    if (c == '\r') sawCr = true;
    else if (!sawCr && count < kMaxLineBytes) line[count] = c;
    ++count;
  }
  if (count >= kMaxLineBytes) {
    line[0] = 0;
    return false;
  }
  return true;
}

int SocketChannel::receiveBlock() {
  size_t n = inEnd_ - inStart_;
  if (n == 0) {
    if (!waitForData()) return 0;
    ssize_t got = receiveRaw(line, kMaxLineBytes);
    if (got <= 0) return 0;
    line[got] = 0;
    return int(got);
  }
  if (n > kMaxLineBytes) n = kMaxLineBytes;
  std::memcpy(line, in_ + inStart_, n);
  line[n] = 0;
  inStart_ += n;
  return int(n);
}

bool SocketChannel::sendBytes(const void* data, size_t length) {
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t n = transport_ ? transport_->send(p, length) : send(socket, p, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= size_t(n);
  }
  return true;
}

bool SocketChannel::sendText(const char* text) { return sendBytes(text, std::strlen(text)); }

bool SocketChannel::sendLine(const char* text) {
  std::string line(text);
  line += "\r\n";
  return sendBytes(line.data(), line.size());
}

void SocketChannel::shutdownBoth() {
  if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

void SocketChannel::close() {
  transport_.reset();
  if (socket >= 0) ::close(socket);
  socket = -1;
  inStart_ = inEnd_ = 0;
}
