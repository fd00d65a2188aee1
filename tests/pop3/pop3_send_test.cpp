// Mail files through sendMailFile over a socket pair: the bytes a client receives are
// the file's with line-initial dots doubled and the end line, whatever the write sizes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "mq/pop3/pop3_protocol.h"
#include "mq/pop3/pop3_protocol_limits.h"

namespace {

// The multi-line reply the client must see for message bytes, built byte by byte.
std::string expectedReply(const std::string& message) {
  std::string out;
  bool atLineStart = true;
  for (char c : message) {
    if (atLineStart && c == '.') out += '.';
    out += c;
    atLineStart = c == '\n';
  }
  bool endsLine = out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0;
  return out + (endsLine ? ".\r\n" : "\r\n.\r\n");
}

// What a client reads while sendMailFile sends the message from a file.
std::string sentBytes(const std::string& message) {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  FILE* file = std::tmpfile();
  EXPECT_TRUE(file);
  EXPECT_EQ(std::fwrite(message.data(), 1, message.size(), file), message.size());
  std::string got;
  std::thread reader([&] {
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::recv(fds[0], buffer, sizeof buffer, 0)) > 0) got.append(buffer, size_t(n));
  });
  SocketChannel channel;
  channel.socket = fds[1];
  EXPECT_TRUE(sendMailFile(channel, file, message.size()));
  channel.shutdownBoth();
  channel.close();
  reader.join();
  ::close(fds[0]);
  std::fclose(file);
  return got;
}

TEST(Pop3SendMail, DotLinesAtEveryBlockEdgeAreStuffedOnce) {
  // Dots and line ends placed at, before and after the read and write block edges.
  const size_t edges[] = {kPop3ReadBlock, 2 * kPop3ReadBlock, kPop3SendBlock / 2,
                          kPop3SendBlock, kPop3SendBlock + 1};
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"empty", ""},
      {"one dot", "."},
      {"dot lines", ".\r\n..\r\n.x\r\nx.\r\n.\r\n"},
      {"no final line end", "a\r\n.b"},
      {"only LF", ".\n.\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sentBytes(c.message), expectedReply(c.message)) << c.name;
  for (size_t edge : edges) {
    for (int shift = -2; shift <= 1; ++shift) {
      std::string m(edge + 8, 'a');
      m[edge + shift - 2] = '\r';
      m[edge + shift - 1] = '\n';
      m[edge + shift] = '.';
      m[edge + shift + 1] = '.';
      EXPECT_EQ(sentBytes(m), expectedReply(m)) << "edge " << edge << " shift " << shift;
    }
  }
}

TEST(Pop3SendMail, TwentyMegabyteMailArrivesByteForByte) {
  std::mt19937 random(20);
  std::string m;
  m.reserve(20u << 20);
  m += "Subject: big\r\n\r\n";
  const char kAlphabet[] = "..ab\r\n";  // many dot lines, bare and doubled
  while (m.size() < (20u << 20))
    m += kAlphabet[random() % (sizeof kAlphabet - 1)];
  std::string got = sentBytes(m);
  EXPECT_EQ(got.size(), expectedReply(m).size());
  EXPECT_TRUE(got == expectedReply(m));
}

}  // namespace
