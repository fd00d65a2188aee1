// Listener: a listening TCP socket on all IPv4 addresses (or 127.0.0.1 only) with its
// accept thread.
// Every accepted connection is handed to the handler together with the peer address;
// the handler owns the socket from then on. stop() wakes the accept thread and joins
// it, so no accept runs on a listener that is gone.
#pragma once
#include <netinet/in.h>
#include <atomic>
#include <thread>

class Listener {
 public:
  enum State { kCreated = 0, kListening = 1, kFailed = 3 };
  // Called on the accept thread; must take ownership of socket (close it when done).
  using Handler = void (*)(int socket, const sockaddr_in& peer, void* context);

  Listener(Handler handler, void* context) : handler_(handler), context_(context) {}
  ~Listener() { stop(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds port (0: the system picks one; see boundPort) on every address, or on
  // 127.0.0.1 alone with loopbackOnly, and starts the accept thread. Sets state to
  // kListening, or kFailed when any step fails.
  void start(int port, bool loopbackOnly = false);
  void stop();
  int state() const { return state_; }
  int port() const { return port_; }
  int boundPort() const { return boundPort_; }

 private:
  void acceptLoop();

  Handler handler_;
  void* context_;
  int state_ = kCreated;
  int port_ = 0;
  int boundPort_ = 0;
  int socket_ = -1;
  int wake_[2] = {-1, -1};   // a pipe: a byte in it ends the accept loop
  std::thread thread_;
};
