// The settings server over real sockets: pages, images, errors, request rules and the
// checks that keep other sites out.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "mq/core/app.h"
#include "mq/settings/settings_limits.h"
#include "mq/settings/settings_server.h"
#include "tests/settings/server_fixture.h"

namespace {

// Adds small templates and images to the running server's html folder. They are short enough for
// the tests to compare whole bodies.
class ServerPages : public SettingsServerTest {
 protected:
  void SetUp() override {
    // The base must run first: it creates the folder that writeFile writes to.
    SettingsServerTest::SetUp();
    writeFile("html/setup.htm", "SETUP Port: $POP3_PORT. $pop3_port\n");
    writeFile("html/ja_setup.htm", "JA $PRODUCT_NAME $SERVER_VERSION $PRODUCT_VERSION\n");
    writeFile("html/err.404.htm", "NOT HERE $PRODUCT_NAME\n");
    // The explicit length of 9 keeps the bytes from the embedded NUL on; a plain literal would
    // stop after "GIF89a".
    writeFile("html/logo.GIF", std::string("GIF89a\0\1\2", 9));
    writeFile("html/pic.png", "\x89PNG....");
    writeFile("html/pic.jpg", "JPEGDATA");
  }
};

bool isNotFound(const std::string& answer) {
  // rfind with position 0 matches only at the start, so this is a prefix test on the status line.
  return answer.rfind("HTTP/1.0 404 File Not Found\r\n", 0) == 0 &&
         SettingsServerTest::bodyOf(answer) == "NOT HERE Brisomel\n";
}

// An upper-case name followed by a dot is expanded and the dot is kept, while the lower-case one
// merely loses its "$". No port is stored by the fixture, so the field shows 110.
TEST_F(ServerPages, RootServesTheSetupTemplate) {
  std::string a = get("/");
  EXPECT_EQ(a.rfind("HTTP/1.0 200 OK\r\nServer: Brisomel/1.0.8\r\nContent-Type: text/html\r\n", 0), 0u) << a;
  // Expanded pages carry no size header, in contrast to images.
  EXPECT_EQ(a.find("Content-Size"), std::string::npos);
  EXPECT_EQ(bodyOf(a),
            "SETUP Port: <INPUT TYPE=TEXT SIZE=6 NAME=POP3_PORT VALUE=110>. pop3_port\n");
}

TEST_F(ServerPages, LanguagePageExpandsItsVariables) {
  EXPECT_EQ(bodyOf(get("/ja_setup")), "JA Brisomel Brisomel/1.0.8 1.0.8.1412\n");
}

TEST_F(ServerPages, ImagesAreSentWithTypeAndSize) {
  struct Case { const char* path; const char* type; size_t size; };
  const Case cases[] = {{"/logo.GIF", "image/gif", 9}, {"/pic.png", "image/png", 8},
                        {"/pic.jpg", "image/jpeg", 8}};
  for (const Case& c : cases) {
    std::string a = get(c.path);
    EXPECT_NE(a.find(std::string("Content-Type: ") + c.type + "\r\n"), std::string::npos) << c.path;
    EXPECT_NE(a.find("Content-Size: " + std::to_string(c.size) + "\r\n"), std::string::npos);
    EXPECT_EQ(bodyOf(a).size(), c.size);
  }
  EXPECT_EQ(bodyOf(get("/logo.GIF")), std::string("GIF89a\0\1\2", 9));
}

// Nested paths, dot-dot paths and missing files give the same answer, so a client can't tell them
// apart.
TEST_F(ServerPages, UnservablePathsGetOnlyTheErrorPage) {
  for (const char* path : {"/a/b", "../x", "/x/../y", "/missing", "/nothing.gif", "/.."})
    EXPECT_TRUE(isNotFound(get(path))) << path;
}

TEST_F(ServerPages, MissingErrorTemplateGivesTheBuiltInText) {
  unlink((dir + "/html/err.404.htm").c_str());
  EXPECT_EQ(bodyOf(get("/missing")), "<HTML><BODY>404 File Not Found</BODY></HTML>");
}

// The third path has 35 characters, above the limit of 31. Each request carries a valid Host line,
// so the request line alone is at fault.
TEST_F(ServerPages, MalformedRequestsAreClosedWithoutAnswer) {
  const char* lines[] = {"GET / HTTP/1.0 ", "GET /",
                         "GET /0123456789012345678901234567890123 HTTP/1.0", "GARBAGE"};
  for (const char* line : lines)
    EXPECT_EQ(exchange(std::string(line) + "\r\nHost: " + host() + "\r\n\r\n"), "") << line;
}

// Whole answers are compared, headers included, so a header that changes between requests would
// break this test.
TEST_F(ServerPages, QueryIsIgnored) {
  std::string plain = get("/setup");
  EXPECT_NE(plain.find("200 OK"), std::string::npos);
  for (const char* path : {"/setup?x=1", "/setup?", "/?a=b&c=0123456789012345678901234567890123"})
    EXPECT_EQ(get(path), plain) << path;
}

// The name and the port must both match, and a missing Host line is refused too. The last request
// shows that localhost works as a name.
TEST_F(ServerPages, ForeignHostIsRefused) {
  EXPECT_EQ(exchange("GET / HTTP/1.0\r\nHost: evil.example:" + std::to_string(port) + "\r\n\r\n"), "");
  EXPECT_EQ(exchange("GET / HTTP/1.0\r\nHost: 127.0.0.1:1\r\n\r\n"), "");
  EXPECT_EQ(exchange("GET / HTTP/1.0\r\n\r\n"), "");
  EXPECT_NE(exchange("GET / HTTP/1.0\r\nHost: localhost:" + std::to_string(port) + "\r\n\r\n"), "");
}

// The body is announced as 99999999 bytes while only the 11 bytes of "POP3_PORT=1" are sent.
TEST_F(ServerPages, OversizedBodyIsRefused) {
  std::string a = exchange("POST /setvalue HTTP/1.0\r\nHost: " + host() +
                           "\r\nContent-Length: 99999999\r\n\r\nPOP3_PORT=1");
  EXPECT_EQ(a, "");
}

TEST_F(ServerPages, EleventhSimultaneousRequestIsClosed) {
  std::vector<int> held;
  // Each connection takes up a slot without sending a byte, so the limit counts accepted
  // connections and not complete requests.
  for (int i = 0; i < kMaxActiveRequests; i++) {
    int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    held.push_back(fd);
  }
  // Give the accept thread time to register the ten waiting requests.
  usleep(300 * 1000);
  int extra = connectLoopback(port);
  ASSERT_GE(extra, 0);
  // A complete and valid request, so that the limit is the reason it gets no answer.
  std::string request = "GET / HTTP/1.0\r\nHost: " + host() + "\r\n\r\n";
  send(extra, request.data(), request.size(), MSG_NOSIGNAL);
  EXPECT_EQ(readAll(extra, 5000), "");
  close(extra);
  for (int fd : held) close(fd);
  // The held requests end on their closed sockets; a new one is answered again.
  std::string a;
  // Slots are freed in the background. An empty answer means still full, so this retries for 50
  // rounds with 100 ms pauses, about 5 seconds.
  for (int tries = 0; tries < 50 && a.empty(); tries++) {
    usleep(100 * 1000);
    a = get("/");
  }
  EXPECT_NE(a.find("200 OK"), std::string::npos);
}

// Seconds until the server closes fd; -1 when it sent anything or kept it past 10 s.
double secondsUntilClosed(int fd) {
  auto started = std::chrono::steady_clock::now();
  std::string answer = readAll(fd, 10000);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // readAll returns an empty string for a close as well as for a timeout; the elapsed time tells
  // the two apart.
  return answer.empty() && seconds < 10 ? seconds : -1;
}

TEST_F(ServerPages, StalledRequestsAreClosedAtTheirDeadline) {
  // The deadline is process-wide, so it is put back at the end of the test for those that follow.
  SettingsServer::setRequestDeadline(1);
  // Half send a request line and nothing more, half announce a body and never send it.
  std::vector<int> stalled;
  for (int i = 0; i < kMaxActiveRequests; i++) {
    int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    // Odd connections finish their headers and stall in the body; even ones stall before the empty
    // line that ends the headers.
    std::string start = i % 2 ? "POST /setvalue HTTP/1.0\r\nHost: " + host() +
                                    "\r\nContent-Length: 100\r\n\r\n"
                              : "GET / HTTP/1.0\r\n";
    send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    stalled.push_back(fd);
  }
  for (int fd : stalled) {
    double seconds = secondsUntilClosed(fd);
    // The sockets are waited for in turn, each timed from its own wait. The later ones may have
    // closed already, so 0 is a valid time and only the upper bound tests the deadline.
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 5);
    close(fd);
  }
  // Their slots are free again: a normal request is answered.
  std::string a;
  for (int tries = 0; tries < 50 && a.empty(); tries++) {
    a = get("/");
    if (a.empty()) usleep(100 * 1000);
  }
  EXPECT_NE(a.find("200 OK"), std::string::npos);
  SettingsServer::setRequestDeadline(kDefaultRequestDeadlineSeconds);
}

