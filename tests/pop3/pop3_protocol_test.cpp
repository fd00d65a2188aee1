// The POP3 conversation over a socket pair, with a folder-backed fake agent.
#include "mq/pop3/pop3_protocol.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/test_dir.h"
#include "tests/pop3/fake_mailbox.h"

namespace {

// The configuration takes a callback without arguments, so a test passes its choice through this
// variable. It has to be set before the server thread starts.
bool gDeleteOnQuit = false;
bool deleteOnQuit() { return gDeleteOnQuit; }

const char kMessage1[] = "From: a@example.test\r\nSubject: one\r\n\r\nfirst body\r\n";
// Three lines here begin with a dot, one of them being a dot alone, which unstuffed would look
// like the end of the reply.
const char kMessage2[] = "Subject: two\r\n\r\nline\r\n.\r\n..dots\r\n.end\r\nlast\r\n";
const char kMessage3[] = "Subject: three\r\n\r\nno final line end";

// Runs the real conversation in a thread on one end of a socket pair while the test plays the
// client on the other. The fixture owns the client descriptor and the thread closes the server end
// through the channel. Agent, configuration and alias path are members because the thread uses
// them until it is joined.
class Pop3Dialogue : public ::testing::Test {
 protected:
  // Opened once for all tests of the suite, since the fake agent copies retrieved messages into
  // scratch files.
  static void SetUpTestSuite() { ASSERT_TRUE(ScratchDir::open("P3TEST")); }
  static void TearDownTestSuite() { ScratchDir::close(); }

  void SetUp() override {
    gDeleteOnQuit = false;
    dir.write("1.eml", kMessage1);
    dir.write("2.eml", kMessage2);
    dir.write("3.eml", kMessage3);
    dir.write("alias.ini", "[generic]\r\nbob=bob@example.test\r\nslash=x/y@example.test\r\n");
  }
  void TearDown() override {
    // Closing the client first ends the server's wait for a command; joining first could last
    // until its time-out. The join is needed because destroying a thread that is still joinable
    // terminates the program.
    if (client >= 0) ::close(client);
    if (server.joinable()) server.join();
  }

  // Only the version, alias file and deletion callback are set here, so a test may fill in other
  // configuration before calling. A second call needs finish first, as assigning to a joinable
  // thread terminates the program.
  void start(bool withAgent = true) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    client = fds[0];
    channel.socket = fds[1];
    channel.timeoutSeconds = 10;
    if (withAgent) agent = std::make_unique<FakeMailbox>(dir.path);
    aliasPath = dir.file("alias.ini");
    config.versionText = "Brisomel/test";
    // The configuration holds a bare pointer into aliasPath, which must therefore not change while
    // the server runs.
    config.aliasFile = aliasPath.c_str();
    config.deleteOnQuit = deleteOnQuit;
    server = std::thread([this] {
      // Written by the server thread, so a test reads endedByQuit only after finish has joined it.
      endedByQuit = runPop3Conversation(channel, agent.get(), config);
      channel.shutdownBoth();
      channel.close();
    });
  }
  void finish() {
    if (server.joinable()) server.join();
  }

