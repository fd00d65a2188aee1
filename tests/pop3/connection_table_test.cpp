/*
 * Checks the limit on concurrent connections and the call that disconnects them all. The table is
 * shared by the whole process, so each test resets it first. Disconnecting is tested with threads
 * that behave like sessions: they block reading their socket, and once woken they take their own
 * entry out of the table.
 */
#include "mq/pop3/connection_table.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "mq/pop3/pop3_limits.h"

namespace {

TEST(ConnectionTable, HoldsTenAndRefusesTheEleventh) {
  ConnectionTable::reset();
  // These numbers are only table entries, with no open sockets behind them; 103 below is the one
  // added for i = 3.
  for (int i = 0; i < kMaxPop3Connections; ++i) EXPECT_TRUE(ConnectionTable::add(100 + i));
  EXPECT_FALSE(ConnectionTable::add(200));
  EXPECT_EQ(ConnectionTable::count(), kMaxPop3Connections);
  ConnectionTable::remove(103);
  EXPECT_EQ(ConnectionTable::count(), kMaxPop3Connections - 1);
  EXPECT_TRUE(ConnectionTable::add(0));   // descriptor 0 is a socket like any other
  EXPECT_FALSE(ConnectionTable::add(201));
  ConnectionTable::reset();
}

TEST(ConnectionTable, DisconnectAllWakesSessionsThatRemoveThemselves) {
  ConnectionTable::reset();
  int pairs[3][2];
  std::thread sessions[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pairs[i]), 0);
    ASSERT_TRUE(ConnectionTable::add(pairs[i][0]));
    sessions[i] = std::thread([fd = pairs[i][0]] {
      char byte;
      while (read(fd, &byte, 1) > 0) {
      }
      ConnectionTable::remove(fd);
    });
  }
  ConnectionTable::disconnectAll();
  // Checked before the joins: disconnectAll returns only after the sessions have removed
  // themselves.
  EXPECT_EQ(ConnectionTable::count(), 0);
  for (int i = 0; i < 3; ++i) {
    sessions[i].join();
    // Closed after the join, so the number cannot be reused while the session still reads from it.
    close(pairs[i][0]);
    close(pairs[i][1]);
  }
}

TEST(ConnectionTable, DisconnectAllDoesNotWaitForLaterClients) {
  ConnectionTable::reset();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_TRUE(ConnectionTable::add(pair[0]));
  std::thread session([fd = pair[0]] {
    char byte;
    while (read(fd, &byte, 1) > 0) {
    }
    // Added before the removal, so the table is not empty at any moment; waiting for a count of 0
    // would not end.
    ConnectionTable::add(500);   // a new client arrives before the old one leaves
    ConnectionTable::remove(fd);
  });
  auto start = std::chrono::steady_clock::now();
  ConnectionTable::disconnectAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(ConnectionTable::count(), 1);
  session.join();
  close(pair[0]);
  close(pair[1]);
  ConnectionTable::reset();
}

}  // namespace