// The time allowed grows with the announced body: 1 second of deadline plus 2 * rate / rate = 2
// seconds, about 3 in total. The bounds of 2 and 5 seconds leave room on both sides.
TEST_F(ServerPages, BodyBelowTheLowestRateIsDroppedUnanswered) {
  SettingsServer::setRequestDeadline(1);
  int fd = connectLoopback(port);
  ASSERT_GE(fd, 0);
  // Two seconds' share at the lowest rate, but only a trickle arrives.
  std::string head = "POST /setvalue HTTP/1.0\r\nHost: " + host() + "\r\nContent-Length: " +
                     std::to_string(2 * kMinBodyBytesPerSecond) + "\r\n\r\n";
  send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  // Sends 11 bytes ten times a second for up to 4 seconds. Data keeps arriving, so a limit on idle
  // time alone would not end this request; the loop stops when a send fails.
  std::thread trickle([fd] {
    for (int i = 0; i < 40; i++) {
      if (send(fd, "POP3_PORT=1", 11, MSG_NOSIGNAL) <= 0) break;
      usleep(100 * 1000);
    }
  });
  double seconds = secondsUntilClosed(fd);
  // The thread must end before the descriptor is closed, since the number could be reused while it
  // is still sending.
  trickle.join();
  close(fd);
  EXPECT_GE(seconds, 2);   // the body's share of the deadline was granted
  EXPECT_LT(seconds, 5);
  SettingsServer::setRequestDeadline(kDefaultRequestDeadlineSeconds);
}

