#include "mq/pop3/client_watch.h"

#include <poll.h>
#include <time.h>

#include "mq/pop3/pop3_limits.h"

namespace {

// The coarse clock is cheap enough to read at every question.
int64_t nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

bool ClientWatch::clientGone(void* context) {
  ClientWatch* w = static_cast<ClientWatch*>(context);
  if (w->gone || w->socket < 0) return w->gone;
  int64_t now = nowMs();
  if (now < w->nextLookMs) return false;
  w->nextLookMs = now + kClientLookMs;
  // Data the client sent ahead (POLLIN alone) is no sign of leaving; its close is.
  pollfd pfd{w->socket, POLLRDHUP, 0};
  if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
    w->gone = true;
  return w->gone;
}
