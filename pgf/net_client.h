// The platform HTTP client under HttpInet: session (direct or through a proxy),
// connection (host, port, TLS) and request handles, over libcurl. One request per
// handle, HTTP/1.1 with the connections of the process kept alive between requests
// (and handles) to the same host and port, no automatic redirects, no cookie engine, only the header lines
// given, 30 s connect and stall time-outs and the deadline of netSetDeadline. TLS verifies the peer against the system store, or against
// the CA file named by BRISOMEL_PGF_CA_FILE when that is set (for tests).
#pragma once
#include <cstddef>
#include <string>

namespace pgf {

struct NetSession {
  std::string proxy;                  // "address:port", empty for a direct connection
  std::string proxyUser, proxyPassword;
};

struct NetConnection {
  const NetSession* session = nullptr;
  std::string host;
  int port = 0;
  bool secure = false;
};

struct NetResponseHead {
  int status = 0;
  std::string rawHeaders;   // status line and header lines of the final answer, CR LF each
};

// Receives one answer: the head once, before any body byte, then the body in pieces.
class NetSink {
 public:
  virtual ~NetSink() = default;
  virtual bool onHead(const NetResponseHead& head) = 0;
  virtual bool onBody(const char* data, size_t length) = 0;
};

struct NetRequest;

NetRequest* netOpenRequest(const NetConnection& connection, const char* method,
                           const char* path);
// Sends the request (headers: CR LF separated lines) and hands the answer to sink.
// False on transport failure, time-out, abort, or when the sink refuses.
bool netSend(NetRequest* request, const char* headers, size_t headersLength,
             const char* body, size_t bodyLength, NetSink* sink);
void netCloseRequest(NetRequest* request);
// Why the last netSend failed in transport ("Couldn't connect to server: ..."); empty
// when it did not.
const std::string& netLastFailure();
void netClearLastFailure();
// Closes the connections kept alive; before curl_global_cleanup.
void netReleaseConnections();

// Ends any transfer within a second; safe from a signal handler. check, when given,
// is polled during transfers as a second abort source (signal flags).
void netAbort();
void netSetAbortCheck(bool (*check)());
bool netAbortRequested();
// Clears an abort, so that a process serving many requests can go on after one.
void netClearAbort();

// Every transfer ends by the deadline, seconds from now; netDeadlinePassed() then says
// so. Without a call no deadline applies.
void netSetDeadline(int seconds);
bool netDeadlinePassed();

// First header line called name (any case) in raw: its value without leading blanks.
// False when absent or when the value does not fit in capacity bytes with its NUL.
bool netHeaderValue(const std::string& raw, const char* name, std::string* value,
                    size_t capacity);

}  // namespace pgf