TEST_F(ServerPages, StopEndsWaitingRequestsAndFreesThePort) {
  int fd = connectLoopback(port);
  ASSERT_GE(fd, 0);
  // Gives the server time to accept the connection, so that stop has a waiting request to end.
  usleep(100 * 1000);
  SettingsServer::stop();
  // Port 0 is what a stopped server reports. The fixture's own port member keeps the old number,
  // which is used for the restart below.
  EXPECT_EQ(SettingsServer::port(), 0);
  EXPECT_EQ(readAll(fd, 5000), "");
  close(fd);
  // Tests running beside this one may take the port meanwhile: the next one serves.
  ASSERT_TRUE(SettingsServer::start(port));
  EXPECT_GE(SettingsServer::port(), port);
}

TEST_F(ServerPages, TakenPortMovesToTheNextOne) {
  // The fixture has already started a server, which must stop before start can be tried on another
  // port.
  SettingsServer::stop();
  int taken = freePort();
  int blocker = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(taken));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Being bound is not enough: on Linux, two sockets with SO_REUSEADDR can share a port until one
  // of them listens.
  ASSERT_EQ(listen(blocker, 1), 0);
  ASSERT_TRUE(SettingsServer::start(taken));
  EXPECT_GT(SettingsServer::port(), taken);
  // The fixture's request helpers read this member, so it must follow the move.
  port = SettingsServer::port();
  close(blocker);
}

}  // namespace
