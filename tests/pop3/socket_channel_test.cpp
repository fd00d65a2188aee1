/*
 * Exercises SocketChannel's line and block reads, its senders, its timeout and its shutdown over a
 * Unix socket pair. The fixture gives one end to the channel, with a timeout of 1 s, and keeps the
 * other as peer. Tests that call feed write from a second thread and must call joinWriter before
 * they end, because destroying a joinable std::thread terminates the process. Received data is
 * read from channel.line, which later reads use again.
 */
#include "mq/pop3/socket_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

// A channel on one end of a socket pair; the test writes into the other end.
class SocketChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    channel.socket = fds[0];
    channel.timeoutSeconds = 1;
    peer = fds[1];
  }
  void TearDown() override {
    channel.close();
    if (peer >= 0) close(peer);
  }
  // Writes from a thread, so that more than the socket buffer can be sent.
  void feed(const std::string& bytes, bool closeAfter = false) {
    // The text is captured by value because callers pass temporaries that are gone while the
    // thread still writes.
    writer = std::thread([this, bytes, closeAfter] {
      size_t done = 0;
      while (done < bytes.size()) {
        ssize_t n = write(peer, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
      }
      if (closeAfter) shutdown(peer, SHUT_WR);
    });
  }
  void joinWriter() {
    if (writer.joinable()) writer.join();
  }
  std::string readPeer() {
    char buffer[256];
    ssize_t n = read(peer, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
  }

  SocketChannel channel;
  int peer = -1;
  std::thread writer;
};

TEST_F(SocketChannelTest, LinesEndAtLfAndStoredTextAtFirstCr) {
  // The third line is "ab\rcd" up to its LF, but only "ab" is kept; "cd" is dropped and does not
  // turn up in the next read, which gives the empty line.
  feed("USER a@b\r\nplain\nab\rcd\r\n\n");
  ASSERT_TRUE(channel.receiveLine());
  EXPECT_STREQ(channel.line, "USER a@b");
  ASSERT_TRUE(channel.receiveLine());
  EXPECT_STREQ(channel.line, "plain");
  ASSERT_TRUE(channel.receiveLine());
  EXPECT_STREQ(channel.line, "ab");
  ASSERT_TRUE(channel.receiveLine());
  EXPECT_STREQ(channel.line, "");
  joinWriter();
}

TEST_F(SocketChannelTest, LineOf4095BytesIsRefusedAndSkipped) {
  // The limit counts the bytes before the LF, CR included: 4094 fit, 4095 do not, and 4094 plus a
  // CR make 4095 and fail too.
  feed(std::string(4094, 'a') + "\n" + std::string(4095, 'b') + "\n" +
       std::string(4094, 'c') + "\r\n" + "next\n");
  ASSERT_TRUE(channel.receiveLine());
  EXPECT_EQ(std::string(channel.line).size(), 4094u);
  EXPECT_FALSE(channel.receiveLine());    // 4095 bytes before the LF
  EXPECT_FALSE(channel.receiveLine());    // 4094 bytes and a CR
  ASSERT_TRUE(channel.receiveLine());     // the stream stays in step
  EXPECT_STREQ(channel.line, "next");
  joinWriter();
}

TEST_F(SocketChannelTest, HugeLineWithoutLfEndsTheRead) {
  feed(std::string(100000, 'x'));
  EXPECT_FALSE(channel.receiveLine());
  joinWriter();
}

TEST_F(SocketChannelTest, BinaryGarbageIsBoundedText) {
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage.push_back(char((i * 37 + 11) % 256));
  // With every LF removed, the one added below is the only line end. At most 3000 bytes remain,
  // under the line limit, so the line is accepted despite its NUL and CR bytes.
  garbage.erase(std::remove(garbage.begin(), garbage.end(), '\n'), garbage.end());
  feed(garbage + "\n", true);
  ASSERT_TRUE(channel.receiveLine());
  EXPECT_LT(std::string(channel.line).size(), kLineBufferSize);
  EXPECT_FALSE(channel.receiveLine());    // then the peer is gone
  joinWriter();
}

TEST_F(SocketChannelTest, SilentPeerTimesOut) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(channel.receiveLine());
  // 900 ms instead of the full second leaves room for timer inaccuracy.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(channel.receiveBlock(), 0);
}

TEST_F(SocketChannelTest, ClosedPeerEndsPartialLine) {
  feed("no line end", true);
  EXPECT_FALSE(channel.receiveLine());
  joinWriter();
}

TEST_F(SocketChannelTest, BlockTakesBufferedBytesFirst) {
  // receiveLine may take more from the socket than the first line; receiveBlock must hand out that
  // rest. Closing after the write lets the loop below end on end of stream.
  feed("line\nrest of it", true);
  ASSERT_TRUE(channel.receiveLine());
  joinWriter();
  std::string got;
  while (int n = channel.receiveBlock()) got.append(channel.line, size_t(n));
  EXPECT_EQ(got, "rest of it");
}

TEST_F(SocketChannelTest, SendersAddCrLfToLines) {
  EXPECT_TRUE(channel.sendLine("+OK"));
  EXPECT_TRUE(channel.sendText("a"));
  EXPECT_TRUE(channel.sendBytes("b\0c", 3));
  // The explicit length 9 (5 for "+OK" with CR LF, then 4) keeps the NUL in the comparison.
  EXPECT_EQ(readPeer(), std::string("+OK\r\nab\0c", 9));
  close(peer);
  peer = -1;
  // The first send after the close may still succeed; a later one cannot.
  bool sent = true;
  // The failure must come back as false; a SIGPIPE would kill the test process.
  for (int i = 0; i < 100 && sent; ++i) sent = channel.sendLine("gone");
  EXPECT_FALSE(sent);
}

TEST_F(SocketChannelTest, ShutdownWakesAWaitingReader) {
  // With the fixture's 1 s the reader could return by timeout and hide a shutdown that wakes
  // nobody.
  channel.timeoutSeconds = 30;
  std::thread reader([this] { EXPECT_FALSE(channel.receiveLine()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  channel.shutdownBoth();
  reader.join();
}

}  // namespace
