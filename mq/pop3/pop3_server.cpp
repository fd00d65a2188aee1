#include "mq/pop3/pop3_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "mq/core/app.h"
#include "mq/pop3/access_filter.h"
#include "mq/pop3/connection_table.h"
#include "mq/pop3/listener.h"
#include "mq/pop3/pop3_connection.h"
#include "mq/pop3/pop3_tls.h"

namespace {

std::mutex gServerMutex;               // start, stop and restart
std::unique_ptr<Listener> gListener;
std::unique_ptr<Listener> gTlsListener;
std::atomic<int> gPort{0};
std::atomic<int> gTlsPortWanted{0};
std::atomic<int> gTlsPort{0};
bool gBoundForRemote = false;          // under gServerMutex
std::atomic<int> gTimeout{kDefaultReceiveTimeout};
std::atomic<int> gLiveThreads{0};

void runConnection(Pop3Connection* connection) {
  if (admitPop3(*connection)) {
    runPop3Session(*connection);
    ConnectionTable::remove(connection->channel.socket);
  }
  connection->channel.shutdownBoth();
  connection->channel.close();
  delete connection;
  --gLiveThreads;
}

// context is non-null for the TLS listener.
void onAccepted(int socket, const sockaddr_in& peer, void* context) {
  if (++gLiveThreads > kMaxConnectionThreads) {
    --gLiveThreads;
    close(socket);
    return;
  }
  Pop3Connection* connection = new (std::nothrow) Pop3Connection;
  if (!connection) {
    --gLiveThreads;
    close(socket);
    return;
  }
  connection->channel.socket = socket;
  connection->channel.timeoutSeconds = gTimeout;
  connection->peer = peer;
  connection->implicitTls = context != nullptr;
  // A client that stops reading must not hold a sending thread for ever.
  timeval sendLimit{gTimeout, 0};
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  // Replies are short and the client waits for each one: without this a reply sent in
  // two pieces waits for the client's delayed acknowledgement (40 ms on Linux).
  int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  try {
    std::thread(runConnection, connection).detach();
  } catch (const std::system_error&) {
    connection->channel.close();
    delete connection;
    --gLiveThreads;
  }
}

int gTlsMark;   // its address tells the TLS listener's connections apart

std::unique_ptr<Listener> listening(int port, bool loopbackOnly, void* context) {
  auto listener = std::make_unique<Listener>(onAccepted, context);
  listener->start(port, loopbackOnly);
  if (listener->state() != Listener::kListening) return nullptr;
  return listener;
}

bool startLocked(int port) {
  if (gListener) return false;
  // Strangers are refused anyway without USE_WAN: they need not reach the port at all.
  bool remote = App::acceptRemote();
  std::unique_ptr<Listener> listener = listening(port, !remote, nullptr);
  if (!listener) return false;
  gPort = listener->boundPort();
  gListener = std::move(listener);
  gBoundForRemote = remote;
  int tls = gTlsPortWanted;
  if (tls > 0 && Pop3Tls::available()) {
    gTlsListener = listening(tls, !remote, &gTlsMark);
    gTlsPort = gTlsListener ? gTlsListener->boundPort() : 0;
  }
  return true;
}

void stopLocked() {
  if (!gListener) return;
  // The listeners go first, so no new session can arrive while the others end.
  gListener->stop();
  gListener.reset();
  if (gTlsListener) gTlsListener->stop();
  gTlsListener.reset();
  gPort = 0;
  gTlsPort = 0;
  ConnectionTable::disconnectAll();
}

}  // namespace

namespace Pop3Server {

bool start(int port) {
  std::lock_guard<std::mutex> lock(gServerMutex);
  return startLocked(port);
}

void stop() {
  std::lock_guard<std::mutex> lock(gServerMutex);
  stopLocked();
}

bool restart(int port) {
  std::lock_guard<std::mutex> lock(gServerMutex);
  stopLocked();
  return startLocked(port);
}

void setTlsPort(int port) { gTlsPortWanted = (port > 0 && port <= kMaxTcpPort) ? port : 0; }
int tlsPort() { return gTlsPort; }

void followRemoteSetting() {
  std::lock_guard<std::mutex> lock(gServerMutex);
  if (!gListener || gBoundForRemote == App::acceptRemote()) return;
  int port = gPort;
  stopLocked();
  startLocked(port);
}

bool running() { return gPort != 0; }
int port() { return gPort; }
bool waitForSessions() {
  for (int i = 0; i < kStopWaitSteps; ++i) {
    if (gLiveThreads == 0 && ConnectionTable::count() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
  }
  return gLiveThreads == 0 && ConnectionTable::count() == 0;
}

int connectionCount() { return ConnectionTable::count(); }
void disconnectAll() { ConnectionTable::disconnectAll(); }

bool reloadFilter() { return AccessFilter::loadRules(); }
bool replaceFilterRules(const char* text) { return AccessFilter::replaceRules(text); }
void setDefaultPolicy(bool accept) { AccessFilter::setDefaultPolicy(accept); }

std::string filterRulesText() {
  std::string text;
  for (const std::string& rule : AccessFilter::rules()) text += rule + "\r\n";
  return text;
}

void setReceiveTimeout(int seconds) {
  gTimeout = (seconds >= 1 && seconds <= kMaxReceiveTimeout) ? seconds : kDefaultReceiveTimeout;
}

}  // namespace Pop3Server
