/*
 * Runs the settings server inside the test process and talks to it over loopback sockets. SetUp
 * moves into a new folder, resets the shared App state and starts the server, whose actual port
 * the request helpers then use. get and post build a request text and pass it to exchange, which
 * sends it and collects the answer until the connection ends. TearDown stops the servers before it
 * restores the working directory and deletes the folder.
 */
#include "tests/settings/server_fixture.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "common/scratch.h"
#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/core/fetch_proxy.h"
#include "mq/pop3/pop3_server.h"
#include "mq/settings/settings_server.h"

namespace {
// Only the port to try first: the server may settle on a later one, so SetUp reads the real port
// back.
constexpr int kTestFirstPort = 27001;
constexpr int kAnswerTimeoutMs = 10000;
}  // namespace

int connectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  // The port stays 0, which makes bind pick a free one. It is released again on return, so another
  // process could take it before the caller does; 0 is returned on failure.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

std::string readAll(int fd, int timeoutMs) {
  std::string out;
  char buf[4096];
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    // The timeout starts afresh for each chunk, so a peer that keeps sending can hold this longer
    // than timeoutMs in total.
    if (poll(&p, 1, timeoutMs) <= 0) break;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  return out;
}

void SettingsServerTest::SetUp() {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  oldDir = cwd;
  char tmpl[] = "/tmp/settingsXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  // The server gets no folder argument, so the working directory must be set before it starts.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::filesystem::create_directory("html");
  ASSERT_TRUE(ScratchDir::open("MQSETTEST"));
  App::setLanguageCode("");
  App::setDeleteOnQuit(false);
  App::setAcceptRemote(false);
  clearFetchProxy();
  ASSERT_TRUE(SettingsServer::start(kTestFirstPort));
  port = SettingsServer::port();
}

void SettingsServerTest::TearDown() {
  SettingsServer::stop();
  Pop3Server::stop();
  ScratchDir::close();
  // The store is process-wide: leave it empty for the next test.
  App::settings().load("/nonexistent/mq.ini");
  // Leave the folder before deleting it, so the process does not stay in a directory that is gone.
  EXPECT_EQ(chdir(oldDir.c_str()), 0);
  std::filesystem::remove_all(dir);
}

void SettingsServerTest::writeFile(const std::string& name, const std::string& content) {
  std::ofstream(dir + "/" + name, std::ios::binary) << content;
}

std::string SettingsServerTest::readFile(const std::string& name) {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string SettingsServerTest::host() const { return "127.0.0.1:" + std::to_string(port); }

std::string SettingsServerTest::exchange(const std::string& raw) {
  int fd = connectLoopback(port);
  // This text keeps a refused connection apart from an accepted one that was closed without an
  // answer, which gives "".
  if (fd < 0) return "connect failed";
  size_t sent = 0;
  while (sent < raw.size()) {
    // A server that has already closed would otherwise raise SIGPIPE and end the test program.
    // After a failed send the answer is still read.
    ssize_t n = send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += size_t(n);
  }
  std::string answer = readAll(fd, kAnswerTimeoutMs);
  close(fd);
  return answer;
}

// Extra headers must each end in CRLF, because the empty line that closes the block is appended
// directly after them.
std::string SettingsServerTest::get(const std::string& path, const std::string& headers) {
  return exchange("GET " + path + " HTTP/1.0\r\nHost: " + host() + "\r\n" + headers + "\r\n");
}

std::string SettingsServerTest::post(const std::string& path, const std::string& body,
                                     const std::string& headers) {
  return exchange("POST " + path + " HTTP/1.0\r\nHost: " + host() +
                  "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers +
                  "\r\n" + body);
}

std::string SettingsServerTest::bodyOf(const std::string& answer) {
  size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}
