/*
 * Turns signals into flags that ordinary code polls, as rp::stopRequested does. Nothing here
 * clears a flag once it is set.
 */
#include "platform/signals.h"

#include <cstring>

namespace platform {

volatile std::sig_atomic_t gBreakRequested = 0;
volatile std::sig_atomic_t gInterruptRequested = 0;
volatile std::sig_atomic_t gDisconnectRequested = 0;

namespace {
void onBreak(int) { gBreakRequested = 1; }
void onInterrupt(int) { gInterruptRequested = 1; }
void onDisconnect(int) { gDisconnectRequested = 1; }

// Replaces any earlier disposition of sig; an empty mask blocks no further signals during the
// handler.
void install(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);  // no SA_RESTART: blocking calls see EINTR
}
}  // namespace

void installConsoleHandlers(bool ignoreInterrupt) {
  install(SIGTERM, onBreak);
  install(SIGQUIT, onBreak);
  install(SIGHUP, onBreak);
  install(SIGUSR1, onDisconnect);
  if (ignoreInterrupt) install(SIGINT, SIG_IGN);
  else install(SIGINT, onInterrupt);
  // Writing to a pipe whose reader has gone then fails with EPIPE instead of killing the process.
  install(SIGPIPE, SIG_IGN);
}

}  // namespace platform
