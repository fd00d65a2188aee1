// The POP3 listener with real sockets on loopback. Clients that must count as remote
// bind their socket to 127.0.0.2 before connecting.
#include "mq/pop3/pop3_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "mq/core/app.h"
#include "mq/pop3/access_filter.h"
#include "mq/pop3/pop3_protocol.h"

namespace {

using namespace std::chrono_literals;

// Binding to source sets the peer address the server sees; the local port stays 0, so the kernel
// picks one. Returns a connected descriptor that the caller must close, or -1 with the socket
// already closed.
int connectFrom(const char* source, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source, &local.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Everything the server sends until it closes (or 5 s pass: "TIMEOUT" is appended).
std::string readUntilClosed(int fd, int waitMs = 5000) {
  std::string got;
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    // The wait starts again for each chunk, so waitMs bounds a silence and not the whole read. A
    // poll error ends up in the same branch as a timeout.
    if (poll(&pfd, 1, waitMs) <= 0) return got + "TIMEOUT";
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // An orderly close (0) and a read error such as a reset (-1) both count as closed; the text
    // received so far is returned.
    if (n <= 0) return got;
    got.append(buffer, size_t(n));
  }
}

// What every admitted client is sent first.
std::string greeting() { return std::string("+OK Welcome to ") + App::versionText() + "\r\n"; }

// Looks up to 100 times, 50 ms apart, so about 5 s in all. Polling is needed because connect
// returns once the kernel has finished the handshake, which can be before the server has accepted
// and counted the client.
bool waitForCount(int expected) {
  for (int i = 0; i < 100; ++i) {
    if (Pop3Server::connectionCount() == expected) return true;
    std::this_thread::sleep_for(50ms);
  }
  return Pop3Server::connectionCount() == expected;
}

// Gives each test a listener on a port the system chooses: start(0) binds it and port() tells
// which one it is. Server, filter and App settings are static and outlive a test, so TearDown puts
// them back.
class Pop3ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Pop3Server::start(0));
    port = Pop3Server::port();
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    // The client ends are closed first, then the server is stopped and its sessions are waited
    // for; the shared settings are reset only after that, when no session should still be using
    // them.
    for (int fd : clients) close(fd);
    Pop3Server::stop();
    EXPECT_TRUE(Pop3Server::waitForSessions());
    AccessFilter::clearRules();
    AccessFilter::setDefaultPolicy(false);
    App::setAcceptRemote(false);
    Pop3Server::setReceiveTimeout(0);
  }
  int client(const char* source = "127.0.0.1") {
    int fd = connectFrom(source, port);
    EXPECT_GE(fd, 0);
    // TearDown closes what is recorded here, so a failed connect (-1) is left out and a test must
    // not close these descriptors itself.
    if (fd >= 0) clients.push_back(fd);
    return fd;
  }
  void rules(const std::string& text) { AccessFilter::setRulesFromText(text.data(), text.size()); }

  int port = 0;
  std::vector<int> clients;
};

TEST_F(Pop3ServerTest, LocalClientIsAdmittedEvenWhenTheFilterDeniesAll) {
  rules("deny-*\r\n");
  client();
  EXPECT_TRUE(waitForCount(1));
}

// The filter accepts everyone, so only the setting for remote clients, which is off here, can
// refuse. An empty result means that neither a greeting nor an error line was sent and that the
// close came before the timeout.
TEST_F(Pop3ServerTest, RemoteClientIsClosedSilentlyWithoutUseWan) {
  rules("accept-*\r\n");
  int fd = client("127.0.0.2");
  EXPECT_EQ(readUntilClosed(fd), "");
  EXPECT_EQ(Pop3Server::connectionCount(), 0);
}

