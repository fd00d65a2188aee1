/*
 * Opens a listening IPv4 socket and runs a thread that accepts connections and passes them to the
 * handler. The thread sleeps in poll on the socket and a pipe, and stop uses the pipe to end it.
 * An object can be started once, as state_ never returns to kCreated. The handler runs on the
 * accept thread, so it delays further accepts while it works and must not call stop, which would
 * join its own thread.
 */
#include "mq/pop3/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "mq/pop3/pop3_limits.h"

namespace {

bool passingAcceptError(int e) {
  return e == EINTR || e == ECONNABORTED || e == EMFILE || e == ENFILE || e == ENOBUFS ||
         e == ENOMEM || e == EPROTO || e == EAGAIN;
}

int openListeningSocket(int port, bool loopbackOnly, int* boundPort) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
  address.sin_port = htons(uint16_t(port));
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, kListenBacklog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  *boundPort = ntohs(address.sin_port);
  return fd;
}

}  // namespace

void Listener::start(int port, bool loopbackOnly) {
  port_ = port;
  if (state_ != kCreated || port < 0 || port > kMaxTcpPort) {
    state_ = kFailed;
    return;
  }
  socket_ = openListeningSocket(port, loopbackOnly, &boundPort_);
  if (socket_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    stop();
    state_ = kFailed;
    return;
  }
  state_ = kListening;
  thread_ = std::thread(&Listener::acceptLoop, this);
}

void Listener::stop() {
  if (thread_.joinable()) {
    char byte = 1;
    while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    // The descriptors are closed only after the join, so the loop never polls a number that the
    // system has handed out again.
    thread_.join();
  }
  for (int* fd : {&socket_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void Listener::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int r = poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the socket, so a stop wins over a waiting connection.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) {
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
      continue;
    }
    sockaddr_in peer;
    socklen_t length = sizeof peer;
    int fd = accept4(socket_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
      if (!passingAcceptError(errno)) return;
      // In a shortage such as EMFILE the connection stays pending and poll returns at once; the
      // pause keeps the loop from spinning.
      if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptRetryMs));
      }
      continue;
    }
    if (length != sizeof peer || peer.sin_family != AF_INET) {
      close(fd);
      continue;
    }
    handler_(fd, peer, context_);
  }
}
