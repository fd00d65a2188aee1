// ClientWatch: tells the agent behind a POP3 connection when its client has gone, so
// that a page script or a page fetch need not run on for a client that no longer
// waits. A client has gone when it closed or reset the connection, or when mq shut
// the connection down (disconnect all, stop).
#pragma once
#include <cstdint>
#include "mq/core/stop_check.h"

struct ClientWatch {
  int socket = -1;
  int64_t nextLookMs = 0;   // the socket is looked at no more often than kClientLookMs
  bool gone = false;        // once gone, always gone

  // A check that asks clientGone about this watch; the watch must outlive its users.
  StopCheck stopCheck() { return StopCheck{clientGone, this}; }
  static bool clientGone(void* watch);
};