struct RemoteCase {
  const char* rules;
  bool defaultAccept;
  bool admitted;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages.
void PrintTo(const RemoteCase& c, std::ostream* os) {
  *os << '"' << c.rules << "\" default " << c.defaultAccept;
}

class Pop3RemoteAdmission : public Pop3ServerTest,
                            public testing::WithParamInterface<RemoteCase> {};

TEST_P(Pop3RemoteAdmission, FilterDecidesWithUseWan) {
  App::setAcceptRemote(true);
  rules(GetParam().rules);
  AccessFilter::setDefaultPolicy(GetParam().defaultAccept);
  int fd = client("127.0.0.2");
  if (GetParam().admitted) {
    EXPECT_TRUE(waitForCount(1));
    // After the greeting the server stays quiet, so the 300 ms run out and "TIMEOUT" is appended;
    // a closed connection would give the greeting alone.
    EXPECT_EQ(readUntilClosed(fd, 300), greeting() + "TIMEOUT");   // greeted, held open
  } else {
    EXPECT_EQ(readUntilClosed(fd), "");
    EXPECT_EQ(Pop3Server::connectionCount(), 0);
  }
}

// The accept rows have a default of false, so only the rule can let the client in. The rows with
// empty rules show the default deciding alone.
INSTANTIATE_TEST_SUITE_P(Table, Pop3RemoteAdmission,
                         testing::Values(RemoteCase{"accept-127.0.0.2\r\n", false, true},
                                         RemoteCase{"accept-127.0.0.0/8\r\n", false, true},
                                         RemoteCase{"deny-127.0.0.2\r\n", false, false},
                                         RemoteCase{"", true, true},
                                         RemoteCase{"", false, false}));

TEST_F(Pop3ServerTest, EleventhClientIsToldAndClosed) {
  for (int i = 0; i < 10; ++i) client();
  // All ten must be counted before the next connect, so that the refusal below can only come from
  // the limit.
  ASSERT_TRUE(waitForCount(10));
  int eleventh = client();
  EXPECT_EQ(readUntilClosed(eleventh), "-ERR connection too much\r\n");
  EXPECT_EQ(Pop3Server::connectionCount(), 10);
}

TEST_F(Pop3ServerTest, SilentClientTimesOut) {
  // SetUp has already started the server without a timeout, so it is stopped, given 1 s and
  // started again. The port may differ after that and has to be read anew before client() is
  // called.
  Pop3Server::stop();
  Pop3Server::setReceiveTimeout(1);
  ASSERT_TRUE(Pop3Server::start(0));
  port = Pop3Server::port();
  int fd = client();
  ASSERT_TRUE(waitForCount(1));
  // The helper waits up to 5 s, longer than the server's 1 s, so a result without "TIMEOUT" shows
  // that the server closed first.
  EXPECT_EQ(readUntilClosed(fd), greeting());
  EXPECT_TRUE(waitForCount(0));
}

TEST_F(Pop3ServerTest, HugeLineWithoutLfEndsTheConnection) {
  int fd = client();
  ASSERT_TRUE(waitForCount(1));
  std::string line(100000, 'x');
  // Sending runs in its own thread because 100000 bytes can block once the server stops reading.
  // The send may fail midway, so its result is ignored, and MSG_NOSIGNAL keeps a broken connection
  // from killing the process with SIGPIPE. The thread refers to line and must be joined before
  // line is destroyed.
  std::thread writer([fd, &line] { (void)!send(fd, line.data(), line.size(), MSG_NOSIGNAL); });
  EXPECT_EQ(readUntilClosed(fd), greeting());
  writer.join();
  EXPECT_TRUE(waitForCount(0));
}

TEST_F(Pop3ServerTest, LinesAndGarbageAreAnsweredAndTheSessionStays) {
  int fd = client();
  ASSERT_TRUE(waitForCount(1));
  std::string garbage = "USER x\r\n";
  // As 7 is odd, the values run through all 256 bytes. LF is among them, first at i = 38 (38 * 7 =
  // 266, which is 10 modulo 256), so the server sees several garbage lines and not one.
  for (int i = 0; i < 2000; ++i) garbage.push_back(char(i * 7));
  garbage += "\r\n";
  ASSERT_EQ(send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL), ssize_t(garbage.size()));
  std::string got = readUntilClosed(fd, 300);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // number of later error replies is left open.
  EXPECT_EQ(got.rfind(greeting() + "-ERR invalid user\r\n-ERR invalid command\r\n", 0), 0u);
  EXPECT_EQ(got.substr(got.size() - 7), "TIMEOUT");
  EXPECT_EQ(Pop3Server::connectionCount(), 1);
  // Closes only the sending half: the server reads end of stream and must end the session although
  // the client's descriptor is still open.
  shutdown(fd, SHUT_WR);
  EXPECT_TRUE(waitForCount(0));
}

TEST_F(Pop3ServerTest, DisconnectAllClosesEverySession) {
  int fds[3] = {client(), client(), client()};
  ASSERT_TRUE(waitForCount(3));
  Pop3Server::disconnectAll();
  // Checked without waiting, so the count must already be 0 when disconnectAll returns.
  EXPECT_EQ(Pop3Server::connectionCount(), 0);
  for (int fd : fds) EXPECT_EQ(readUntilClosed(fd), greeting());
}

TEST_F(Pop3ServerTest, TakenPortLeavesTheServerAbsent) {
  int taken = port;
  Pop3Server::stop();
  int blocker = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(taken));
  // The zeroed address means all interfaces. This bind succeeds only if stop() has already
  // released the listening port.
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(blocker, 1), 0);
  EXPECT_FALSE(Pop3Server::start(taken));
  EXPECT_FALSE(Pop3Server::running());
  EXPECT_EQ(Pop3Server::port(), 0);
  close(blocker);
  // 70000 is above 65535, the highest TCP port, and must be refused rather than cut down to 16
  // bits.
  EXPECT_FALSE(Pop3Server::start(70000));
}

TEST_F(Pop3ServerTest, RestartMovesToTheNewPortAndDropsSessions) {
  int fd = client();
  ASSERT_TRUE(waitForCount(1));
  ASSERT_TRUE(Pop3Server::restart(0));
  EXPECT_NE(Pop3Server::port(), 0);
  EXPECT_EQ(readUntilClosed(fd), greeting());
  // client() connects to this member, so it must follow the restart.
  port = Pop3Server::port();
  client();
  EXPECT_TRUE(waitForCount(1));
}

