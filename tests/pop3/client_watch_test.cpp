/*
 * Checks how a watch on a client's socket tells a client that has left from one that is merely
 * quiet. A socket pair plays both sides, the watch holds one end, and the check it hands out is
 * polled for up to a second because it does not look at the socket on each call.
 */
#include "mq/pop3/client_watch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Asks until the watch says gone or a second has passed (it looks every kClientLookMs).
bool goneWithinASecond(ClientWatch& watch) {
  StopCheck check = watch.stopCheck();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Unread bytes are no sign of leaving, while a shutdown on our own end counts as gone although the
// peer is still open. Rows expecting false take the full second.
TEST(ClientWatch, TellsAClientThatLeftFromOneThatWaits) {
  enum class Peer { kWaits, kSentAhead, kClosed, kShutDownHere };
  struct Case {
    Peer peer;
    bool gone;
  };
  for (const Case& c : {Case{Peer::kWaits, false}, Case{Peer::kSentAhead, false},
                        Case{Peer::kClosed, true}, Case{Peer::kShutDownHere, true}}) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ClientWatch watch;
    watch.socket = fds[0];
    if (c.peer == Peer::kSentAhead) {
      ASSERT_EQ(write(fds[1], "STAT\r\n", 6), 6);
    }
    if (c.peer == Peer::kClosed) close(fds[1]);
    if (c.peer == Peer::kShutDownHere) shutdown(fds[0], SHUT_RDWR);   // disconnect all
    EXPECT_EQ(goneWithinASecond(watch), c.gone) << int(c.peer);
    if (c.gone) {
      EXPECT_TRUE(watch.stopCheck()());   // and stays gone
    }
    close(fds[0]);
    // Already closed in the kClosed case; a second close could hit a descriptor reused meanwhile.
    if (c.peer != Peer::kClosed) close(fds[1]);
  }
}

TEST(ClientWatch, WithoutASocketNeverSaysGone) {
  ClientWatch none;
  EXPECT_FALSE(ClientWatch::clientGone(&none));
  EXPECT_FALSE(StopCheck{}());   // nor does an empty check
}

}  // namespace
