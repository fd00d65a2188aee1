#include "mq/settings/settings_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include "common/global_lock.h"
#include "common/scratch.h"
#include "mq/core/app.h"
#include "mq/settings/form_actions.h"
#include "mq/settings/http_connection.h"

namespace {
constexpr int kListenBacklog = 5;

struct ServerState {
  std::mutex mutex;
  std::condition_variable idle;
  int listenFd = -1;
  int port = 0;
  std::thread acceptThread;
  int active = 0;            // requests being handled, including refused ones
  std::vector<int> sockets;  // their sockets, so that stop() can end them
};

ServerState gServer;
std::atomic<int> gDeadlineSeconds{kDefaultRequestDeadlineSeconds};

void setDeadlineIn(HttpConnection& c, size_t extraSeconds) {
  c.channel.deadline = std::chrono::steady_clock::now() +
                       std::chrono::seconds(gDeadlineSeconds + extraSeconds);
}

int listenOn(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Only the local machine is ever answered, so the socket need not face the network.
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, kListenBacklog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void finishConnection(HttpConnection* c) {
  int fd = c->channel.socket;
  {
    std::lock_guard<std::mutex> hold(gServer.mutex);
    auto& v = gServer.sockets;
    v.erase(std::remove(v.begin(), v.end(), fd), v.end());
  }
  c->channel.shutdownBoth();
  c->channel.close();
  delete c;
  std::lock_guard<std::mutex> hold(gServer.mutex);
  gServer.active--;
  gServer.idle.notify_all();
}

bool readHeaders(HttpConnection& c) {
  for (size_t n = 0; n < kMaxHeaderLines; n++) {
    if (!c.channel.receiveLine()) return false;
    if (!c.channel.line[0]) return true;
    parseHeaderLine(c.channel.line, &c.headers);
  }
  return false;
}

// The body into *body: a scratch file, kNoFile when there is none or it cannot be
// stored. A body that the client closes early is handled as far as it came; false when
// the deadline passed first (the request is then dropped unanswered).
bool readBody(HttpConnection& c, FileID* body) {
  *body = kNoFile;
  size_t want = c.headers.contentLength;
  if (want == 0) return true;
  setDeadlineIn(c, want / kMinBodyBytesPerSecond);
  FileID id = kNoFile;
  FILE* f = createScratchFile(&id);
  if (!f) return true;
  size_t have = 0;
  bool ok = true;
  while (ok && have < want) {
    int n = c.channel.receiveBlock();
    if (n <= 0) break;
    size_t take = std::min(size_t(n), want - have);
    ok = std::fwrite(c.channel.line, 1, take, f) == take;
    have += take;
  }
  if (std::fclose(f) != 0) ok = false;
  bool late = have < want && std::chrono::steady_clock::now() >= c.channel.deadline;
  if (!ok || late) {
    deleteScratchFile(id);
    return !late;
  }
  *body = id;
  return true;
}

void handleRequest(HttpConnection& c) {
  if (c.peerAddress != INADDR_LOOPBACK) return;
  setDeadlineIn(c, 0);
  if (!c.channel.receiveLine() || !parseRequestLine(c.channel.line, &c.request)) return;
  if (!readHeaders(c) || c.headers.tooLarge) return;
  // A page in the browser that reaches us under another name must get nothing.
  if (!hostAllowed(c.headers, c.serverPort)) return;
  FileID body = kNoFile;
  if (!readBody(c, &body)) return;
  char* path = c.request.path;
  if (!normalisePath(path)) {
    sendErrorPage(c, 404);
  } else if (isFormActionPath(path) && !originAllowed(c.headers, c.serverPort)) {
    // Another site's form posted here: refuse without an answer.
  } else {
    bool done;
    {
      GlobalLockGuard hold;
      done = runFormAction(path, c, body);
    }
    if (!done) sendPage(c, path + 1);
  }
  if (body != kNoFile) deleteScratchFile(body);
}

void connectionThread(HttpConnection* c) {
  bool admitted;
  {
    std::lock_guard<std::mutex> hold(gServer.mutex);
    admitted = gServer.active <= kMaxActiveRequests;
  }
  if (admitted) handleRequest(*c);
  finishConnection(c);
}

void acceptLoop(int listenFd, int port) {
  for (;;) {
    sockaddr_in peer = {};
    socklen_t len = sizeof peer;
    int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    HttpConnection* c = new HttpConnection;
    c->channel.socket = fd;
    c->channel.timeoutSeconds = kRequestTimeoutSeconds;
    // Nor may a client that stops reading hold the request's thread.
    timeval sendLimit{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    c->peerAddress = ntohl(peer.sin_addr.s_addr);
    c->serverPort = port;
    {
      std::lock_guard<std::mutex> hold(gServer.mutex);
      gServer.active++;
      gServer.sockets.push_back(fd);
    }
    try {
      std::thread(connectionThread, c).detach();
    } catch (const std::system_error&) {
      finishConnection(c);
    }
  }
}
}  // namespace

namespace SettingsServer {

bool start(int firstPort) {
  std::lock_guard<std::mutex> hold(gServer.mutex);
  if (gServer.listenFd >= 0) return false;
  for (int port = std::max(firstPort, 1); port <= kSettingsLastPort; port++) {
    int fd = listenOn(port);
    if (fd < 0) continue;
    try {
      gServer.acceptThread = std::thread(acceptLoop, fd, port);
    } catch (const std::system_error&) {
      close(fd);
      return false;
    }
    gServer.listenFd = fd;
    gServer.port = port;
    return true;
  }
  return false;
}

void stop() {
  int fd;
  {
    std::lock_guard<std::mutex> hold(gServer.mutex);
    fd = gServer.listenFd;
    if (fd < 0) return;
  }
  // shutdown() wakes the blocked accept(); the thread then ends on its own.
  shutdown(fd, SHUT_RDWR);
  if (gServer.acceptThread.joinable()) gServer.acceptThread.join();
  close(fd);
  std::unique_lock<std::mutex> hold(gServer.mutex);
  gServer.listenFd = -1;
  gServer.port = 0;
  // Requests waiting for a slow client would hold shutdown for half an hour.
  for (int s : gServer.sockets) shutdown(s, SHUT_RDWR);
  gServer.idle.wait_for(hold, std::chrono::milliseconds(kStopWaitMs),
                        [] { return gServer.active == 0; });
}

int port() {
  std::lock_guard<std::mutex> hold(gServer.mutex);
  return gServer.port;
}

void setRequestDeadline(int seconds) {
  bool usable = seconds >= 1 && seconds <= kMaxTimeLimitSetting;
  gDeadlineSeconds = usable ? seconds : kDefaultRequestDeadlineSeconds;
}

}  // namespace SettingsServer