// An agent whose work runs out of memory in a chosen step for the user "oom-<step>".
class OutOfMemoryAgent : public MailboxAgent {
 public:
  // Static because the server gets its agents through the factory and the test never holds one;
  // atomic because sessions may count while the test thread reads.
  static inline std::atomic<int> notes{0}, ends{0};
  bool setup(const char* user, const char* /*password*/) override {
    // Stored before the step runs, since step() compares against it, here and in the later calls.
    user_ = user;
    return step("setup");
  }
  bool login() override { return step("login"); }
  bool ensureList() override { return step("list"); }
  bool retrieve(int) override { return false; }
  bool commitDeletions() override { return true; }
  bool logout() override { return true; }
  void endSession() override { ++ends; }
  void logCommand(const char*) override {}
  void noteOutOfMemory() noexcept override { ++notes; }
  int messageCount() const override { return 0; }
  bool hasEntries() const override { return false; }
  uint32_t flags(int) const override { return 0; }
  void setFlags(int, uint32_t) override {}
  FileID mailFile(int) const override { return kNoFile; }
  void uniqueId(int, uint32_t id[2]) const override { id[0] = id[1] = 0; }

 private:
  bool step(const std::string& name) {
    if (user_ == "oom-" + name + "@example.test") throw std::bad_alloc();
    return true;
  }
  std::string user_;
};

MailboxAgent* makeOutOfMemoryAgent() { return new OutOfMemoryAgent; }

// What the server answers to lines sent one by one, the reply of each ending in CR LF.
std::string dialogue(int fd, const std::vector<std::string>& lines) {
  std::string got;
  // Reads single bytes so that nothing after the LF is taken; a later readUntilClosed still sees
  // it. Also returns, with what came so far, on close, error or 5 s of silence.
  auto readLine = [&] {
    char c = 0;
    pollfd pfd{fd, POLLIN, 0};
    while (poll(&pfd, 1, 5000) == 1 && read(fd, &c, 1) == 1) {
      got += c;
      if (c == '\n') return;
    }
  };
  // The greeting comes unasked, so it is read before the first line is sent.
  readLine();
  for (const std::string& line : lines) {
    std::string bytes = line + "\r\n";
    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size())) break;
    readLine();
  }
  return got;
}

TEST_F(Pop3ServerTest, OutOfMemoryEndsOnlyThatSession) {
  setMailboxAgentFactory(makeOutOfMemoryAgent);
  OutOfMemoryAgent::notes = 0;
  OutOfMemoryAgent::ends = 0;
  int other = client();
  ASSERT_TRUE(waitForCount(1));
  const std::string oom = "-ERR out of memory, session ended\r\n";
  struct Case {
    const char* user;
    std::string replies;
  } cases[] = {
      {"oom-setup@example.test", "+OK `oom-setup@example.test' ok.\r\n" + oom},
      {"oom-login@example.test", "+OK `oom-login@example.test' ok.\r\n" + oom},
      {"oom-list@example.test", "+OK `oom-list@example.test' ok.\r\n+OK login success\r\n" + oom},
  };
  int count = 0;
  for (const Case& c : cases) {
    int fd = client();
    // The same three lines serve each case. When the session ends at PASS, the STAT after it fails
    // to send or gets no reply, and adds nothing to the result.
    std::vector<std::string> lines = {std::string("USER ") + c.user, "PASS x", "STAT"};
    std::string got = dialogue(fd, lines);
    EXPECT_EQ(got, greeting() + c.replies) << c.user;
    EXPECT_EQ(readUntilClosed(fd), "") << c.user;   // closed after the reply
    ++count;
    // Read as soon as the close is seen, so a session must have noted the failure and ended its
    // agent before it closes the socket.
    EXPECT_EQ(OutOfMemoryAgent::notes, count);
    EXPECT_EQ(OutOfMemoryAgent::ends, count);
  }
  // The session that was there all along is still served.
  EXPECT_TRUE(waitForCount(1));
  // This client's greeting has been waiting unread since it connected, so it comes first in the
  // result.
  EXPECT_EQ(dialogue(other, {"USER ok@example.test", "PASS x", "STAT", "QUIT"}),
            greeting() + "+OK `ok@example.test' ok.\r\n+OK login success\r\n+OK 0 0\r\n" +
                "+OK Good bye!!\r\n");
  // TearDown does not reset the factory, so the test does.
  setMailboxAgentFactory(nullptr);
}

// Needs no listener, hence no fixture, and clears the rules itself. The input has bare LFs and
// blanks around the second rule; the listing must come back trimmed and with CR LF.
TEST(Pop3FilterText, RulesAreListedWithCrLf) {
  std::string text = "deny-10.0.0.0/8\n accept-* \n";
  AccessFilter::setRulesFromText(text.data(), text.size());
  EXPECT_EQ(Pop3Server::filterRulesText(), "deny-10.0.0.0/8\r\naccept-*\r\n");
  AccessFilter::clearRules();
  EXPECT_EQ(Pop3Server::filterRulesText(), "");
}

}  // namespace