  // MSG_NOSIGNAL turns writing to a closed connection into a failed assertion instead of a SIGPIPE
  // that would kill the test program.
  void send(const std::string& line) {
    std::string bytes = line + "\r\n";
    ASSERT_EQ(::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // Bytes until the text ends with tail; what came so far on close or time-out.
  std::string readUntil(const std::string& tail) {
    std::string got;
    // The length is tested first because the subtraction would wrap around for a short text.
    // compare gives 0, and so ends the loop, when the tail matches.
    while (got.size() < tail.size() || got.compare(got.size() - tail.size(), tail.size(), tail)) {
      pollfd p{client, POLLIN, 0};
      // The five seconds apply to each byte, not to the whole reply.
      if (poll(&p, 1, 5000) <= 0) break;
      char c;
      // Taken byte by byte so that nothing after the tail is consumed; the next reply stays in the
      // socket for the next call.
      if (::recv(client, &c, 1, 0) != 1) break;
      got += c;
    }
    return got;
  }
  std::string line() {
    std::string got = readUntil("\r\n");
    // An incomplete line is put in angle brackets so that it cannot pass for an expected reply; a
    // time-out with no bytes gives "<>".
    return got.size() >= 2 ? got.substr(0, got.size() - 2) : "<" + got + ">";
  }
  std::string ask(const std::string& command) {
    send(command);
    return line();
  }
  // The reply lines of a multi-line answer up to and including the dot.
  std::string askMulti(const std::string& command) {
    send(command);
    // An empty list ends this way too, as the first line end is then that of the +OK line. A
    // one-line -ERR has no dot, so it is returned only after the time-out or when the server
    // closes.
    return readUntil("\r\n.\r\n");
  }
  bool closedByServer() {
    pollfd p{client, POLLIN, 0};
    char c;
    // recv gives 0 at the end of the stream. A reply not yet read would give 1 and make this
    // false, so replies must be read first.
    return poll(&p, 1, 5000) == 1 && ::recv(client, &c, 1, 0) == 0;
  }
  void login() {
    start();
    ASSERT_EQ(line(), "+OK Welcome to Brisomel/test");
    ASSERT_EQ(ask("USER me@example.test"), "+OK `me@example.test' ok.");
    ASSERT_EQ(ask("PASS secret"), "+OK login success");
  }
  bool exists(const char* name) { return std::filesystem::exists(dir.file(name)); }

  TestDir dir;
  int client = -1;
  SocketChannel channel;
  std::unique_ptr<FakeMailbox> agent;
  std::string aliasPath;
  Pop3Config config;
  std::thread server;
  bool endedByQuit = false;
};

TEST_F(Pop3Dialogue, GreetingUserAndQuitInLowerCase) {
  start();
  EXPECT_EQ(line(), "+OK Welcome to Brisomel/test");
  EXPECT_EQ(ask("user me@example.test"), "+OK `me@example.test' ok.");
  EXPECT_EQ(ask("quit"), "+OK Good bye!!");
  EXPECT_TRUE(closedByServer());
  finish();
  EXPECT_TRUE(endedByQuit);
}

struct Exchange {
  std::string command;
  std::string reply;
};

class Pop3Authorization : public Pop3Dialogue {
 protected:
  // All rows run over one connection, so each meets the state the earlier ones left.
  void run(const std::vector<Exchange>& table) {
    start();
    ASSERT_EQ(line(), "+OK Welcome to Brisomel/test");
    for (const Exchange& e : table) EXPECT_EQ(ask(e.command), e.reply) << e.command;
  }
};

// Refused rows do not move the session on: it waits for a user until "USER bob" succeeds, and from
// then on USER is refused and PASS is understood. Both bad passwords get the password error, not
// "invalid command", so the session still waits for one. The split literals keep the letter b from
// being read as part of the hex escape before it.
TEST_F(Pop3Authorization, UserNamesAndAliases) {
  run({
      {"PASS early", "-ERR invalid command"},
      {"NOOP", "+OK"},
      {"USER nobody", "-ERR invalid user"},             // no "@" and no alias
      {"USER a/b@example.test", "-ERR invalid user"},
      {"USER a\\b@example.test", "-ERR invalid user"},
      {"USER a b@example.test", "-ERR invalid user"},     // a blank, a control byte and
      {"USER a\x01" "b@example.test", "-ERR invalid user"},  // a byte above ASCII would all
      {"USER \xc3\xa4" "b@example.test", "-ERR invalid user"},  // go into file names
      {"USER slash", "-ERR invalid user"},              // the alias target holds "/"
      {"USER ", "-ERR invalid user"},
      {"USER " + std::string(128, 'x') + "@e", "-ERR invalid user"},
      {"STAT", "-ERR invalid command"},
      {"USER bob", "+OK `bob@example.test' ok."},
      {"USER again@example.test", "-ERR invalid command"},
      {"NOOP", "+OK"},
      {"PASS ", "-ERR Invalid password"},
      {"PASS " + std::string(64, 'p'), "-ERR Invalid password"},
      {"STAT", "-ERR invalid command"},
  });
}

TEST_F(Pop3Authorization, UserNameOfMaximumLengthIsAccepted) {
  // 115 + 13 = 128 characters are one too many; without its first letter the name has 127 and
  // passes.
  std::string name = std::string(115, 'u') + "@example.test";  // 128 characters
  std::string shorter = name.substr(1);
  run({{"USER " + name, "-ERR invalid user"}, {"USER " + shorter, "+OK `" + shorter + "' ok."}});
}

TEST_F(Pop3Dialogue, FailedSetupClosesWithoutFarewell) {
  start();
  line();
  EXPECT_EQ(ask("USER me@unknown.test"), "+OK `me@unknown.test' ok.");
  EXPECT_EQ(ask("PASS secret"), "-ERR [SYS/PERM] cannot login");
  // The account is let go before the reply: the client may try again at once.
  EXPECT_EQ(dir.read("events.log"), "setup me@unknown.test\nend\n");  // no login, no logout
  EXPECT_TRUE(closedByServer());
  finish();
  // The conversation ended because of the refusal, not by QUIT.
  EXPECT_FALSE(endedByQuit);
}

TEST_F(Pop3Dialogue, FailedLoginClosesWithoutLogout) {
  start();
  line();
  ask("USER me@example.test");
  EXPECT_EQ(ask("PASS wrong"), "-ERR [AUTH] login failed");
  // Setup had succeeded, so the account is released with "end", but a login that failed has
  // nothing to log out of.
  EXPECT_EQ(dir.read("events.log"), "setup me@example.test\nlogin\nend\n");
  EXPECT_TRUE(closedByServer());
  finish();
}

// With no agent there is no failure cause to ask for, and the reply reports a temporary failure.
TEST_F(Pop3Dialogue, WithoutAgentEveryLoginIsRefused) {
  start(false);
  line();
  ask("USER me@example.test");
  EXPECT_EQ(ask("PASS secret"), "-ERR [SYS/TEMP] cannot login");
  EXPECT_TRUE(closedByServer());
}

TEST_F(Pop3Dialogue, AccountInUseIsNamed) {
  start();
  line();
  ask("USER me@busy.test");
  EXPECT_EQ(ask("PASS secret"), "-ERR [IN-USE] cannot login");
  EXPECT_TRUE(closedByServer());
}

// Sizes in STAT and LIST are given as 1 for each message, so "3 3" means three messages with a sum
// of 3; the real size appears with RETR. Marked messages drop out of STAT and of the listed lines,
// but the "3 messages" in the first line of LIST and UIDL still counts them.
TEST_F(Pop3Dialogue, MarksCountInListStatAndUidl) {
  login();
  uint32_t id[2];
  std::string uid[4];
  // Needed before uniqueId, which indexes the list. The server thread is waiting for a command
  // meanwhile, and its own later call finds the list already made.
  agent->ensureList();
  for (int i = 0; i < 3; ++i) {
    agent->uniqueId(i, id);
    char text[64];
    std::snprintf(text, sizeof text, "%d <%08x%08x@brisomel.localhost>", i + 1, id[0], id[1]);
    uid[i + 1] = text;
  }
  EXPECT_EQ(ask("STAT"), "+OK 3 3");
  EXPECT_EQ(ask("dele 2"), "+OK");
  EXPECT_EQ(ask("DELE 2"), "+OK");   // a second mark answers +OK again
  EXPECT_EQ(askMulti("LIST"), "+OK 3 messages\r\n1 1\r\n3 1\r\n.\r\n");
  EXPECT_EQ(ask("STAT"), "+OK 2 2");
  EXPECT_EQ(askMulti("UIDL"), "+OK 3 messages\r\n" + uid[1] + "\r\n" + uid[3] + "\r\n.\r\n");
  EXPECT_EQ(ask("LIST 2"), "+OK 2 1");          // marked messages are not refused
  EXPECT_EQ(ask("UIDL 2"), "+OK " + uid[2]);
  EXPECT_EQ(ask("RSET"), "+OK");
  EXPECT_EQ(ask("STAT"), "+OK 3 3");
}

// Digits that name no message, even far too many for an integer, give "no such message", while "x"
// and "-1" do not count as numbers at all. DELE without an argument is an invalid command, but TOP
// lacking its line count asks for a number. Extra blanks before a number are skipped.
TEST_F(Pop3Dialogue, NumbersAndUnknownCommands) {
  login();
  std::vector<Exchange> table = {
      {"LIST 4", "-ERR no such message"},   {"LIST 0", "-ERR no such message"},
      {"LIST x", "-ERR message number required"},
      {"UIDL 99999999999999999999", "-ERR no such message"},
      {"DELE", "-ERR invalid command"},     {"DELE -1", "-ERR message number required"},
      {"DELE 4", "-ERR no such message"},   {"RETR 4", "-ERR no such message"},
      {"RETR 0", "-ERR no such message"},   {"TOP 1", "-ERR message number required"},
      {"LIST   1", "+OK 1 1"},              {"XTND", "-ERR invalid command"},
      {"USER me@example.test", "-ERR invalid command"},
      {"NOOP", "+OK"},
  };
  for (const Exchange& e : table) EXPECT_EQ(ask(e.command), e.reply) << e.command;
}

TEST_F(Pop3Dialogue, RetrStuffsDotsAndKeepsTheMessageExact) {
  login();
  std::string got = askMulti("RETR 2");
  // The announced size is that of the stored message, 45 octets, although three added dots make it
  // 48 on the wire. sizeof counts the closing NUL, hence the - 1.
  std::string size = std::to_string(sizeof kMessage2 - 1);
  EXPECT_EQ(got, "+OK " + size + " octets\r\n" +
                     "Subject: two\r\n\r\nline\r\n..\r\n...dots\r\n..end\r\nlast\r\n.\r\n");
  // A message without a final line end gets one before the dot.
  EXPECT_EQ(askMulti("RETR 3"), "+OK " + std::to_string(sizeof kMessage3 - 1) + " octets\r\n" +
                                    kMessage3 + "\r\n.\r\n");
  EXPECT_EQ(askMulti("RETR 2").size(), got.size());
  // Each RETR asks the agent again, the repeated one included; the agent then finds its copy
  // already there.
  EXPECT_EQ(agent->retrieveCalls, 3);
}

TEST_F(Pop3Dialogue, TopSendsTheHeaderAndCountedLines) {
  login();
  const std::string header = "Subject: two\r\n\r\n";
  EXPECT_EQ(askMulti("TOP 2 0"),
            "+OK " + std::to_string(header.size()) + " octets\r\n" + header + ".\r\n");
  // The header is 16 octets; "line" with its line end adds 6 and the lone dot 3, so 25 are
  // announced. The dot that stuffing adds is not counted.
  EXPECT_EQ(askMulti("top 2 2"), "+OK " + std::to_string(header.size() + 9) + " octets\r\n" +
                                     header + "line\r\n..\r\n.\r\n");
  // More lines than the body has: the whole message.
  EXPECT_EQ(askMulti("TOP 3 50"), "+OK " + std::to_string(sizeof kMessage3 - 1) +
                                      " octets\r\n" + kMessage3 + "\r\n.\r\n");
}

TEST_F(Pop3Dialogue, FailedDownloadLeavesTheSessionUsable) {
  // In name order "4.eml" comes fourth and "broken.eml" fifth. Both must exist before the first
  // command that makes the agent list the folder.
  dir.write("broken.eml", "x");
  dir.write("4.eml", "");
  login();
  EXPECT_EQ(ask("STAT"), "+OK 5 5");
  EXPECT_EQ(ask("RETR 5"), "-ERR download failed (the session log says why)");
  // An empty message is announced with 0 octets, yet it still gets a line end before the closing
  // dot.
  EXPECT_EQ(askMulti("RETR 4"), "+OK 0 octets\r\n\r\n.\r\n");
  EXPECT_EQ(ask("NOOP"), "+OK");
}

// Login succeeds because the list is fetched only when a command needs it. Apart from STAT, the
// commands that need it report a failed LIST, and RSET gets by without it.
TEST_F(Pop3Dialogue, UnavailableTableAnswersPerCommand) {
  dir.write("list-fails", "");
  login();
  std::vector<Exchange> table = {
      {"STAT", "-ERR [SYS/TEMP] STAT failed"}, {"LIST", "-ERR [SYS/TEMP] LIST failed"},
      {"LIST 1", "-ERR [SYS/TEMP] LIST failed"}, {"UIDL", "-ERR [SYS/TEMP] LIST failed"},
      {"UIDL 1", "-ERR [SYS/TEMP] LIST failed"}, {"DELE 1", "-ERR [SYS/TEMP] LIST failed"},
      {"RETR 1", "-ERR [SYS/TEMP] LIST failed"}, {"RSET", "+OK"},
  };
  for (const Exchange& e : table) EXPECT_EQ(ask(e.command), e.reply) << e.command;
}

// The log shows the order of work: the list is made by the first command that needs it, here DELE,
// and no "commit" appears because the callback returns false.
TEST_F(Pop3Dialogue, QuitWithoutDeleteOnQuitLeavesTheSite) {
  login();
  ask("DELE 1");
  EXPECT_EQ(ask("QUIT"), "+OK Good bye!!");
  // Read before the conversation ends: the account was let go before the farewell.
  EXPECT_EQ(dir.read("events.log"),
            "setup me@example.test\nlogin\n>> DELE 1\nlist 3\n>> QUIT\nlogout\nend\n");
  finish();
  EXPECT_TRUE(exists("1.eml"));
}

// Deletions that the site did not carry out are not answered as done (RFC 1939).
TEST_F(Pop3Dialogue, QuitWhoseDeletionsFailSaysSo) {
  gDeleteOnQuit = true;
  login();
  ask("DELE 1");
  ask("DELE 2");
  // The list was made by the first DELE, so the agent still has an entry for this file and fails
  // to remove it: one of two marked messages goes.
  std::filesystem::remove(dir.file("2.eml"));   // the site lost it: it cannot go
  EXPECT_EQ(ask("QUIT"), "-ERR some deleted messages not removed");
  EXPECT_FALSE(exists("1.eml"));
  finish();
  // Logout and release follow even when the deletions were incomplete.
  EXPECT_NE(dir.read("events.log").find("commit 1\nlogout\nend\n"), std::string::npos);
}

TEST_F(Pop3Dialogue, PasswordSentAgainIsNotLogged) {
  login();
  // After login PASS is no longer valid, but the line still passes through the command log, where
  // the argument is masked and the verb stays as typed.
  EXPECT_EQ(ask("pass topsecret"), "-ERR invalid command");
  EXPECT_EQ(ask("QUIT"), "+OK Good bye!!");
  finish();
  std::string events = dir.read("events.log");
  EXPECT_NE(events.find(">> pass ***\n"), std::string::npos);
  EXPECT_EQ(events.find("topsecret"), std::string::npos);
}

// The files are checked before finish, so they show what was done by the time the reply arrived,
// not after the session ended.
TEST_F(Pop3Dialogue, QuitWithDeleteOnQuitRemovesMarkedBeforeFarewell) {
  gDeleteOnQuit = true;
  login();
  ask("DELE 1");
  ask("DELE 3");
  EXPECT_EQ(ask("QUIT"), "+OK Good bye!!");
  EXPECT_FALSE(exists("1.eml"));   // gone before the farewell arrived
  EXPECT_TRUE(exists("2.eml"));
  EXPECT_FALSE(exists("3.eml"));
  finish();
  EXPECT_NE(dir.read("events.log").find("commit 2\nlogout\nend\n"), std::string::npos);
}

// Marks are carried out only by QUIT. A lost connection still logs out and releases the account,
// but must not commit, even with deletion switched on.
TEST_F(Pop3Dialogue, DroppedConnectionAfterDeleRemovesNothing) {
  gDeleteOnQuit = true;
  login();
  ask("DELE 1");
  ::close(client);
  // Keeps TearDown from closing the same number a second time.
  client = -1;
  finish();
  EXPECT_FALSE(endedByQuit);
  EXPECT_TRUE(exists("1.eml"));
  std::string events = dir.read("events.log");
  EXPECT_EQ(events.find("commit"), std::string::npos);
  EXPECT_NE(events.find("logout\nend\n"), std::string::npos);
}

TEST(Pop3SendSize, HeaderEndAndLines) {
  TestDir dir;
  struct Case {
    const char* file;
    long lines;
    size_t size;
  } cases[] = {
      {"A: 1\r\n\r\nb1\r\nb2\r\n", -1, 16}, {"A: 1\r\n\r\nb1\r\nb2\r\n", 0, 8},
      {"A: 1\r\n\r\nb1\r\nb2\r\n", 1, 12},  {"A: 1\r\n\r\nb1\r\nb2\r\n", 2, 16},
      {"A: 1\r\n\r\nb1\r\nb2\r\n", 3, 16},  {"A: 1\r\nno blank line\r\n", 0, 21},
      {"A: 1\r\r\n\r\nb\r\n", 0, 9},        {"", 0, 0},
  };
  for (const Case& c : cases) {
    dir.write("m", c.file);
    FILE* f = std::fopen(dir.file("m").c_str(), "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(pop3SendSize(f, c.lines), c.size) << c.file << " " << c.lines;
    // The file must be back at its start, so the caller can read it from there without rewinding.
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
  }
}

}  // namespace

namespace {

const char kCapaBefore[] =
    "+OK Capability list follows\r\nTOP\r\nUIDL\r\nRESP-CODES\r\nAUTH-RESP-CODE\r\n"
    "PIPELINING\r\nUSER\r\nIMPLEMENTATION Brisomel/test\r\n.\r\n";
// The same list without USER, which is no longer possible once logged in.
const char kCapaAfter[] =
    "+OK Capability list follows\r\nTOP\r\nUIDL\r\nRESP-CODES\r\nAUTH-RESP-CODE\r\n"
    "PIPELINING\r\nIMPLEMENTATION Brisomel/test\r\n.\r\n";

}  // namespace

// USER stays in the list after the name was accepted and goes only when the password has been.
TEST_F(Pop3Dialogue, CapaInEveryPhaseListsWhatWorks) {
  start();
  line();
  EXPECT_EQ(askMulti("CAPA"), kCapaBefore);
  ask("USER me@example.test");
  EXPECT_EQ(askMulti("capa"), kCapaBefore);
  EXPECT_EQ(ask("PASS secret"), "+OK login success");
  EXPECT_EQ(askMulti("CAPA"), kCapaAfter);
  // What CAPA promises: TOP, UIDL and USER answer, not "-ERR invalid command".
  EXPECT_EQ(askMulti("TOP 1 0").substr(0, 3), "+OK");
  EXPECT_EQ(askMulti("UIDL").substr(0, 3), "+OK");
  EXPECT_EQ(ask("QUIT"), "+OK Good bye!!");
}

// All commands arrive in one write, so the server must keep what it has read beyond the current
// line for the next command. The second STAT already sees the mark set by DELE. QUIT has no line
// end here because send adds it.
TEST_F(Pop3Dialogue, PipelinedCommandsAreAnsweredInOrder) {
  start();
  line();
  std::string all = "USER me@example.test\r\nPASS secret\r\nSTAT\r\nLIST 2\r\nDELE 1\r\nSTAT\r\nQUIT";
  send(all);
  std::string got = readUntil("+OK Good bye!!\r\n");
  EXPECT_EQ(got, "+OK `me@example.test' ok.\r\n+OK login success\r\n+OK 3 3\r\n+OK 2 1\r\n"
                 "+OK\r\n+OK 2 2\r\n+OK Good bye!!\r\n");
}

namespace {

// Stands in for TLS: the channel counts as secured, the bytes pass unchanged.
class ClearTransport : public ChannelTransport {
 public:
  // The descriptor is borrowed: the channel goes on owning it, and this class does not close it.
  explicit ClearTransport(int fd) : fd_(fd) {}
  ssize_t receive(void* buffer, size_t size) override { return ::recv(fd_, buffer, size, 0); }
  ssize_t send(const void* data, size_t size) override {
    return ::send(fd_, data, size, MSG_NOSIGNAL);
  }
  // Nothing is buffered here, so there are no bytes that poll on the socket would miss.
  bool pending() const override { return false; }

 private:
  int fd_;
};

// Hands the transport over to the channel, which from then on counts as secured.
bool fakeHandshake(SocketChannel& channel) {
  channel.secure(std::make_unique<ClearTransport>(channel.socket));
  return true;
}

bool failedHandshake(SocketChannel&) { return false; }

}  // namespace

TEST_F(Pop3Dialogue, RemoteClientMustUseStlsBeforeUser) {
  // Set before start, as the server thread reads the configuration.
  config.startTls = fakeHandshake;
  config.plainLoginAllowed = false;
  start();
  line();
  std::string capa = askMulti("CAPA");
  EXPECT_EQ(capa.find("USER\r\n"), std::string::npos) << capa;   // not offered in the clear
  EXPECT_NE(capa.find("STLS\r\n"), std::string::npos) << capa;
  EXPECT_EQ(ask("USER me@example.test"), "-ERR use STLS first: no login in the clear from other hosts");
  // A command sent right behind STLS, still in the clear, must not count after it.
  send("STLS\r\nNOOP");
  EXPECT_EQ(line(), "+OK Begin TLS negotiation");
  capa = askMulti("CAPA");
  // rfind from position 0 tests for a prefix. Had the NOOP been kept over the handshake, its "+OK"
  // line would stand in front of the list.
  EXPECT_EQ(capa.rfind("+OK Capability list follows\r\n", 0), 0u) << capa;   // no NOOP reply
  EXPECT_NE(capa.find("USER\r\n"), std::string::npos) << capa;
  EXPECT_EQ(capa.find("STLS\r\n"), std::string::npos) << capa;
  EXPECT_EQ(ask("STLS"), "-ERR TLS is already active");
  EXPECT_EQ(ask("USER me@example.test"), "+OK `me@example.test' ok.");
  EXPECT_EQ(ask("PASS secret"), "+OK login success");
  EXPECT_EQ(ask("QUIT"), "+OK Good bye!!");
}

// Holds two conversations in a row. The first has no handshake function, so STLS is neither
// offered nor known; the second has one that fails.
TEST_F(Pop3Dialogue, StlsWithoutTlsIsUnknownAndAFailedHandshakeCloses) {
  start();
  line();
  EXPECT_EQ(ask("STLS"), "-ERR invalid command");
  EXPECT_EQ(askMulti("CAPA").find("STLS"), std::string::npos);
  EXPECT_EQ(ask("QUIT"), "+OK Good bye!!");
  // The first thread must be joined before the configuration changes and start replaces agent and
  // thread.
  finish();
  ::close(client);
  client = -1;
  config.startTls = failedHandshake;
  start();
  line();
  // The reply goes out before the handshake begins, so the client learns of the failure only from
  // the closed connection.
  EXPECT_EQ(ask("STLS"), "+OK Begin TLS negotiation");
  EXPECT_TRUE(closedByServer());
}
